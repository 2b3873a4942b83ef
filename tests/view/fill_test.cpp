// The two fills over small catalogues: what each cell shows, the artist rewrite, side-table lookups and
// register dates.
#include "view_test_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

class FillTest : public ::testing::Test {
protected:
    FakeShell shell;
    CTrakdexView view { shell };
    const CGridCtrl& grid = view.Grid();
};

TEST_F(FillTest, RecordValuesAsCellTexts)
{
    struct Case {
        const char* what;
        std::function<void(ChartHeader&)> set;
        int column;
        std::string expected;
    };
    const std::vector<Case> cases = {
        { "id shown signed", [](ChartHeader& r) { r.songId = INT32_MIN; }, 1, "-2147483648" },
        { "id all bits", [](ChartHeader& r) { r.songId = -1; }, 1, "-1" },
        { "chart name, high id, unsigned halves", [](ChartHeader& r) { r.songId = INT32_MIN; }, 2, "kiro0_32768.qnt" },
        { "chart name, all bits", [](ChartHeader& r) { r.songId = -1; }, 2, "kiro65535_65535.qnt" },
        { "chart name 70000", [](ChartHeader& r) { r.songId = 70000; }, 2, "kiro4464_1.qnt" },
        { "chart name 65535", [](ChartHeader& r) { r.songId = 65535; }, 2, "kiro65535.qnt" },
        { "chart name 65536", [](ChartHeader& r) { r.songId = 65536; }, 2, "kiro0_1.qnt" },
        { "title without NUL fills the field",
          [](ChartHeader& r) { std::memset(r.title, 'T', sizeof r.title); }, 3, std::string(64, 'T') },
        { "editor", [](ChartHeader& r) { StoreFieldText(r.editor, "Ed Itor"); }, 11, "Ed Itor" },
        { "qmd file", [](ChartHeader& r) { StoreFieldText(r.qmdFileName, "song.qmd"); }, 12, "song.qmd" },
        { "qntVer 2.9", [](ChartHeader& r) { r.qntVer = 2.9f; }, 13, "2.90" },
        { "fileVer 255", [](ChartHeader& r) { r.fileVer = 255; }, 14, "255" },
        { "level E", [](ChartHeader& r) { r.level[0] = 65535; }, 15, "65535" },
        { "level N", [](ChartHeader& r) { r.level[1] = 7; }, 16, "7" },
        { "level H", [](ChartHeader& r) { r.level[2] = 40000; }, 17, "40000" },
        { "genre 0", [](ChartHeader& r) { r.genre = 0; }, 18, "Ballad" },
        { "genre 5", [](ChartHeader& r) { r.genre = 5; }, 18, "Soul / R&B" },
        { "genre 10", [](ChartHeader& r) { r.genre = 10; }, 18, "Etc." },
        { "genre 11 shows its number", [](ChartHeader& r) { r.genre = 11; }, 18, "11" },
        { "genre 65535", [](ChartHeader& r) { r.genre = 65535; }, 18, "65535" },
        { "bpm 149.99", [](ChartHeader& r) { r.bpm = 149.99f; }, 19, "149" },
        { "bpm 120.9", [](ChartHeader& r) { r.bpm = 120.9f; }, 19, "120" },
        { "bpm -0.5", [](ChartHeader& r) { r.bpm = -0.5f; }, 19, "0" },
        { "bpm -7.9", [](ChartHeader& r) { r.bpm = -7.9f; }, 19, "-7" },
        { "notes E", [](ChartHeader& r) { r.noteCount[0] = -5; }, 20, "-5" },
        { "notes N", [](ChartHeader& r) { r.noteCount[1] = INT32_MAX; }, 21, "2147483647" },
        { "notes H", [](ChartHeader& r) { r.noteCount[2] = 0; }, 22, "0" },
        { "ver", [](ChartHeader& r) { r.ver = 1.005f; }, 23, "1.00" },
        { "ver negative", [](ChartHeader& r) { r.ver = -2.5f; }, 23, "-2.50" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartHeader record = MakeRecord(9, "t", "a");
        c.set(record);
        ShowCatalogue(view, { record });
        ASSERT_EQ(grid.GetRows(), 2);
        EXPECT_EQ(grid.GetCellText(1, c.column), c.expected);
    }
}

TEST_F(FillTest, RowNumbersFormatsAndRecordOfEachRow)
{
    ShowCatalogue(view, { MakeRecord(30, "c"), MakeRecord(10, "a"), MakeRecord(20, "b") });
    ASSERT_EQ(grid.GetRows(), 4);
    for (int r = 1; r < 4; ++r) {
        EXPECT_EQ(grid.GetCellText(r, 0), std::to_string(r));
        EXPECT_EQ(grid.GetCellState(r, 0), 8u);
        EXPECT_EQ(grid.GetCellFormat(r, 0), 37u);
        for (int c = 1; c < 25; ++c)
            EXPECT_EQ(grid.GetCellFormat(r, c), 38u) << r << "," << c;
        EXPECT_EQ(view.RecordOfRow(r), r - 1);
    }
    // Records stay in catalogue order: no sorting by the fill.
    EXPECT_EQ(grid.GetCellText(1, 1), "30");
    EXPECT_EQ(grid.GetCellText(3, 3), "b");

    // A header sort moves rows; the next fill puts every row back on its own record.
    view.OnHeaderClick(0, 1);
    EXPECT_EQ(grid.GetCellText(1, 1), "10");
    EXPECT_EQ(view.RecordOfRow(1), 1);
    view.FillCatalogueGrid();
    EXPECT_EQ(grid.GetCellText(1, 1), "30");
    EXPECT_EQ(view.RecordOfRow(1), 0);
}

TEST_F(FillTest, ArtistsBecomeCanonicalAndTheFieldIsRewrittenInPlace)
{
    struct Case {
        std::string artist;   // UTF-8
        std::string shown;
    };
    const std::vector<Case> cases = {
        { "band KT live", "KT's" },
        { "band kt live", "band kt live" },        // case-sensitive: no match
        { "KT's", "KT's" },                        // canonical names map to themselves
        { "Frostmere", "Frostmere" },
        { "Kelu", "Kelu" },
        { "suy.korvanti x", "suy.korvanti" },      // holds a canonical name, is none
        { "bellcord and Frost", "Tollgarden" },    // row 5 first; its name holds no later fragment
        { "Frost feat. KT", "KT's" },              // the first row, not the first place, goes first
        { "Lio Marr-Ven", "Tollgarden" },
        { "Frost", "Frostmere" },
        { "Grimvetra", "GrimvetraOwl" },
        { "Mx", "Mx.Quillbottoms" },
        { "suy.orvanti", "suy.korvanti" },
        { "김elu밴드", "Kelu" },                   // a Korean text holding a fragment
        { "갞T", "갞T" },                          // bytes 81 4B 54 hold "KT" only across a character
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.artist);
        ChartHeader record = MakeRecord(4);
        std::memset(record.artist, 0x7E, sizeof record.artist);
        const std::string bytes = Cp(c.artist);
        StoreFieldText(record.artist, bytes);
        ChartHeader before = record;
        ChartHeader rewritten = record;
        const bool said = columns::RewriteAsFilled(rewritten);
        EXPECT_EQ(said, !SameBytes(rewritten, record));
        ChartHeader into = MakeRecord(5);
        EXPECT_EQ(columns::RewrittenAsFilled(record, into), said);
        if (said) {
            EXPECT_TRUE(SameBytes(into, rewritten));
        }

        ShowCatalogue(view, { record });
        EXPECT_EQ(grid.GetCellText(1, 10), Cp(c.shown));

        // The canonical name and its NUL replace the start of the field; every byte after stays.
        char expected[32];
        std::memcpy(expected, before.artist, sizeof expected);
        if (c.shown != c.artist)
            std::memcpy(expected, c.shown.c_str(), c.shown.size() + 1);
        EXPECT_EQ(std::string(view.Catalogue().Records()[0].artist, 32), std::string(expected, 32));
        // Nothing else in the record changes.
        std::memcpy(before.artist, expected, sizeof expected);
        EXPECT_TRUE(SameBytes(view.Catalogue().Records()[0], before));

        // A second fill shows the same.
        view.FillCatalogueGrid();
        EXPECT_EQ(grid.GetCellText(1, 10), Cp(c.shown));
    }
}

TEST_F(FillTest, SideTablesAreLookedUpByFirstMatch)
{
    ShowCatalogue(view, { MakeRecord(5), MakeRecord(6), MakeRecord(5), MakeRecord(7) },
                  { { 99, 1, 1, 1 }, { 5, 1, 2, 3 }, { 5, 7, 8, 9 }, { 7, 0, 0, 0 } },
                  { { 6, 100, -200, 300 }, { 6, 1, 1, 1 } });
    const std::vector<std::vector<std::string>> expected = {
        { "1", "2", "3", "0", "0", "0" },           // id 5: the first of its two entries
        { "0", "0", "0", "100", "-200", "300" },    // id 6: no new-song entry, first price entry
        { "1", "2", "3", "0", "0", "0" },           // a second record with id 5 finds the same entry
        { "0", "0", "0", "0", "0", "0" },           // an entry of zeros reads as no entry
    };
    for (int r = 1; r <= 4; ++r) {
        std::vector<std::string> got;
        for (int c = 4; c <= 9; ++c)
            got.push_back(grid.GetCellText(r, c));
        EXPECT_EQ(got, expected[static_cast<std::size_t>(r - 1)]) << "row " << r;
    }
}

TEST_F(FillTest, RegisterDatesByPositionAndTodayPastTheTable)
{
    const std::vector<ChartHeader> records = { MakeRecord(10), MakeRecord(20), MakeRecord(30) };
    // The table is read by position, whatever ids its entries carry.
    ShowCatalogue(view, records, {}, {}, { MakeDate(999, "2001-01-01"), MakeDate(998, "2002-02-02") });
    EXPECT_EQ(grid.GetCellText(1, 24), "2001-01-01");
    EXPECT_EQ(grid.GetCellText(2, 24), "2002-02-02");
    EXPECT_EQ(grid.GetCellText(3, 24), "2006-03-07");   // past the end of a non-empty table: today

    ShowCatalogue(view, records);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(grid.GetCellText(r, 24), "2006-03-07");
    EXPECT_TRUE(view.Catalogue().RegisterDates().empty());   // the fill stores nothing

    // A date field without its NUL is shown up to the field's end.
    RegisterDateEntry full;
    full.songId = 10;
    std::memset(full.registerDate, '9', sizeof full.registerDate);
    ShowCatalogue(view, records, {}, {}, { full });
    EXPECT_EQ(grid.GetCellText(1, 24), std::string(24, '9'));
}

TEST_F(FillTest, TodayIsZeroPaddedYearMonthDay)
{
    const std::pair<LocalDate, std::string> cases[] = {
        { { 2006, 3, 7 }, "2006-03-07" }, { { 1999, 12, 31 }, "1999-12-31" },
        { { 2010, 10, 5 }, "2010-10-05" }, { { 2024, 1, 10 }, "2024-01-10" },
    };
    for (const auto& [date, text] : cases) {
        shell.today = date;
        EXPECT_EQ(view.TodayText(), text);
        ShowCatalogue(view, { MakeRecord(1) });
        EXPECT_EQ(grid.GetCellText(1, 24), text);
    }
}

TEST_F(FillTest, PriceViewDerivesColumnTwoFromTheMusicFileName)
{
    const std::pair<std::string, std::string> cases[] = {
        { "kiro100.qmd", "kiro100.qnt" }, { "kiro100", "kir.qnt" }, { ".qmd", ".qnt" },
        { "", ".qnt" }, { "ab", ".qnt" }, { "a", ".qnt" }, { "abc", ".qnt" }, { "abcd", ".qnt" },
    };
    for (const auto& [qmd, shown] : cases) {
        SCOPED_TRACE(qmd);
        ChartHeader record = MakeRecord(70000);
        StoreFieldText(record.qmdFileName, qmd);
        const ChartHeader before = record;
        CSongCatalogue& catalogue = TestAccess::Catalogue(view);
        catalogue.ReplaceAll(SongListImage { { record }, catalogue.NewSongs(), catalogue.Prices(), catalogue.RegisterDates() });
        view.FillPriceGrid();
        EXPECT_EQ(grid.GetCellText(1, 2), shown);
        EXPECT_EQ(grid.GetCellText(1, 12), qmd);
        EXPECT_TRUE(SameBytes(view.Catalogue().Records()[0], before));   // the record is not changed
    }
    // Everything else is as in the catalogue fill, under the price titles.
    ChartHeader record = MakeRecord(8, "Song", "band KT live");
    ShowCatalogue(view, { record }, { { 8, 1, 2, 3 } }, { { 8, 4, 5, 6 } }, { MakeDate(8, "2000-01-01") });
    std::vector<std::string> catalogueRow = RowTexts(grid, 1);
    view.FillPriceGrid();
    std::vector<std::string> priceRow = RowTexts(grid, 1);
    EXPECT_EQ(priceRow[2], "kiro8.qnt");
    catalogueRow[2] = priceRow[2];
    EXPECT_EQ(priceRow, catalogueRow);
    EXPECT_EQ(grid.GetCellText(0, 4), "E");
    EXPECT_EQ(grid.GetCellText(0, 9), "H");
}

} // namespace
