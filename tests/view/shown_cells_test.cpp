// The rows of an opened list show their songs from the catalogue, each cell made when it is read: what they
// show is what a fill writes, on records built to be awkward; widths fit as if every cell were measured;
// an edited cell keeps its own text through sorts, and rows that share a song's entries keep what they
// showed through apply and save; a price merge is undone cell for cell.
#include "view_test_helpers.h"

#include "framework/code_page.h"
#include "view/catalogue_cells.h"
#include "view/columns.h"
#include "view/grid_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using layout::ColId;
using layout::ColLatestMark;
using layout::ColNewMark;
using layout::ColTitle;
using layout::ColWonPrice;

// Records that stress every column: a title filling its field without a NUL, an artist alias, numbers
// that are not finite, at the ends of their types or negative, a genre beyond the table, ids negative and
// beyond 16 bits and shared, bytes past a NUL.
std::vector<ChartHeader> AwkwardRecords()
{
    std::vector<ChartHeader> records;
    records.push_back(MakeRecord(1, "Plain", "ed"));
    ChartHeader full = MakeAwkwardRecord(-7);
    records.push_back(full);
    ChartHeader alias = MakeRecord(70000, "\xB0\xA1\xB3\xAA", "feat. someone");
    alias.bpm = -std::numeric_limits<float>::infinity();
    alias.ver = 149.999f;
    std::strcpy(alias.editor, "a\0hidden");   // bytes past the NUL are not shown
    alias.editor[2] = 'x';
    records.push_back(alias);
    records.push_back(MakeRecord(70000, "Same id", "x"));
    ChartHeader high = MakeRecord(std::numeric_limits<std::int32_t>::max(), "", "");
    high.genre = 3;
    records.push_back(high);
    return records;
}

class ShownCellsTest : public ::testing::Test {
protected:
    void ShowAwkward()
    {
        // Entries of songs, of ids no song has, repeated ids (the first is shown); fewer dates than songs.
        ShowCatalogue(view, AwkwardRecords(), { { 70000, 1, 2, 3 }, { 70000, 9, 9, 9 }, { 5, 1, 1, 1 }, { -7, 0, 0, 0 } },
                      { { -7, -2147483647 - 1, 2147483647, 0 }, { 99, 5, 5, 5 }, { 1, 100, 10, 0 } },
                      { MakeDate(1, "2001-01-01"), MakeDate(-7, std::string(23, '9')) });
    }

    // What the fill writes in each cell, made the way the fill makes it.
    std::vector<std::vector<std::string>> FilledTexts(columns::Layout layout) const
    {
        const CSongCatalogue& catalogue = view.Catalogue();
        const columns::SideIndex index(catalogue);
        std::vector<std::vector<std::string>> rows;
        for (std::size_t i = 0; i < catalogue.Records().size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            std::vector<std::string> texts;
            for (const columns::Column& column : columns::kTable)
                texts.push_back(columns::TextOf(column, catalogue, index, i, { layout, row, view.TodayText() }));
            rows.push_back(std::move(texts));
        }
        return rows;
    }

    std::vector<std::vector<std::string>> DataTexts() const
    {
        std::vector<std::vector<std::string>> rows = GridTexts(grid);
        rows.erase(rows.begin());
        return rows;
    }

    void KeepEveryRowsCells()
    {
        for (int r = 1; r < grid.GetRows(); ++r)
            TestAccess::Grid(view).KeepRowCells(r);
    }

    FakeShell shell;
    CTrakdexView view { shell };
    const CGridCtrl& grid = view.Grid();
};

TEST_F(ShownCellsTest, CellsReadForPaintingAreWhatTheFillWritesInBothLayouts)
{
    for (const columns::Layout layout : { columns::Layout::Catalogue, columns::Layout::Price }) {
        SCOPED_TRACE(layout == columns::Layout::Catalogue ? "catalogue" : "price");
        ShowAwkward();
        if (layout == columns::Layout::Price)
            view.FillPriceGrid();
        ASSERT_TRUE(grid.IsRowFromSource(1));
        const auto filled = FilledTexts(layout);
        EXPECT_EQ(DataTexts(), filled);
        for (const columns::Column& column : columns::kTable) {
            EXPECT_EQ(grid.GetCellFormat(2, column.id), column.format) << column.id;
            EXPECT_EQ(grid.GetCellState(2, column.id), column.ReadOnly(layout) ? CGridCtrl::CellReadOnly : 0u) << column.id;
            EXPECT_EQ(grid.CanEditCell(2, column.id), !column.ReadOnly(layout)) << column.id;
        }
        // Cells of their own, made from the catalogue, hold the same.
        KeepEveryRowsCells();
        EXPECT_FALSE(grid.IsRowFromSource(1));
        EXPECT_EQ(DataTexts(), filled);
        EXPECT_EQ(grid.GetCellFormat(2, ColTitle), columns::kTable[ColTitle].format);
    }
}

TEST_F(ShownCellsTest, ColumnsFitAsIfEveryCellWereMeasured)
{
    // The awkward records alone, and spread over a list that the search of the widest texts takes in
    // several parts (each part's least and greatest values, and genres, are brought together).
    std::vector<ChartHeader> spread;
    const std::vector<ChartHeader> awkward = AwkwardRecords();
    for (std::size_t i = 0; i < 2 * CatalogueCells::kRowsAPart + 3; ++i) {
        ChartHeader plain = MakeRecord(static_cast<std::int32_t>(i % 1000), "t", "a");
        plain.ver = plain.bpm = plain.qntVer = 1.5f;
        spread.push_back(plain);
    }
    for (std::size_t k = 0; k < awkward.size(); ++k)
        spread[k * (spread.size() - 1) / (awkward.size() - 1)] = awkward[k];   // the first and last rows among them
    spread[CatalogueCells::kRowsAPart].genre = 5;   // the widest genre's name, in one part alone
    for (const auto& records : { awkward, spread }) {
        SCOPED_TRACE(records.size());
        ShowCatalogue(view, records, { { 70000, 1, 2, 3 }, { -7, -5, 0, 0 } }, { { 1, 100, 10, 0 } },
                      { MakeDate(1, "2001-01-01"), MakeDate(-7, std::string(23, '9')) });
        std::vector<int> fitted;
        for (int c = 0; c < grid.GetColumns(); ++c)
            fitted.push_back(grid.GetColumnPixels(c));
        KeepEveryRowsCells();
        TestAccess::Grid(view).FitColumnWidths();
        for (int c = 0; c < grid.GetColumns(); ++c)
            EXPECT_EQ(grid.GetColumnPixels(c), fitted[static_cast<std::size_t>(c)]) << "column " << c;
    }
}

TEST_F(ShownCellsTest, AnEditedCellKeepsItsTextThroughSortsAndTheOtherRowsFollowTheirSongs)
{
    ShowAwkward();
    const auto opened = FilledTexts(columns::Layout::Catalogue);
    Type(view, 4, ColTitle, "Zzz typed");   // record 3
    for (const auto& [column, ascending] : std::vector<std::pair<int, bool>> { { ColTitle, true }, { ColId, false }, { ColWonPrice, true } }) {
        SCOPED_TRACE(column);
        ASSERT_TRUE(view.SortByColumn(column, ascending));
        for (int r = 1; r < grid.GetRows(); ++r) {
            std::vector<std::string> expected = opened[static_cast<std::size_t>(view.RecordOfRow(r))];
            expected[layout::ColRow] = std::to_string(r);   // the row numbers stay in place
            if (view.RecordOfRow(r) == 3)
                expected[ColTitle] = "Zzz typed";
            EXPECT_EQ(RowTexts(grid, r), expected) << "row " << r;
        }
    }
    EXPECT_EQ(view.FileOrder(), Outcome::Done);
    view.Undo();
    EXPECT_EQ(DataTexts(), opened);
}

// Two songs share id 5: the earlier one has a typed mark, the later one shows the shared entry as it was.
// Apply and save write the earlier row's values into entries the later row finds first; the later row
// still shows, and writes, what it showed, whether it shows all its cells from the catalogue or had a
// cell of its own typed (its other cells then keep what they showed when the catalogue changes).
TEST_F(ShownCellsTest, RowsSharingAnIdKeepWhatTheyShowedThroughApplyAndSave)
{
    for (const bool laterTyped : { false, true }) {
        SCOPED_TRACE(laterTyped ? "the later row has a typed title" : "the later row is as opened");
        TempWorkDir dir;
        ShowCatalogue(view, { MakeRecord(5, "First"), MakeRecord(5, "Second"), MakeRecord(6, "Other") }, { { 5, 1, 0, 0 } }, {},
                      { MakeDate(5, "2001-01-01"), MakeDate(5, "2001-01-02"), MakeDate(6, "2001-01-03") });
        if (laterTyped)
            Type(view, 2, ColTitle, "Second typed");
        Type(view, 1, ColNewMark, "9");
        const auto shown = DataTexts();
        ASSERT_EQ(shown[1][ColNewMark], "1");

        ASSERT_EQ(view.OnFileSave(), Outcome::Done);
        EXPECT_EQ(DataTexts(), shown);
        const std::string saved = ReadFileBytes(dir / "Trakdex.dat");
        ASSERT_EQ(view.OnFileSave(), Outcome::Done);
        EXPECT_EQ(ReadFileBytes(dir / "Trakdex.dat"), saved);
        EXPECT_TRUE(SameBytes(view.Catalogue().NewSongs(), std::vector<NewSongEntry> { { 5, 9, 0, 0 }, { 5, 1, 0, 0 } }));

        view.OnApplyEdits();
        EXPECT_EQ(RowTexts(grid, 2)[ColNewMark], "1");
        EXPECT_EQ(RowTexts(grid, 2)[ColLatestMark], "0");
        EXPECT_EQ(RowTexts(grid, 2)[ColTitle], laterTyped ? "Second typed" : "Second");
    }
}

// A row with a typed cell shows its other cells from its song; removing songs before it renumbers the
// records, and the row goes on showing its own song, typed cell and all, and so after undo and redo.
TEST_F(ShownCellsTest, ATypedRowShowsItsSongWhenSongsBeforeItAreRemoved)
{
    ShowAwkward();
    const auto opened = FilledTexts(columns::Layout::Catalogue);
    Type(view, 4, ColTitle, "typed");   // record 3
    auto typed = opened[3];
    typed[ColTitle] = "typed";
    const auto before = DataTexts();
    TestAccess::Grid(view).SelectRows(1, 2);
    ASSERT_EQ(view.OnRemoveSongs(), Outcome::Done);
    typed[layout::ColRow] = "2";
    EXPECT_EQ(RowTexts(grid, 2), typed);
    view.Undo();
    EXPECT_EQ(DataTexts(), before);
    view.Redo();
    EXPECT_EQ(RowTexts(grid, 2), typed);
}

// A price merge changes the prices of rows nobody typed in; undo puts back what they showed.
TEST_F(ShownCellsTest, UndoOfAPriceMergePutsBackEveryCell)
{
    TempWorkDir dir;
    WriteFileBytes(dir / "songs.dat", ListFileImage({ MakeRecord(7, "Seven"), MakeRecord(9, "Nine") }, {}, { { 7, 100, 5, 0 } },
                                                    { MakeDate(7, "2005-05-05"), MakeDate(9, "2005-05-09") }));
    WriteFileBytes(dir / "merge.dat", ListFileImage({}, {}, { { 7, 300, 3, 3 }, { 9, 1, 1, 1 } }, {}, false));
    ASSERT_EQ(view.OpenListFile(dir / "songs.dat"), Outcome::Done);
    const ViewSnapshot opened = SnapshotOf(view);
    shell.openAnswers = { dir / "merge.dat" };
    ASSERT_EQ(view.OnOpenPriceFile(), Outcome::Done);
    ASSERT_EQ(RowTexts(grid, 1)[ColWonPrice], "300");
    const ViewSnapshot merged = SnapshotOf(view);
    view.Undo();
    EXPECT_EQ(SnapshotOf(view), opened);
    view.Redo();
    EXPECT_EQ(SnapshotOf(view), merged);
}

} // namespace

namespace {

// The import asks a row shown from the catalogue which fields of a line read as its cells, told from the
// stored values: on awkward records, in both layouts, a line of the cells' own texts reads as all of them
// but the columns made from others, and any other row's line as exactly those its texts read as.
TEST_F(ShownCellsTest, FieldsShownAreThoseThatReadAsTheCellsTexts)
{
    ShowAwkward();
    for (const columns::Layout layout : { columns::Layout::Catalogue, columns::Layout::Price }) {
        SCOPED_TRACE(layout == columns::Layout::Catalogue ? "catalogue" : "price");
        CatalogueCells cells(view.Catalogue());
        cells.Show(layout, "2006-03-07");
        const int rows = static_cast<int>(view.Catalogue().Records().size());
        const auto textsOf = [&](int row) {
            std::vector<std::string> texts;
            std::string scratch;
            for (int c = 0; c < layout::kColumnCount; ++c)
                texts.emplace_back(cells.Text(row - 1, row, c, scratch));
            return texts;
        };
        for (int row = 1; row <= rows; ++row) {
            const std::vector<std::string> texts = textsOf(row);
            for (int other = 1; other <= rows; ++other) {
                std::vector<std::string> utf8;
                for (const std::string& text : textsOf(other))
                    utf8.push_back(codepage::ToUtf8(text));
                const std::vector<std::string_view> fields(utf8.begin(), utf8.end());
                const auto shown = cells.FieldsShown(row - 1, row, fields);
                for (const columns::Column& column : columns::kTable) {
                    const bool reads = codepage::ReadsAs(texts[column.id], fields[column.id]);
                    const bool derived = column.stored.home == columns::Home::Derived;
                    EXPECT_EQ(shown[column.id], !derived && reads) << "row " << row << " against " << other << ", column " << column.id;
                    EXPECT_TRUE(derived || other != row || shown[column.id]) << "row " << row << ", column " << column.id;
                }
            }
        }
        EXPECT_TRUE(cells.FieldsShown(rows, 1, std::vector<std::string_view>(layout::kColumnCount)).none());   // no such record
    }
}

} // namespace
