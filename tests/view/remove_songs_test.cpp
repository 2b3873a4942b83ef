// Removing songs: the records, their dates by place and their entries by id leave the list as one step;
// the other rows keep what they show; undo puts back every byte, and a save after it writes the files
// as they were.
#include "view_test_helpers.h"

#include "view/grid_layout.h"

#include <gtest/gtest.h>

namespace {

constexpr int T = layout::ColTitle;

// Five songs, two of them sharing id 20; entries of ids 10, 20, 30 and 40; dates for the first four.
class RemoveSongsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        codepage::SetCurrent(codepage::kDefault);
        records = { MakeRecord(10, "Ten"), MakeRecord(20, "Twenty"), MakeRecord(20, "Twenty again"), MakeRecord(30, "Thirty"),
                    MakeRecord(40, "Forty") };
        newSongs = { { 20, 1, 0, 0 }, { 30, 0, 1, 0 }, { 10, 0, 0, 1 } };
        prices = { { 30, 300, 3, 0 }, { 20, 200, 2, 0 }, { 40, 400, 4, 0 } };
        for (std::size_t i = 0; i < 4; ++i)
            dates.push_back(SavedDate(records[i].songId, "2006-03-0" + std::to_string(i + 1)));
    }

    // The list file and the price file a save writes now.
    std::pair<std::string, std::string> Saved(CTrakdexView& of)
    {
        EXPECT_EQ(of.OnFileSave(), Outcome::Done);
        return { ReadFileBytes(dir / "Trakdex.dat"), ReadFileBytes(dir / "MusicPrice.dat") };
    }

    TempWorkDir dir;
    FakeShell shell;
    CTrakdexView view { shell };
    std::vector<ChartHeader> records;
    std::vector<NewSongEntry> newSongs;
    std::vector<PriceEntry> prices;
    std::vector<RegisterDateEntry> dates;
};

// Rows 3 (the second song with id 20) and 4 (id 30) go: id 20's entries stay with the song that keeps
// the id, id 30's go; the dates of records 2 and 3 go and the others keep their places. A title typed in
// the last row and not applied stays with its row, marked.
TEST_F(RemoveSongsTest, EntriesGoWithTheirIdUnlessASongStaysWithIt)
{
    ShowCatalogue(view, records, newSongs, prices, dates);
    Type(view, 5, T, "typed");
    Type(view, 3, T, "typed too");   // a mark on a row that goes
    const auto gridBefore = GridTexts(view.Grid());
    const SongListImage before = view.Catalogue().TakeSnapshot();

    ASSERT_EQ(view.RemoveRows({ 4, 3 }), Outcome::Done);
    const CSongCatalogue& catalogue = view.Catalogue();
    EXPECT_TRUE(SameBytes(catalogue.Records(), std::vector<ChartHeader> { records[0], records[1], records[4] }));
    EXPECT_TRUE(SameBytes(catalogue.NewSongs(), std::vector<NewSongEntry> { newSongs[0], newSongs[2] }));
    EXPECT_TRUE(SameBytes(catalogue.Prices(), std::vector<PriceEntry> { prices[1], prices[2] }));
    EXPECT_TRUE(SameBytes(catalogue.RegisterDates(), std::vector<RegisterDateEntry> { dates[0], dates[1] }));
    ASSERT_EQ(view.Grid().GetRows(), 4);
    for (int r = 1; r < 4; ++r) {
        EXPECT_EQ(view.Grid().GetCellText(r, layout::ColRow), std::to_string(r));   // the rows numbered anew
        EXPECT_EQ(view.RecordOfRow(r), r - 1);
    }
    EXPECT_EQ(RowTexts(view.Grid(), 3), [&] {   // the last row moved up whole, but for its number
        std::vector<std::string> row = gridBefore[5];
        row[layout::ColRow] = "3";
        return row;
    }());
    EXPECT_EQ(view.Grid().GetCellText(3, T), "typed");
    EXPECT_TRUE(view.IsCellEdited(3, T));
    EXPECT_EQ(view.EditMarks().Count(), 1u);
    EXPECT_TRUE(view.IsModified());

    // One step: undo puts every record, entry, row, typed text and mark back; redo takes them again.
    view.Undo();
    EXPECT_EQ(GridTexts(view.Grid()), gridBefore);
    const SongListImage after = catalogue.TakeSnapshot();
    EXPECT_TRUE(SameBytes(after.records, before.records));
    EXPECT_TRUE(SameBytes(after.newSongs, before.newSongs));
    EXPECT_TRUE(SameBytes(after.prices, before.prices));
    EXPECT_TRUE(SameBytes(after.registerDates, before.registerDates));
    EXPECT_TRUE(view.IsCellEdited(5, T));
    EXPECT_TRUE(view.IsCellEdited(3, T));
    EXPECT_EQ(view.EditMarks().Count(), 2u);
    EXPECT_EQ(view.Grid().GetFocusRow(), 3);
    view.Redo();
    EXPECT_EQ(view.Grid().GetRows(), 4);
    EXPECT_EQ(view.Grid().GetCellText(3, T), "typed");
    EXPECT_TRUE(SameBytes(catalogue.Records(), std::vector<ChartHeader> { records[0], records[1], records[4] }));
}

// Saved, the list without the songs is the list that never had them; after undo a save writes the files
// byte for byte as before the removal.
TEST_F(RemoveSongsTest, SavesBeforeRemovalAndAfterUndoAreTheSameBytes)
{
    ShowCatalogue(view, records, newSongs, prices, dates);
    Type(view, 5, T, "typed");
    const auto saved = Saved(view);

    ASSERT_EQ(view.RemoveRows({ 1, 4 }), Outcome::Done);   // ids 10 and 30: both entries of each go
    const auto removed = Saved(view);
    {
        FakeShell otherShell;
        CTrakdexView other(otherShell);
        const std::vector<ChartHeader> kept = view.Catalogue().Records();   // the typed title applied by the save
        ASSERT_EQ(kept.size(), 3u);
        EXPECT_TRUE(SameBytes(kept[0], records[1]));
        EXPECT_TRUE(SameBytes(kept[1], records[2]));
        EXPECT_EQ(kept[2].songId, 40);
        ShowCatalogue(other, kept, { newSongs[0] }, { prices[1], prices[2] }, { dates[1], dates[2] });
        EXPECT_EQ(Saved(other), removed);
    }

    view.Undo();
    EXPECT_EQ(Saved(view), saved);
    view.Redo();
    EXPECT_EQ(Saved(view), removed);
}

// Rows sorted by a column go as they stand and come back where they stood; every row can go.
TEST_F(RemoveSongsTest, SortedRowsAndTheWholeList)
{
    ShowCatalogue(view, records, newSongs, prices, dates);
    ASSERT_TRUE(view.SortByColumn(T, true));   // Forty, Ten, Thirty, Twenty, Twenty again
    const auto sorted = GridTexts(view.Grid());
    ASSERT_EQ(view.Grid().GetCellText(2, T), "Ten");
    ASSERT_EQ(view.RemoveRows({ 2, 3 }), Outcome::Done);   // ids 10 and 30
    EXPECT_EQ(view.Grid().GetCellText(2, T), "Twenty");
    EXPECT_EQ(view.Catalogue().Records().size(), 3u);
    EXPECT_EQ(view.RecordOfRow(1), 2);   // Forty, now the third record
    view.Undo();
    EXPECT_EQ(GridTexts(view.Grid()), sorted);

    view.OnEditSelectAll();
    ASSERT_EQ(view.OnRemoveSongs(), Outcome::Done);
    EXPECT_EQ(view.Grid().GetRows(), 1);
    EXPECT_TRUE(view.Catalogue().Records().empty());
    EXPECT_TRUE(view.Catalogue().NewSongs().empty());
    EXPECT_TRUE(view.Catalogue().Prices().empty());
    EXPECT_TRUE(view.Catalogue().RegisterDates().empty());
    view.Undo();
    EXPECT_EQ(GridTexts(view.Grid()), sorted);
    EXPECT_EQ(view.Catalogue().Records().size(), 5u);
}

// Rows outside the data rows are refused and nothing changes; the selection's rows are removed.
TEST_F(RemoveSongsTest, RowsOutsideTheGridAreRefused)
{
    ShowCatalogue(view, records, newSongs, prices, dates);
    const auto gridBefore = GridTexts(view.Grid());
    for (const std::vector<int>& rows : std::vector<std::vector<int>> { {}, { 0 }, { 6 }, { 2, 6 }, { -1 } }) {
        EXPECT_EQ(view.RemoveRows(rows), Outcome::Refused);
        EXPECT_EQ(shell.messages.back(), "표에 그런 칸이 없습니다..");
    }
    EXPECT_EQ(view.RemoveRowsFrom(4, 3), Outcome::Refused);   // rows 4, 5 and one past the grid
    EXPECT_EQ(view.RemoveRowsFrom(1, 0), Outcome::Refused);
    EXPECT_EQ(GridTexts(view.Grid()), gridBefore);
    EXPECT_FALSE(view.CanUndo());

    TestAccess::Grid(view).SelectBlock(2, T, 3, layout::ColArtist);   // a block: its rows
    ASSERT_EQ(view.OnRemoveSongs(), Outcome::Done);
    EXPECT_EQ(view.Grid().GetCellText(2, T), "Thirty");
    EXPECT_EQ(view.Grid().GetFocusRow(), 2);
    ASSERT_EQ(view.RemoveRowsFrom(2, 2), Outcome::Done);
    EXPECT_EQ(view.Grid().GetRows(), 2);
    EXPECT_EQ(view.Grid().GetCellText(1, T), "Ten");
}

} // namespace
