// Apply grid edits and Append song row: what goes into the records and the side-table entries, and what
// every cell shows afterwards.
#include "commands_fixture.h"

#include <cstring>
#include <functional>
#include <limits>

namespace {

using ApplyTest = CommandsTest;

TEST_F(ApplyTest, EveryColumnIsReadBackAndShownInThePriceLayout)
{
    ShowCatalogue(view, { MakeRecord(1, "One"), MakeRecord(2, "Two") }, { { 1, 1, 2, 3 } }, { { 1, 4, 5, 6 } },
                  { MakeDate(1, "2001-01-01"), MakeDate(2, "2002-02-02") });
    const ChartHeader before = catalogue.Records()[0];
    const std::vector<std::string> typed = {
        "", "5", "", "Title", "7", "8", "9", "10", "11", "12", "band KT", "Ed", "x.qmd", "3.5", "200",
        "1", "2", "3", "Jazz", "140.5", "10", "20", "30", "1.5", "2010-10-10",
    };
    for (int c = 1; c < 25; ++c)
        if (c != layout::ColChartFile)   // read-only
            Type(view, 1, c, typed[static_cast<std::size_t>(c)]);
    // The song's id is now 5, which has no entries: the typed group cells make them.
    ASSERT_EQ(router.Execute(cmd::ApplyEdits), Outcome::Done);

    const std::vector<std::string> shown = {
        "1", "5", "kiro1.qnt", "Title", "7", "8", "9", "10", "11", "12", "band KT", "Ed", "x.qmd", "3.5", "200",
        "1", "2", "3", "Jazz", "140.5", "10", "20", "30", "1.5", "2010-10-10",
    };
    EXPECT_EQ(RowTexts(grid, 1), shown);
    EXPECT_EQ(grid.GetCellText(0, 4), "E");   // price titles
    EXPECT_EQ(grid.ColumnGroups().size(), 4u);
    for (int c = 1; c < 25; ++c)
        EXPECT_EQ(grid.GetCellFormat(1, c), 38u);
    EXPECT_EQ(grid.GetCellState(1, 0), 8u);

    ChartHeader expected = before;
    expected.songId = 5;
    StoreFieldText(expected.title, "Title");
    StoreFieldText(expected.artist, "band KT");   // stored as typed; only a fill canonicalises
    StoreFieldText(expected.editor, "Ed");
    StoreFieldText(expected.qmdFileName, "x.qmd");
    expected.qntVer = 3.5f;
    expected.fileVer = 200;
    expected.level[0] = 1;
    expected.level[1] = 2;
    expected.level[2] = 3;
    expected.bpm = 140.5f;
    expected.noteCount[0] = 10;
    expected.noteCount[1] = 20;
    expected.noteCount[2] = 30;
    expected.ver = 1.5f;
    expected.genre = 6;   // Jazz
    EXPECT_TRUE(SameBytes(catalogue.Records()[0], expected));   // opaque bytes unchanged
    EXPECT_TRUE(SameBytes(catalogue.NewSongs(), std::vector<NewSongEntry> { { 1, 1, 2, 3 }, { 5, 7, 8, 9 } }));
    EXPECT_TRUE(SameBytes(catalogue.Prices(), std::vector<PriceEntry> { { 1, 4, 5, 6 }, { 5, 10, 11, 12 } }));
    EXPECT_EQ(std::string(catalogue.RegisterDates()[0].registerDate), "2010-10-10");
    EXPECT_EQ(catalogue.RegisterDates()[0].songId, 1);   // the date entry keeps its id
}

// What apply reads from the texts a cell takes: spaces around and signs, the ends of each field, decimals
// with exponents.
TEST_F(ApplyTest, ReadingsOfTheTextsACellTakes)
{
    struct Case {
        int column;
        std::string text;
        std::function<bool(const ChartHeader&)> check;
    };
    const std::vector<Case> cases = {
        { 20, " 42", [](const ChartHeader& r) { return r.noteCount[0] == 42; } },
        { 20, "+12 ", [](const ChartHeader& r) { return r.noteCount[0] == 12; } },
        { 20, "-3", [](const ChartHeader& r) { return r.noteCount[0] == -3; } },
        { 20, "", [](const ChartHeader& r) { return r.noteCount[0] == 0; } },
        { 20, "2147483647", [](const ChartHeader& r) { return r.noteCount[0] == INT32_MAX; } },
        { 20, "-2147483648", [](const ChartHeader& r) { return r.noteCount[0] == INT32_MIN; } },
        { 1, "-1", [](const ChartHeader& r) { return r.songId == -1; } },
        { 13, "1e3", [](const ChartHeader& r) { return r.qntVer == 1000.0f; } },
        { 13, " -.5", [](const ChartHeader& r) { return r.qntVer == -0.5f; } },
        { 19, "5.", [](const ChartHeader& r) { return r.bpm == 5.0f; } },
        { 23, "+3.25E1", [](const ChartHeader& r) { return r.ver == 32.5f; } },
        { 14, "255", [](const ChartHeader& r) { return r.fileVer == 255; } },
        { 14, "0", [](const ChartHeader& r) { return r.fileVer == 0; } },
        { 15, "65535", [](const ChartHeader& r) { return r.level[0] == 0xFFFF; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + " <- \"" + c.text + "\"");
        ShowCatalogue(view, { MakeRecord(1) }, {}, {}, { MakeDate(1, "d") });
        Type(view, 1, c.column, c.text);
        view.OnApplyEdits();
        EXPECT_TRUE(c.check(catalogue.Records()[0]));
        EXPECT_EQ(grid.GetCellText(1, c.column), c.text);   // the cell keeps its own text
    }
}

// A text that fills its field less the NUL is stored whole; one character more is refused and changes
// nothing.
TEST_F(ApplyTest, TextsFillTheirFieldLessItsNulAndNoMore)
{
    const std::string ga = "가";   // two bytes in CP949
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    struct Case {
        int column;
        std::string typed;   // UTF-8
        bool fits;
    };
    const std::vector<Case> cases = {
        { 3, std::string(63, 'a'), true },      { 3, std::string(64, 'a'), false },
        { 3, repeat(ga, 31), true },            { 3, repeat(ga, 32), false },
        { 3, "a" + repeat(ga, 31), true },      { 3, "ab" + repeat(ga, 31), false },   // never half a character
        { 10, std::string(31, 'x'), true },     { 10, "a" + repeat(ga, 16), false },
        { 11, repeat(ga, 15), true },           { 11, repeat(ga, 16), false },
        { 12, std::string(31, 'q'), true },     { 12, std::string(32, 'q'), false },
        { 24, "2006-03-07 and a long n", true }, { 24, "2006-03-07 and a long note", false },
        { 24, "x" + repeat(ga, 11), true },     { 24, "x" + repeat(ga, 12), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + " <- " + c.typed);
        ShowCatalogue(view, { MakeRecord(1) }, {}, {}, { MakeDate(1, "d") });
        const std::string before = grid.GetCellText(1, c.column);
        if (c.fits)
            Type(view, 1, c.column, c.typed);
        else
            EXPECT_EQ(view.TypeCellText(1, c.column, c.typed), CellEdit::BreaksRule);
        view.OnApplyEdits();
        const std::string stored = c.fits ? Cp(c.typed) : before;
        EXPECT_EQ(grid.GetCellText(1, c.column), stored);
        const ChartHeader& r = catalogue.Records()[0];
        const std::string field(c.column == 3    ? FieldText(r.title)
                                  : c.column == 10 ? FieldText(r.artist)
                                  : c.column == 11 ? FieldText(r.editor)
                                  : c.column == 12 ? FieldText(r.qmdFileName)
                                                   : FieldText(catalogue.RegisterDates()[0].registerDate));
        EXPECT_EQ(field, stored);
    }
}

// A mark or price typed for a song without its entry makes one, as a save's rebuild would: with the id the
// row gives, only where one of the group's values is not 0. Undo takes the entries away again.
TEST_F(ApplyTest, MarksAndPricesTypedForASongWithoutAnEntryMakeOne)
{
    ShowCatalogue(view, { MakeRecord(1), MakeRecord(2), MakeRecord(3) }, {}, { { 3, 7, 7, 7 } },
                  { MakeDate(1, "a"), MakeDate(2, "b"), MakeDate(3, "c") });
    Type(view, 1, 7, "5");     // song 1: a price entry
    Type(view, 2, 1, "20");    // song 2, now 20: a new-song entry; its prices typed as 0 make none
    Type(view, 2, 5, "4");
    Type(view, 2, 8, "00");
    Type(view, 3, 9, "8");     // song 3 has its entry
    ASSERT_EQ(router.Execute(cmd::ApplyEdits), Outcome::Done);

    const std::vector<PriceEntry> prices = { { 3, 7, 7, 8 }, { 1, 5, 0, 0 } };
    const std::vector<NewSongEntry> newSongs = { { 20, 0, 4, 0 } };
    EXPECT_TRUE(SameBytes(catalogue.Prices(), prices));
    EXPECT_TRUE(SameBytes(catalogue.NewSongs(), newSongs));
    const auto texts = GridTexts(grid);
    EXPECT_EQ(std::vector<std::string>(texts[1].begin() + 4, texts[1].begin() + 10),
              (std::vector<std::string> { "0", "0", "0", "5", "0", "0" }));
    EXPECT_EQ(std::vector<std::string>(texts[2].begin() + 4, texts[2].begin() + 10),
              (std::vector<std::string> { "0", "4", "0", "0", "0", "0" }));

    // Save keeps them (in record order).
    ASSERT_EQ(router.Execute(cmd::FileSave), Outcome::Done);
    EXPECT_EQ(ListOnDisk(), ListFileImage(catalogue.Records(), newSongs, { { 1, 5, 0, 0 }, { 3, 7, 7, 8 } },
                                          catalogue.RegisterDates()));

    view.Undo();
    EXPECT_TRUE(SameBytes(catalogue.Prices(), std::vector<PriceEntry> { { 3, 7, 7, 7 } }));
    EXPECT_TRUE(catalogue.NewSongs().empty());
    EXPECT_EQ(grid.GetCellText(1, 7), "5");
    EXPECT_TRUE(view.IsCellEdited(1, 7));
}

TEST_F(ApplyTest, ChangedIdPicksUpAnotherSongsEntry)
{
    ShowCatalogue(view, { MakeRecord(1), MakeRecord(2) }, { { 2, 4, 5, 6 } }, {}, { MakeDate(1, "a"), MakeDate(2, "b") });
    Type(view, 1, 1, "2");
    Type(view, 1, 4, "9");
    view.OnApplyEdits();
    // Row 1 wrote its cells into song 2's entry; row 2 then wrote its own cells into the same entry.
    EXPECT_EQ(catalogue.Records()[0].songId, 2);
    EXPECT_EQ(RowTexts(grid, 1)[4], "9");
    EXPECT_EQ(RowTexts(grid, 1)[5], "0");
    EXPECT_EQ(RowTexts(grid, 2)[4], "4");
    EXPECT_TRUE(SameBytes(catalogue.NewSongs(), std::vector<NewSongEntry> { { 2, 4, 5, 6 } }));
}

TEST_F(ApplyTest, EmptyDateCellShowsTodayAndTheSecondApplyStoresIt)
{
    ShowTwoSongs();
    const RegisterDateEntry before = catalogue.RegisterDates()[0];
    Type(view, 1, 24, "");
    view.OnApplyEdits();
    EXPECT_EQ(grid.GetCellText(1, 24), "2006-03-07");
    EXPECT_TRUE(SameBytes(catalogue.RegisterDates()[0], before));
    view.OnApplyEdits();
    EXPECT_EQ(std::string(catalogue.RegisterDates()[0].registerDate), "2006-03-07");
}

// The chart file's name is read-only; a genre outside the genre table shows its number, and that number
// typed back keeps it.
TEST_F(ApplyTest, ChartNameIsReadOnlyAndAGenreOutsideTheTableStays)
{
    ChartHeader record = MakeRecord(1);
    record.genre = 12;
    ShowCatalogue(view, { record }, {}, {}, { MakeDate(1, "d") });
    const std::string chart = grid.GetCellText(1, layout::ColChartFile);
    EXPECT_EQ(view.TypeCellText(1, layout::ColChartFile, "kiro12.qmd"), CellEdit::ReadOnly);
    Type(view, 1, layout::ColGenre, "Ballad");
    Type(view, 1, layout::ColGenre, "12");
    view.OnApplyEdits();
    EXPECT_EQ(grid.GetCellText(1, layout::ColChartFile), chart);
    EXPECT_EQ(grid.GetCellText(1, layout::ColGenre), "12");
    EXPECT_EQ(catalogue.Records()[0].genre, 12);
}

TEST_F(ApplyTest, DateWithoutAnEntryStaysOnScreen)
{
    // Three songs, one date: rows past the table show today after a fill; typed text there has no
    // entry to go into and stays as typed.
    ShowCatalogue(view, { MakeRecord(1), MakeRecord(2), MakeRecord(3) }, {}, {}, { MakeDate(1, "2001-01-01") });
    EXPECT_EQ(grid.GetCellText(3, 24), "2006-03-07");
    Type(view, 3, 24, "1999-12-31");
    view.OnApplyEdits();
    EXPECT_EQ(grid.GetCellText(3, 24), "1999-12-31");
    EXPECT_EQ(catalogue.RegisterDates().size(), 1u);
    router.Execute(cmd::FileSave);
    EXPECT_EQ(std::string(catalogue.RegisterDates()[2].registerDate), "1999-12-31");
}

TEST_F(ApplyTest, ApplyAndSaveLeaveTheBytesOfEveryCellNobodyEdited)
{
    // Values whose cell text does not give their bytes back: a BPM shown without its decimals, versions
    // shown with two, a NaN, a negative zero, texts that fill their whole field without a NUL, bytes
    // after a NUL, a date with bytes after its NUL and one filling its whole field.
    ChartHeader fractional = MakeRecord(1, "One", "someone");
    fractional.bpm = 149.99f;
    fractional.qntVer = 1.005f;
    fractional.ver = 2.345f;
    ChartHeader odd = MakeRecord(2, "Two");
    odd.ver = std::numeric_limits<float>::quiet_NaN();
    odd.bpm = -0.0f;
    odd.qntVer = 1e30f;
    std::memset(odd.title, 'T', sizeof odd.title);
    std::memset(odd.artist, 'a', sizeof odd.artist);
    ChartHeader korean = MakeRecord(3);
    const std::string ga = Cp("가");
    for (std::size_t i = 0; i + 1 < sizeof korean.title; i += 2)
        std::memcpy(korean.title + i, ga.data(), 2);
    RegisterDateEntry fullDate = MakeDate(2, "");
    std::memset(fullDate.registerDate, '9', sizeof fullDate.registerDate);
    const std::vector<ChartHeader> records = { fractional, odd, korean };
    const std::vector<RegisterDateEntry> dates = { MakeDate(1, "2001-01-01"), fullDate, MakeDate(3, "2003-03-03") };
    ShowCatalogue(view, records, {}, {}, dates);

    Type(view, 3, 11, "new editor");   // the one edit: the third song's editor
    ASSERT_EQ(router.Execute(cmd::ApplyEdits), Outcome::Done);
    ASSERT_EQ(router.Execute(cmd::FileSave), Outcome::Done);

    std::vector<ChartHeader> expected = records;
    StoreFieldText(expected[2].editor, "new editor");
    EXPECT_EQ(ListOnDisk(), ListFileImage(expected, {}, {}, dates));

    // A second apply, with nothing edited, changes nothing either.
    view.OnApplyEdits();
    EXPECT_TRUE(SameBytes(catalogue.Records(), expected));
    EXPECT_TRUE(SameBytes(catalogue.RegisterDates(), dates));
}

TEST_F(ApplyTest, EditedCellsAreReadBackEvenWhereTheirTextLooksUnchanged)
{
    // Typing over a cell reads it back, also when the text typed is what the cell showed before an undo
    // or another edit: the mark, not the text, decides. Undo puts the mark back as it was.
    ChartHeader record = MakeRecord(1);
    record.bpm = 149.99f;
    ShowCatalogue(view, { record }, {}, {}, { MakeDate(1, "2001-01-01") });
    Type(view, 1, 19, "150");
    Type(view, 1, 19, "148");
    view.OnApplyEdits();
    EXPECT_EQ(catalogue.Records()[0].bpm, 148.0f);   // typed: read back as the text says

    // The text the stored value shows, typed back, keeps the stored bytes.
    ShowCatalogue(view, { record }, {}, {}, { MakeDate(1, "2001-01-01") });
    Type(view, 1, 19, "150");
    Type(view, 1, 19, "149");
    EXPECT_TRUE(view.IsCellEdited(1, 19));
    view.OnApplyEdits();
    EXPECT_EQ(catalogue.Records()[0].bpm, 149.99f);

    ShowCatalogue(view, { record }, {}, {}, { MakeDate(1, "2001-01-01") });
    Type(view, 1, 19, "150");
    view.Undo();
    EXPECT_FALSE(view.IsCellEdited(1, 19));
    view.OnApplyEdits();
    EXPECT_EQ(catalogue.Records()[0].bpm, 149.99f);   // undone: untouched again
}

// Rows that show their songs from the catalogue and that nobody edited are passed by apply: they must come
// out as reading back every cell of theirs gives them (the rows of the second view keep their cells, so
// that apply reads each), on records built to be awkward, in both layouts, among rows that are edited,
// rows that share an id with them and a sort. What the files would hold, every cell's text, state and
// format, the widths, the marks, a second apply, undo and redo.
TEST_F(ApplyTest, RowsShownFromTheCatalogueComeOutAsReadingEveryCellBackGivesThem)
{
    std::vector<ChartHeader> records;
    ChartHeader plain = MakeRecord(1, "Plain", "ed");
    std::memset(plain.qmdFileName, 0, sizeof plain.qmdFileName);
    std::strcpy(plain.qmdFileName, "ab");   // shorter than its extension
    records.push_back(plain);
    ChartHeader full = MakeAwkwardRecord(-7);
    std::memset(full.qmdFileName, 'q', sizeof full.qmdFileName);
    records.push_back(full);
    ChartHeader korean = MakeRecord(70000, Cp("가나"), "feat. someone");
    korean.bpm = -std::numeric_limits<float>::infinity();
    korean.ver = 149.999f;
    std::memcpy(korean.editor, "a\0hidden", 8);   // bytes past the NUL are not shown
    records.push_back(korean);
    records.push_back(MakeRecord(70000, "Same id", "KT's"));
    ChartHeader high = MakeRecord(std::numeric_limits<std::int32_t>::max(), "High");
    high.genre = 3;
    high.bpm = 149.99f;
    high.qntVer = -0.0f;
    records.push_back(high);
    records.push_back(MakeRecord(5, "Marks only"));
    records.push_back(MakeRecord(99, "Prices twice"));
    records.push_back(MakeRecord(8, "No entries, no date"));

    const std::vector<NewSongEntry> marks = { { 70000, 1, 2, 3 }, { 70000, 9, 9, 9 }, { 5, INT32_MIN, INT32_MAX, 0 }, { -7, 0, 0, 0 }, { 123, 4, 4, 4 } };
    const std::vector<PriceEntry> prices = { { -7, INT32_MIN, INT32_MAX, 0 }, { 99, 5, 5, 5 }, { 1, 100, 10, 0 }, { 99, 6, 6, 6 } };
    std::vector<RegisterDateEntry> dates = { MakeDate(1, "2001-01-01"), MakeDate(-7, ""), MakeDate(70000, "2003-03-03"),
                                             MakeDate(70000, "2004-04-04"), MakeDate(INT32_MAX, "2005-05-05"),
                                             MakeDate(5, ""), MakeDate(99, "2007-07-07") };
    std::memset(dates[1].registerDate, '9', sizeof dates[1].registerDate);   // fills its field
    std::memcpy(dates[3].registerDate + 11, "after", 5);                     // bytes past its NUL
    // dates[5] is empty: apply shows today there and the cell stays edited. The last song has no date.

    struct Edit {
        int record;   // the row that shows it, wherever a sort moved it
        int column;
        std::string utf8;
    };
    struct Case {
        const char* name;
        bool priceLayout;
        int sortColumn;   // -1: the list's order
        std::vector<Edit> edits;
    };
    const std::vector<Case> cases = {
        { "nothing edited", false, -1, {} },
        { "nothing edited, price layout", true, -1, {} },
        { "one title", false, -1, { { 1, layout::ColTitle, "Edited" } } },
        // Song 1 becomes 70000 and gets a price entry: the rows of 70000 share it.
        { "an id shared", false, -1, { { 0, layout::ColId, "70000" }, { 0, layout::ColWonPrice, "7" } } },
        { "entries made", true, -1, { { 7, layout::ColGemPrice, "3" }, { 6, layout::ColNewMark, "2" }, { 2, layout::ColBpm, "150" } } },
        { "sorted", false, layout::ColTitle, { { 2, layout::ColEditor, "x" } } },
        { "sorted, price layout", true, layout::ColBpm, {} },
    };

    CTrakdexView everyCell(shell);
    const auto looks = [](const CGridCtrl& g) {
        std::vector<unsigned> all;
        for (int r = 0; r < g.GetRows(); ++r)
            for (int c = 0; c < g.GetColumns(); ++c)
                all.insert(all.end(), { g.GetCellState(r, c), g.GetCellFormat(r, c) });
        for (int c = 0; c < g.GetColumns(); ++c)
            all.push_back(static_cast<unsigned>(g.GetColumnPixels(c)));
        return all;
    };
    const auto expectSame = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(SnapshotOf(view) == SnapshotOf(everyCell));
        EXPECT_EQ(GridTexts(grid), GridTexts(everyCell.Grid()));
        EXPECT_EQ(looks(grid), looks(everyCell.Grid()));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CTrakdexView* v : { &view, &everyCell }) {
            ShowCatalogue(*v, records, marks, prices, dates);
            if (c.priceLayout)
                v->FillPriceGrid();
            if (c.sortColumn >= 0)
                v->SortByColumn(c.sortColumn, false);
            for (const Edit& edit : c.edits)
                Type(*v, v->RowOfRecord(edit.record), edit.column, edit.utf8);
        }
        for (int r = 1; r < everyCell.Grid().GetRows(); ++r)
            TestAccess::Grid(everyCell).KeepRowCells(r);
        expectSame("before apply");

        view.OnApplyEdits();
        everyCell.OnApplyEdits();
        expectSame("applied");
        // The song nobody edited and no other shares an id with is still shown from the catalogue.
        EXPECT_TRUE(grid.IsRowFromSource(view.RowOfRecord(4)));
        view.OnApplyEdits();
        everyCell.OnApplyEdits();
        expectSame("applied again");
        view.Undo();
        everyCell.Undo();
        expectSame("undone once");
        view.Undo();
        everyCell.Undo();
        expectSame("undone");
        view.Redo();
        everyCell.Redo();
        expectSame("redone");
    }
}

// ---- Append song row

ChartHeader NewSong(std::int32_t id)
{
    ChartHeader record {};
    std::memset(&record, 0, sizeof record);
    record.songId = id;
    StoreFieldText(record.title, MakeChartFileName(id));
    StoreFieldText(record.qmdFileName, "kiro" + std::to_string(id) + ".qmd");
    return record;
}

std::vector<std::string> NewRow(int row, std::int32_t id, const std::string& chartName)
{
    const std::string n = std::to_string(id);
    return { std::to_string(row), n, chartName, chartName, "", "", "", "", "", "", "", "", "kiro" + n + ".qmd", "0.00", "0",
             "0", "0", "0", "Ballad", "0", "0", "0", "0", "0", "2006-03-07" };
}

std::vector<std::string> NewRow(int row, const std::string& chartName)
{
    return NewRow(row, row, chartName);
}

TEST_F(ApplyTest, AppendOnAnEmptyCatalogue)
{
    ASSERT_TRUE(router.IsEnabled(cmd::AppendSong));
    ASSERT_EQ(router.Execute(cmd::AppendSong), Outcome::Done);
    ASSERT_EQ(grid.GetRows(), 2);
    EXPECT_EQ(grid.GetCellText(0, 7), "E");
    EXPECT_EQ(grid.ColumnGroups().size(), 4u);
    EXPECT_EQ(RowTexts(grid, 1), NewRow(1, "kiro1.qnt"));
    EXPECT_EQ(grid.GetCellFormat(1, 0), 37u);
    EXPECT_EQ(grid.GetCellState(1, 0), 8u);
    for (int c = 1; c < 25; ++c)
        EXPECT_EQ(grid.GetCellFormat(1, c), 38u);
    ASSERT_EQ(catalogue.Records().size(), 1u);
    EXPECT_TRUE(SameBytes(catalogue.Records()[0], NewSong(1)));   // every byte it does not set is zero
    EXPECT_TRUE(catalogue.NewSongs().empty());
    EXPECT_TRUE(catalogue.Prices().empty());
    EXPECT_TRUE(catalogue.RegisterDates().empty());
    EXPECT_EQ(view.RecordOfRow(1), 0);
}

TEST_F(ApplyTest, AppendTakesTheRowNumberAsIdAndTwoAppendsReadTheFirstBack)
{
    ShowCatalogue(view, { MakeRecord(100), MakeRecord(200) }, {}, {}, { MakeDate(100, "a"), MakeDate(200, "b") });
    router.Execute(cmd::AppendSong);
    ASSERT_EQ(grid.GetRows(), 4);
    EXPECT_EQ(RowTexts(grid, 3), NewRow(3, "kiro3.qnt"));
    Type(view, 3, 3, "Fresh");
    Type(view, 3, 10, "someone Frost");
    router.Execute(cmd::AppendSong);
    ASSERT_EQ(grid.GetRows(), 5);
    EXPECT_EQ(RowTexts(grid, 4), NewRow(4, "kiro4.qnt"));
    // Row 3 was read back like any other row: its group cells now show 0, its edits are in record 2.
    const auto row3 = RowTexts(grid, 3);
    EXPECT_EQ(std::vector<std::string>(row3.begin() + 4, row3.begin() + 10), std::vector<std::string>(6, "0"));
    ChartHeader third = NewSong(3);
    StoreFieldText(third.title, "Fresh");
    StoreFieldText(third.artist, "someone Frost");
    ASSERT_EQ(catalogue.Records().size(), 4u);
    EXPECT_TRUE(SameBytes(catalogue.Records()[2], third));
    EXPECT_TRUE(SameBytes(catalogue.Records()[3], NewSong(4)));

    // Save gives the new songs a date each and no other entry.
    router.Execute(cmd::FileSave);
    ASSERT_EQ(catalogue.RegisterDates().size(), 4u);
    EXPECT_TRUE(SameBytes(catalogue.RegisterDates()[3], SavedDate(4, "2006-03-07")));
    EXPECT_TRUE(catalogue.NewSongs().empty());
    EXPECT_TRUE(catalogue.Prices().empty());
}

// The appended song's id is its row number while no song has it; else the largest id (compared unsigned)
// plus one, or, where that wraps, the smallest unused id. Its files are named by that id.
TEST_F(ApplyTest, AppendedIdIsUnique)
{
    struct Case {
        std::vector<std::int32_t> ids;
        std::int32_t appended;
    };
    const Case cases[] = {
        { { 100, 200 }, 3 },          // the row number is free
        { { 3, 1 }, 4 },              // taken: the largest plus one
        { { 3, 70000 }, 70001 },
        { { 3, -5 }, -4 },            // -5 is 4294967291 unsigned
        { { 3, -1 }, 1 },             // 4294967295 plus one wraps: the smallest unused
        { { 5, 1, 2, -1 }, 3 },
        { { 1, 3, -1 }, 4 },          // the row number is free
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.ids));
        std::vector<ChartHeader> records;
        for (std::int32_t id : c.ids)
            records.push_back(MakeRecord(id));
        ShowCatalogue(view, records);
        ASSERT_EQ(router.Execute(cmd::AppendSong), Outcome::Done);
        const int row = static_cast<int>(c.ids.size()) + 1;
        EXPECT_EQ(RowTexts(grid, row), NewRow(row, c.appended, MakeChartFileName(c.appended)));
        EXPECT_TRUE(SameBytes(catalogue.Records().back(), NewSong(c.appended)));
    }

    // An id typed before the append counts: it is read back first.
    ShowCatalogue(view, { MakeRecord(100), MakeRecord(200) });
    Type(view, 1, 1, "3");
    router.Execute(cmd::AppendSong);
    EXPECT_EQ(catalogue.Records().back().songId, 201);
}

TEST_F(ApplyTest, AppendRow65537NamesItsChartByHalvesAndItsMusicByTheWholeId)
{
    std::vector<ChartHeader> records(65536, MakeRecord(1));
    ShowCatalogue(view, std::move(records));
    router.Execute(cmd::AppendSong);
    ASSERT_EQ(grid.GetRows(), 65538);
    EXPECT_EQ(RowTexts(grid, 65537), NewRow(65537, "kiro1_1.qnt"));
    EXPECT_TRUE(SameBytes(catalogue.Records().back(), NewSong(65537)));
}

} // namespace
