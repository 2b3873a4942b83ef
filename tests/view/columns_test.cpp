// The column table read on its own, without the grid: the text of a column for a record is what the fill
// shows, and one cell can be read back while the others are left alone.
#include "view_test_helpers.h"

#include "view/columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>

namespace {

// Checks the column table by itself, against a catalogue and against the grid. The fixture loads
// three songs with uneven side tables; the tests compare TextOf with the cells a fill shows, send
// single texts through a column's apply and a SongEdit, and count which bytes the columns claim to
// store. A SideIndex built from the catalogue goes along with both reading and editing. The last
// test takes a snapshot, changes all four tables and restores it.
class ColumnsTest : public ::testing::Test {
protected:
    ColumnsTest()
    {
        // Its artist is one that a fill rewrites in the record itself: after the fills it reads
        // "GrimvetraOwl". The song has no entry in any side table, so reading its marks, prices
        // and date has to cope with missing entries.
        ChartHeader aliased = MakeRecord(70000, "Third", "the vetra band");
        aliased.genre = 4;
        aliased.bpm = 133.7f;
        aliased.qntVer = 2.5f;
        StoreFieldText(aliased.qmdFileName, "third.qmd");
        // Marks for 7 only, prices for 3 and twice for 7 (the first counts), dates for two records of three.
        TestAccess::Catalogue(view).ReplaceAll(SongListImage { { MakeRecord(7, "Seven"), MakeRecord(3, "Three", Cp("가나")), aliased },
                                                    { { 7, 1, 0, 2 }, { 99, 5, 5, 5 } },
                                                    { { 3, 500, 2, 0 }, { 7, 1000, 0, 3 }, { 7, 1, 1, 1 } },
                                                    { MakeDate(7, "2005-11-02"), MakeDate(3, "2006-01-15") } });
    }

    FakeShell shell;
    CTrakdexView view { shell };
};

TEST_F(ColumnsTest, TextOfAColumnIsWhatTheFillShows)
{
    const std::string today = view.TodayText();
    for (columns::Layout layout : { columns::Layout::Catalogue, columns::Layout::Price }) {
        if (layout == columns::Layout::Catalogue)
            view.FillCatalogueGrid();
        else
            view.FillPriceGrid();
        const columns::SideIndex index(view.Catalogue());
        ASSERT_EQ(view.Grid().GetRows(), 4);
        for (int r = 1; r < view.Grid().GetRows(); ++r)
            for (const columns::Column& column : columns::kTable) {
                SCOPED_TRACE(testing::Message() << "row " << r << ", column " << column.id);
                // No sort has run, so grid row r holds record r - 1, the header being row 0.
                EXPECT_EQ(columns::TextOf(column, view.Catalogue(), index, static_cast<std::size_t>(r - 1), { layout, r, today }),
                          view.Grid().GetCellText(r, column.id));
            }
    }
    EXPECT_EQ(FieldText(view.Catalogue().Records()[2].artist), "GrimvetraOwl");   // the fill's rewrite stays
}

TEST_F(ColumnsTest, OneCellIsReadBackAndTheRestIsLeftAlone)
{
    // Each case starts from this snapshot, so changes do not add up. The index is built once and
    // can be reused because Restore brings back the same entries in the same places.
    const SongListImage before = view.Catalogue().TakeSnapshot();
    const columns::SideIndex index(view.Catalogue());
    const std::string today = "2001-02-03";
    // The expect function changes a copy of the snapshot into what the list should be after the
    // edit; an empty one says that nothing may change.
    struct Case {
        layout::Column column;
        const char* text;
        std::function<void(SongListImage&)> expect;
    };
    const std::vector<Case> cases = {
        { layout::ColTitle, "Renamed", [](SongListImage& s) { StoreFieldText(s.records[0].title, "Renamed"); } },
        { layout::ColBpm, "99.5", [](SongListImage& s) { s.records[0].bpm = 99.5f; } },
        { layout::ColGemPrice, "42", [](SongListImage& s) { s.prices[1].gemPrice = 42; } },   // the first entry of 7
        { layout::ColUpdateMark, "-3", [](SongListImage& s) { s.newSongs[0].updateMark = -3; } },
        { layout::ColRegisterDate, "1999-12-31", [](SongListImage& s) { StoreFieldText(s.registerDates[0].registerDate, "1999-12-31"); } },
        { layout::ColGenre, "Rock", [](SongListImage&) {} },       // never read back
        { layout::ColChartFile, "x.qmd", [](SongListImage&) {} },  // derived
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        TestAccess::Catalogue(view).Restore(before);
        columns::SongEdit song(TestAccess::Catalogue(view), index, 0);
        // The table is indexed by column id here, so its order has to match the ids.
        columns::kTable[c.column].apply(c.text, song, { columns::Layout::Price, 1, today });
        song.Commit();
        SongListImage expected = before;
        c.expect(expected);
        // All four tables are compared as bytes, so a write to another song or another field shows
        // up as well as a missing one.
        EXPECT_EQ(ListFileImage(view.Catalogue().Records(), view.Catalogue().NewSongs(), view.Catalogue().Prices(),
                                view.Catalogue().RegisterDates()),
                  ListFileImage(expected.records, expected.newSongs, expected.prices, expected.registerDates));
    }
}

// Where the columns say their values are stored: each byte of the record and of each side-table entry
// belongs to at most one column, and the bytes no column shows are exactly the record's opaque ranges and
// the entries' song ids (the id column gives those). The diff's "other bytes" and the save's empty-entry
// test rest on this.
TEST(ColumnStorage, EveryStoredByteBelongsToOneColumnAndOnlyOpaqueBytesToNone)
{
    struct Holder {
        columns::Home home;
        std::size_t size;
        std::vector<std::pair<std::size_t, std::size_t>> unshown;   // offset, width
    };
    // The record has to stay first, because the role check further down takes holders[0] for it.
    const std::vector<Holder> holders = {
        { columns::Home::Record, sizeof(ChartHeader),
          { { offsetof(ChartHeader, opaque4), sizeof(ChartHeader::opaque4) },
            { offsetof(ChartHeader, opaque14), sizeof(ChartHeader::opaque14) },
            { offsetof(ChartHeader, opaque26), sizeof(ChartHeader::opaque26) },
            { offsetof(ChartHeader, opaque52), sizeof(ChartHeader::opaque52) },
            { offsetof(ChartHeader, opaque100), sizeof(ChartHeader::opaque100) },
            { offsetof(ChartHeader, opaque268), sizeof(ChartHeader::opaque268) } } },
        { columns::Home::NewSong, sizeof(NewSongEntry), { { offsetof(NewSongEntry, songId), sizeof(NewSongEntry::songId) } } },
        { columns::Home::Price, sizeof(PriceEntry), { { offsetof(PriceEntry, songId), sizeof(PriceEntry::songId) } } },
        { columns::Home::Date, sizeof(RegisterDateEntry),
          { { offsetof(RegisterDateEntry, songId), sizeof(RegisterDateEntry::songId) } } },
    };
    for (const Holder& holder : holders) {
        SCOPED_TRACE(static_cast<int>(holder.home));
        std::vector<int> owners(holder.size, 0);
        for (const columns::Column* column : columns::StoredIn(holder.home)) {
            EXPECT_EQ(column->stored.home, holder.home);
            // An ASSERT, because the loop below writes to owners at these offsets; a range
            // reaching past the struct must stop the test first.
            ASSERT_LE(column->stored.offset + column->stored.width, holder.size) << "column " << column->id;
            for (std::size_t i = 0; i < column->stored.width; ++i)
                ++owners[column->stored.offset + i];
        }
        // A byte is expected to have one owner, or none inside an unshown range. Comparing the
        // counts catches three mistakes at once: 2 where columns overlap, 0 where a stored byte
        // has no column, and 1 where a column claims an opaque byte.
        std::vector<int> expected(holder.size, 1);
        for (const auto& [offset, width] : holder.unshown)
            std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(offset), width, 0);
        EXPECT_EQ(owners, expected);
    }

    const auto& roles = columns::RecordByteRoles();
    for (std::size_t i = 0; i < sizeof(ChartHeader); ++i) {
        // The bytes from title up to opaque268 are taken as one run of text; what is neither text
        // nor unshown has to be a value.
        const bool text = i >= offsetof(ChartHeader, title) && i < offsetof(ChartHeader, opaque268);
        const bool unshown = std::any_of(holders[0].unshown.begin(), holders[0].unshown.end(),
                                         [&](const auto& range) { return i >= range.first && i < range.first + range.second; });
        EXPECT_EQ(roles[i], text      ? columns::ByteRole::Text
                            : unshown ? columns::ByteRole::Unshown
                                      : columns::ByteRole::Value)
            << "byte " << i;
    }
}

TEST_F(ColumnsTest, SnapshotRestoreGivesBackEveryTable)
{
    CSongCatalogue catalogue(shell);   // the fixture's list, in a catalogue of its own
    catalogue.ReplaceAll(view.Catalogue().TakeSnapshot());
    const SongListImage before = catalogue.TakeSnapshot();
    const std::string image = catalogue.ListFileBytes();
    // Some of these edits overwrite and some append, so Restore has to bring back old values and
    // also shorten the record, price and date tables.
    catalogue.SetRecord(0, MakeRecord(1, "Changed"));
    catalogue.SetRecordField(1, &ChartHeader::genre, std::uint16_t { 9 });
    catalogue.AppendRecord(MakeRecord(4, "Four"));
    catalogue.SetNewSong(0, NewSongEntry { 7, 9, 9, 9 });
    catalogue.AddPrice(PriceEntry { 4, 1, 2, 3 });
    catalogue.AddRegisterDate(MakeDate(4, "2020-01-01"));
    // Without a difference here, the check after Restore would pass even if Restore did nothing.
    ASSERT_NE(catalogue.ListFileBytes(), image);
    catalogue.Restore(before);
    EXPECT_EQ(catalogue.ListFileBytes(), image);
    catalogue.Clear();
    // An empty catalogue still gives 16 bytes, all zero, rather than an empty string.
    EXPECT_EQ(catalogue.ListFileBytes(), std::string(16, '\0'));
}

} // namespace
