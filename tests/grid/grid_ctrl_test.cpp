#include "grid/grid_ctrl.h"

#include "test_access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Blocks in failure messages.
void PrintTo(const CellBlock& block, std::ostream* out)
{
    *out << "{ row " << block.row << ", column " << block.column << ", " << block.rows << " x " << block.columns << " }";
}

namespace {

// A grid of rows x columns whose cell (r, c) reads "r,c" and whose rows carry item value 100 + r.
void Fill(CGridCtrl& grid, int rows, int columns, int fixedRows = 1, int fixedColumns = 1)
{
    ASSERT_TRUE(grid.SetRows(rows));
    ASSERT_TRUE(grid.SetColumns(columns));
    ASSERT_TRUE(grid.SetFixedRows(fixedRows));
    ASSERT_TRUE(grid.SetFixedColumns(fixedColumns));
    for (int r = 0; r < rows; ++r) {
        grid.SetItemData(r, 100 + r);
        for (int c = 0; c < columns; ++c)
            TestAccess::SetCellText(grid, r, c, std::to_string(r) + "," + std::to_string(c));
    }
}

// A grid ready for header sorts: one header row, one column of keys, a second column naming the row.
void FillKeys(CGridCtrl& grid, const std::vector<std::string>& keys)
{
    Fill(grid, static_cast<int>(keys.size()) + 1, 2, 1, 0);
    for (size_t i = 0; i < keys.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        TestAccess::SetCellText(grid, row, 0, keys[i]);
        TestAccess::SetCellText(grid, row, 1, "row" + std::to_string(row));
    }
    grid.AllowHeaderSort(true);
}

std::vector<std::string> Column(const CGridCtrl& grid, int column)
{
    std::vector<std::string> texts;
    for (int r = grid.GetFixedRows(); r < grid.GetRows(); ++r)
        texts.push_back(grid.GetCellText(r, column));
    return texts;
}

TEST(GridCtrl, StartsEmptyWithTheDocumentedSettings)
{
    CGridCtrl grid;
    EXPECT_EQ(grid.GetRows(), 0);
    EXPECT_EQ(grid.GetColumns(), 0);
    EXPECT_EQ(grid.GetFixedRows(), 0);
    EXPECT_EQ(grid.GetFixedColumns(), 0);
    EXPECT_TRUE(grid.IsEditingAllowed());
    EXPECT_FALSE(grid.IsDragDropAllowed());
    EXPECT_TRUE(grid.IsRowSelectMode());
    EXPECT_FALSE(grid.IsSingleRowSelect());
    EXPECT_FALSE(grid.IsHeaderSortAllowed());
    EXPECT_TRUE(grid.IsColumnSizingAllowed());
    EXPECT_TRUE(grid.IsRowSizingAllowed());
    EXPECT_FALSE(grid.HasCellBackground());
    EXPECT_EQ(grid.GetSortColumn(), -1);
    EXPECT_EQ(grid.GetFocusRow(), -1);
    EXPECT_TRUE(grid.ColumnGroups().empty());

    grid.SetCellBackground(0x00E0FFFF);
    EXPECT_TRUE(grid.HasCellBackground());
    EXPECT_EQ(grid.GetCellBackground(), 0x00E0FFFFu);
}

TEST(GridCtrl, OutOfRangeSettersChangeNothingAndGettersGiveEmpty)
{
    CGridCtrl grid;
    Fill(grid, 3, 4);
    grid.SetCellState(1, 1, CGridCtrl::CellReadOnly);
    grid.SetCellFormat(1, 1, CGridCtrl::FormatRight);
    const std::uint64_t revision = grid.Revision();

    const std::pair<int, int> outside[] = {{-1, 0}, {3, 0}, {0, -1}, {0, 4}, {-1, -1}, {3, 4}, {1000000, 2}};
    for (auto [r, c] : outside) {
        SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
        EXPECT_FALSE(TestAccess::SetCellText(grid, r, c, "x"));
        EXPECT_FALSE(grid.SetCellState(r, c, 1));
        EXPECT_FALSE(grid.SetCellFormat(r, c, 1));
        EXPECT_EQ(grid.GetCellText(r, c), "");
        EXPECT_EQ(grid.CellText(r, c), "");
        EXPECT_EQ(grid.GetCellState(r, c), 0u);
        EXPECT_EQ(grid.GetCellFormat(r, c), 0u);
        EXPECT_FALSE(grid.CanEditCell(r, c));
        EXPECT_FALSE(TestAccess::EditCell(grid, r, c, "x"));
    }
    for (int r : {-1, 3}) {
        EXPECT_FALSE(grid.SetRowPixels(r, 10));
        EXPECT_EQ(grid.GetRowPixels(r), -1);
        EXPECT_FALSE(grid.SetItemData(r, 7));
        EXPECT_EQ(grid.GetItemData(r), 0);
    }
    for (int c : {-1, 4}) {
        EXPECT_FALSE(grid.SetColumnPixels(c, 10));
        EXPECT_EQ(grid.GetColumnPixels(c), -1);
    }
    EXPECT_FALSE(grid.SetRowPixels(0, -1));
    EXPECT_FALSE(grid.SetColumnPixels(0, -1));
    EXPECT_FALSE(grid.SetRows(-1));
    EXPECT_FALSE(grid.SetColumns(-1));
    EXPECT_FALSE(grid.SetFixedRows(-1));
    EXPECT_FALSE(grid.SetFixedRows(4));
    EXPECT_FALSE(grid.SetFixedColumns(-1));
    EXPECT_FALSE(grid.SetFixedColumns(5));

    EXPECT_EQ(grid.Revision(), revision);   // nothing changed
    EXPECT_EQ(grid.GetRows(), 3);
    EXPECT_EQ(grid.GetColumns(), 4);
    EXPECT_EQ(grid.GetFixedRows(), 1);
    EXPECT_EQ(grid.GetFixedColumns(), 1);
    EXPECT_EQ(grid.GetRowPixels(0), 28);
    EXPECT_EQ(grid.GetCellText(2, 3), "2,3");
    EXPECT_EQ(grid.GetCellState(1, 1), CGridCtrl::CellReadOnly);
    EXPECT_EQ(grid.GetCellFormat(1, 1), 38u);
    EXPECT_TRUE(grid.SetRowPixels(0, 0));   // zero is a height
    EXPECT_TRUE(grid.SetFixedRows(3));      // every row fixed
}

TEST(GridCtrl, CellTextsAreKeptByteForByte)
{
    CGridCtrl grid;
    Fill(grid, 2, 2, 0, 0);
    const std::string bytes("\xB0\xA1 \0 end\xFF", 9);
    ASSERT_TRUE(TestAccess::SetCellText(grid, 1, 1, bytes));
    EXPECT_EQ(grid.GetCellText(1, 1), bytes);
    EXPECT_EQ(grid.CellText(1, 1).size(), 9u);
}

TEST(GridCtrl, ResizingKeepsCellsAndNewOnesStartEmpty)
{
    CGridCtrl grid;
    Fill(grid, 4, 4, 2, 2);
    grid.SetCellState(1, 1, CGridCtrl::CellReadOnly);
    grid.SetRowPixels(1, 50);

    ASSERT_TRUE(grid.SetRows(2));
    ASSERT_TRUE(grid.SetColumns(1));
    EXPECT_EQ(grid.GetFixedRows(), 2);
    EXPECT_EQ(grid.GetFixedColumns(), 1);   // lowered with the column count
    ASSERT_TRUE(grid.SetRows(5));
    ASSERT_TRUE(grid.SetColumns(3));

    EXPECT_EQ(grid.GetCellText(0, 0), "0,0");
    EXPECT_EQ(grid.GetCellText(1, 0), "1,0");
    EXPECT_EQ(grid.GetItemData(1), 101);
    EXPECT_EQ(grid.GetRowPixels(1), 50);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (c == 0 && r < 2)
                continue;
            EXPECT_EQ(grid.GetCellText(r, c), "") << r << "," << c;   // cut away, then grown back: empty
            EXPECT_EQ(grid.GetCellState(r, c), 0u) << r << "," << c;
        }
    }
    for (int r = 2; r < 5; ++r) {
        EXPECT_EQ(grid.GetItemData(r), 0);
        EXPECT_EQ(grid.GetRowPixels(r), 28);
    }
}

// Texts of every size are stored compactly; replacing, sorting and reshaping must never mix them up.
// The model is a plain table kept beside the grid and compared after every step.
TEST(GridCtrl, CellTextsSurviveReplacementSortsAndReshaping)
{
    CGridCtrl grid;
    const int rows = 40, columns = 5;
    std::vector<std::vector<std::string>> model(rows, std::vector<std::string>(columns));
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(grid.GetRows(), static_cast<int>(model.size()));
        for (int r = 0; r < grid.GetRows(); ++r)
            for (int c = 0; c < grid.GetColumns(); ++c)
                ASSERT_EQ(grid.CellText(r, c), model[r][c]) << r << "," << c;
    };
    auto set = [&](int r, int c, std::string text) {
        ASSERT_TRUE(TestAccess::SetCellText(grid, r, c, text));
        model[r][c] = std::move(text);
    };
    Fill(grid, rows, columns, 1, 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            model[r][c] = std::to_string(r) + "," + std::to_string(c);

    // Sizes around the limits of the layout: empty, short, 65,534 / 65,535 / 65,536 bytes, a text
    // longer than a text block, each replaced by longer and shorter ones.
    const std::size_t sizes[] = { 0, 1, 15, 16, 300, 65534, 65535, 65536, (std::size_t(5) << 20) + 3, 7, 0, 65535, 2 };
    for (std::size_t i = 0; i < std::size(sizes); ++i)
        set(1 + static_cast<int>(i % 3), 1, std::string(sizes[i], static_cast<char>('a' + i)));
    check("sizes");
    EXPECT_NE(grid.CellText(1, 1).data(), nullptr);   // an empty cell's text is still safe to copy from

    // A text taken from the grid itself, also from the same cell.
    set(5, 2, std::string(grid.CellText(5, 2).substr(1)));
    ASSERT_TRUE(TestAccess::SetCellText(grid, 6, 2, grid.CellText(6, 2).substr(0, 2)));
    model[6][2] = model[6][2].substr(0, 2);
    ASSERT_TRUE(TestAccess::SetCellText(grid, 7, 3, grid.CellText(8, 3)));
    model[7][3] = model[8][3];
    check("own texts");

    // One text kept for many cells (a fill): a shorter text written into one of them, which could take
    // the text's place, leaves the others as they were; so do longer and empty ones.
    set(1, 2, "filled by one text");
    for (int r = 2; r < rows; ++r) {
        TestAccess::ShareText(grid, r, 2, r - 1, 2);
        model[r][2] = model[1][2];
    }
    check("shared");
    set(3, 2, "XY");
    set(1, 2, "a text longer than the one the fill shared");
    set(7, 2, "");
    check("one of the shared changed");

    // Many replacements by longer texts leave dead bytes behind; reshaping drops them.
    for (int round = 0; round < 30; ++round)
        for (int r = 1; r < rows; ++r)
            set(r, 4, std::string(static_cast<std::size_t>(200 + round * 10), static_cast<char>('A' + round % 26)));
    check("replaced");

    grid.AllowHeaderSort(true);
    ASSERT_TRUE(grid.OnHeaderClick(0, 0));
    ASSERT_TRUE(grid.OnHeaderClick(0, 0));   // descending: the rows move
    std::stable_sort(model.begin() + 1, model.end(), [](const auto& a, const auto& b) { return b[0] < a[0]; });
    check("sorted");

    ASSERT_TRUE(grid.SetRows(30));
    model.resize(30);
    check("fewer rows");
    ASSERT_TRUE(grid.SetColumns(3));
    for (auto& row : model)
        row.resize(3);
    check("fewer columns");
    ASSERT_TRUE(grid.SetRows(33));
    ASSERT_TRUE(grid.SetColumns(4));
    model.resize(33, std::vector<std::string>(4));
    for (auto& row : model)
        row.resize(4);
    check("grown again");
    for (int r = 0; r < 33; ++r)
        set(r, 3, "x" + std::to_string(r));
    check("new cells written");
}

// States and formats are the caller's values, any number of different ones.
TEST(GridCtrl, CellStatesAndFormatsKeepAnyValues)
{
    CGridCtrl grid;
    Fill(grid, 300, 200, 0, 0);
    auto state = [](int r, int c, int round) { return static_cast<unsigned>((r * 200 + c) * 7 + round); };
    for (int round = 0; round < 2; ++round) {   // 60,000 distinct pairs a round, more than a cell can index at once
        for (int r = 0; r < 300; ++r)
            for (int c = 0; c < 200; ++c) {
                ASSERT_TRUE(grid.SetCellState(r, c, state(r, c, round)));
                ASSERT_TRUE(grid.SetCellFormat(r, c, state(r, c, round) ^ 0xFFFF0000u));
            }
    }
    // Text and format at once keep the state, as the two setters one after the other do.
    ASSERT_TRUE(TestAccess::SetCellTextAndFormat(grid, 4, 5, "both", CGridCtrl::FormatRight));
    EXPECT_EQ(grid.GetCellText(4, 5), "both");
    EXPECT_EQ(grid.GetCellFormat(4, 5), CGridCtrl::FormatRight);
    EXPECT_EQ(grid.GetCellState(4, 5), state(4, 5, 1));
    EXPECT_FALSE(TestAccess::SetCellTextAndFormat(grid, 300, 0, "x", 1));
    ASSERT_TRUE(grid.SetCellFormat(4, 5, state(4, 5, 1) ^ 0xFFFF0000u));
    ASSERT_TRUE(TestAccess::SetCellText(grid, 4, 5, "4,5"));
    for (int r = 0; r < 300; r += 7)
        for (int c = 0; c < 200; c += 3) {
            EXPECT_EQ(grid.GetCellState(r, c), state(r, c, 1));
            EXPECT_EQ(grid.GetCellFormat(r, c), state(r, c, 1) ^ 0xFFFF0000u);
            EXPECT_EQ(grid.GetCellText(r, c), std::to_string(r) + "," + std::to_string(c));
        }
}

TEST(GridCtrl, ClearGridRemovesEverythingButSettings)
{
    CGridCtrl grid;
    Fill(grid, 3, 3);
    const int cols[] = {1, 2};
    grid.AddColumnGroup(cols, 2, "G");
    grid.SetRowPixels(0, 60);
    grid.AllowHeaderSort(true);
    grid.OnHeaderClick(0, 1);

    grid.ClearGrid();
    EXPECT_EQ(grid.GetRows(), 0);
    EXPECT_EQ(grid.GetColumns(), 0);
    EXPECT_EQ(grid.GetFixedRows(), 0);
    EXPECT_EQ(grid.GetFixedColumns(), 0);
    EXPECT_TRUE(grid.ColumnGroups().empty());
    EXPECT_EQ(grid.GetSortColumn(), -1);
    EXPECT_TRUE(grid.IsHeaderSortAllowed());

    grid.SetRows(2);
    grid.SetColumns(2);
    EXPECT_EQ(grid.GetCellText(0, 0), "");
    EXPECT_EQ(grid.GetRowPixels(0), 28);   // the default again, not the old header height
    std::string title = "untouched";
    int first = -5, last = -5;
    EXPECT_FALSE(grid.FindColumnGroup(1, title, first, last));
}

TEST(GridCtrl, FocusAndSelectionStayInsideTheGrid)
{
    CGridCtrl grid;
    Fill(grid, 6, 3);
    auto selected = [&grid] {
        std::vector<int> rows;
        for (int r = -1; r <= grid.GetRows(); ++r)
            if (grid.IsRowSelected(r))
                rows.push_back(r);
        return rows;
    };

    grid.SetFocusCell(4, 2);
    EXPECT_EQ(grid.GetFocusRow(), 4);
    EXPECT_EQ(grid.GetFocusColumn(), 2);
    grid.SelectRows(5, 2);   // either order
    EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4, 5}));
    grid.SelectRows(1, 1);   // replaces
    EXPECT_EQ(selected(), (std::vector<int>{1}));
    grid.SelectRows(4, 99);  // clipped to the rows there are
    EXPECT_EQ(selected(), (std::vector<int>{4, 5}));

    grid.SetRows(5);         // the selection and focus shrink with the grid
    EXPECT_EQ(selected(), (std::vector<int>{4}));
    EXPECT_EQ(grid.GetFocusRow(), 4);
    grid.SetRows(4);
    EXPECT_EQ(selected(), (std::vector<int>{}));
    EXPECT_EQ(grid.GetFocusRow(), -1);
    grid.SetRows(6);
    EXPECT_EQ(selected(), (std::vector<int>{}));   // regrown rows are not selected again

    // Separate rows: added ranges merge where they meet, a row taken out splits its range.
    grid.SelectRows(1, 1);
    grid.AddRowsToSelection(3, 3);
    EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
    grid.AddRowsToSelection(2, 2);
    grid.AddRowsToSelection(5, 4);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(grid.SelectedRows(), selected());
    grid.DeselectRow(3);
    grid.DeselectRow(5);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 4}));
    grid.SetRows(4);         // rows cut off leave the selection
    EXPECT_EQ(selected(), (std::vector<int>{1, 2}));
    grid.SetRows(6);

    grid.SelectSingleRow(true);
    grid.SelectRows(1, 3);
    EXPECT_EQ(selected(), (std::vector<int>{3}));
    grid.AddRowsToSelection(4, 5);   // one row only, still
    EXPECT_EQ(selected(), (std::vector<int>{5}));
    grid.ClearSelection();
    EXPECT_EQ(selected(), (std::vector<int>{}));
    grid.SetFocusCell(1, 3);   // outside: no focus
    EXPECT_EQ(grid.GetFocusRow(), -1);
}

// ---- Blocks of cells

TEST(GridBlock, SelectsTheRectangleBetweenAnchorAndFocusClippedToTheDataCells)
{
    struct Case {
        const char* name;
        int anchorRow, anchorColumn, row, column;
        CellBlock block;
        int focusRow, focusColumn;
    };
    // A 6 x 5 grid with one fixed row and one fixed column: data rows 1..5, data columns 1..4.
    const std::vector<Case> cases = {
        { "one cell, the click", 2, 3, 2, 3, { 2, 3, 1, 1 }, 2, 3 },
        { "down and right", 1, 1, 3, 2, { 1, 1, 3, 2 }, 3, 2 },
        { "up and left of the anchor", 4, 4, 2, 2, { 2, 2, 3, 3 }, 2, 2 },
        { "the header row and number column are not data", 0, 0, 2, 2, { 1, 1, 2, 2 }, 2, 2 },
        { "past the grid", 3, 2, 99, 99, { 3, 2, 3, 3 }, 5, 4 },
        { "no anchor (-1)", -1, -1, 1, 1, { 1, 1, 1, 1 }, 1, 1 },
        { "the farthest ints", INT_MIN, INT_MIN, INT_MAX, INT_MAX, { 1, 1, 5, 4 }, 5, 4 },
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        CGridCtrl grid;
        Fill(grid, 6, 5);
        grid.SelectRows(1, 2);
        grid.SelectBlock(t.anchorRow, t.anchorColumn, t.row, t.column);
        EXPECT_EQ(grid.SelectedBlock(), std::optional<CellBlock>(t.block));
        EXPECT_EQ(grid.GetFocusRow(), t.focusRow);
        EXPECT_EQ(grid.GetFocusColumn(), t.focusColumn);
        EXPECT_TRUE(grid.SelectedRows().empty());   // the block replaces the rows
        for (int r = 0; r < grid.GetRows(); ++r)
            for (int c = 0; c < grid.GetColumns(); ++c)
                EXPECT_EQ(grid.IsCellSelected(r, c), t.block.Contains(r, c)) << r << "," << c;
    }
}

TEST(GridBlock, ShiftExtendsFromTheAnchorWhereverTheFocusCameFrom)
{
    CGridCtrl grid;
    Fill(grid, 8, 5);
    // A focus set from outside (find, undo, the view's focus) anchors the next block.
    grid.SetFocusCell(3, 2);
    EXPECT_EQ(grid.GetAnchorRow(), 3);
    EXPECT_EQ(grid.GetAnchorColumn(), 2);
    grid.SelectBlock(grid.GetAnchorRow(), grid.GetAnchorColumn(), 5, 4);
    grid.SelectBlock(grid.GetAnchorRow(), grid.GetAnchorColumn(), 2, 1);   // the anchor stays put
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 2, 1, 2, 2 }));
    // Moving the focus keeps the block; a new anchor starts where the focus went.
    grid.SetFocusCell(6, 3);
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 2, 1, 2, 2 }));
    grid.SelectBlock(grid.GetAnchorRow(), grid.GetAnchorColumn(), 7, 3);
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 6, 3, 2, 1 }));
    // Shift with the row-select moves extends the anchor's rows, and keeps its column for the next block.
    grid.MoveFocus(4, 1, true);
    EXPECT_EQ(grid.SelectedRows(), (std::vector<int> { 4, 5, 6 }));
    EXPECT_EQ(grid.GetAnchorColumn(), 3);
}

TEST(GridBlock, WholeRowsAreABlockOnlyAsOneRunOfRows)
{
    CGridCtrl grid;
    Fill(grid, 8, 5);
    EXPECT_EQ(grid.SelectedBlock(), std::nullopt);   // nothing selected
    grid.SetFocusCell(2, 2);
    EXPECT_EQ(grid.SelectedBlock(), std::nullopt);   // a focus alone selects nothing
    grid.SelectRows(2, 4);
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 2, 1, 3, 4 }));   // the columns after the fixed one
    EXPECT_TRUE(grid.IsCellSelected(3, 0));
    grid.AddRowsToSelection(6, 6);
    EXPECT_EQ(grid.SelectedBlock(), std::nullopt);   // separate rows make no rectangle
    grid.SelectRows(0, 1);
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 1, 1, 1, 4 }));   // the header row is not data
    grid.SelectRows(0, 0);
    EXPECT_EQ(grid.SelectedBlock(), std::nullopt);

    // Rows added to a block replace it (Ctrl with a click adds rows); a cleared selection has neither.
    grid.SelectBlock(2, 2, 3, 3);
    grid.AddRowsToSelection(6, 6);
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 6, 1, 1, 4 }));
    grid.SelectBlock(2, 2, 3, 3);
    grid.ClearSelection();
    EXPECT_EQ(grid.SelectedBlock(), std::nullopt);
    EXPECT_FALSE(grid.IsCellSelected(2, 2));
}

TEST(GridBlock, SelectAllAndSelectColumnTakeEveryDataCell)
{
    CGridCtrl grid;
    Fill(grid, 6, 5);
    grid.SelectAllCells();   // no focus yet: the first data cell takes it
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 1, 1, 5, 4 }));
    EXPECT_EQ(grid.GetFocusRow(), 1);
    EXPECT_EQ(grid.GetFocusColumn(), 1);
    grid.SetFocusCell(4, 3);
    grid.SelectAllCells();   // the focus stays where it was
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 1, 1, 5, 4 }));
    EXPECT_EQ(grid.GetFocusRow(), 4);
    EXPECT_EQ(grid.GetFocusColumn(), 3);

    grid.SelectColumn(2);   // the focus moves into the column, in its row
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 1, 2, 5, 1 }));
    EXPECT_EQ(grid.GetFocusRow(), 4);
    EXPECT_EQ(grid.GetFocusColumn(), 2);
    for (int column : { -1, 0, 5 }) {   // no data column: nothing changes
        grid.SelectColumn(column);
        EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 1, 2, 5, 1 })) << column;
    }

    // With two fixed columns in row-select mode only the first heads the rows: the second holds data
    // (its cells take edits there). Without row-select mode both head the rows.
    CGridCtrl frozen;
    Fill(frozen, 4, 5, 1, 2);
    EXPECT_EQ(frozen.GetFirstDataColumn(), 1);
    frozen.SelectAllCells();
    EXPECT_EQ(frozen.SelectedBlock(), (CellBlock { 1, 1, 3, 4 }));
    frozen.SelectRows(2, 3);
    EXPECT_EQ(frozen.SelectedBlock(), (CellBlock { 2, 1, 2, 4 }));
    frozen.SelectBlock(1, 0, 2, 1);
    EXPECT_EQ(frozen.SelectedBlock(), (CellBlock { 1, 1, 2, 1 }));
    frozen.SetRowSelectMode(false);
    EXPECT_EQ(frozen.GetFirstDataColumn(), 2);
    EXPECT_EQ(frozen.SelectedBlock(), std::nullopt);   // nothing of it is data now

    // Without data cells there is nothing to select.
    CGridCtrl headerOnly;
    Fill(headerOnly, 1, 5);
    headerOnly.SelectAllCells();
    headerOnly.SelectColumn(2);
    headerOnly.SelectBlock(0, 0, 0, 3);
    EXPECT_EQ(headerOnly.SelectedBlock(), std::nullopt);
    EXPECT_EQ(headerOnly.GetFocusRow(), -1);
}

// Rows 3, 4 and 7 of a grid of 9 (one header row) hidden, as a filter hides them.
void HideThreeRows(CGridCtrl& grid)
{
    std::vector<bool> hidden(9, false);
    hidden[0] = hidden[3] = hidden[4] = hidden[7] = true;   // the header row's entry is ignored
    grid.SetHiddenRows(hidden);
}

TEST(GridHiddenRows, AreNeverSelectedAndBlockCornersStayOnShownRows)
{
    CGridCtrl grid;
    Fill(grid, 9, 5);
    EXPECT_EQ(grid.HiddenRowCount(), 0);
    for (int r = -1; r <= 9; ++r)
        EXPECT_FALSE(grid.IsRowHidden(r)) << r;
    HideThreeRows(grid);
    EXPECT_EQ(grid.HiddenRowCount(), 3);
    std::vector<int> hiddenRows;
    for (int r = -1; r <= 9; ++r)
        if (grid.IsRowHidden(r))
            hiddenRows.push_back(r);
    EXPECT_EQ(hiddenRows, (std::vector<int> { 3, 4, 7 }));

    // Walking rows: each hidden row is stepped over.
    struct Step { int from, next, previous; };
    for (const Step& s : { Step { 0, 0, 0 }, Step { 3, 5, 2 }, Step { 4, 5, 2 }, Step { 7, 8, 6 }, Step { 9, 9, 8 }, Step { -2, 0, -1 } }) {
        EXPECT_EQ(grid.NextShownRow(s.from), s.next) << s.from;
        EXPECT_EQ(grid.PreviousShownRow(s.from), s.previous) << s.from;
    }

    // Whole rows: the hidden ones among them are not selected, and the block runs between shown rows.
    grid.SelectRows(3, 7);
    EXPECT_EQ(grid.SelectedRows(), (std::vector<int> { 5, 6 }));
    EXPECT_FALSE(grid.IsRowSelected(4));
    EXPECT_FALSE(grid.IsCellSelected(7, 2));
    EXPECT_TRUE(grid.IsCellSelected(6, 2));
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 5, 1, 2, 4 }));
    grid.SelectRows(3, 4);
    EXPECT_EQ(grid.SelectedBlock(), std::nullopt);   // only hidden rows
    EXPECT_TRUE(grid.SelectedRows().empty());

    // A block's corners move to shown rows (down first); its hidden rows are not selected.
    grid.SelectBlock(3, 1, 7, 2);
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 5, 1, 4, 2 }));
    EXPECT_EQ(grid.GetFocusRow(), 8);
    EXPECT_EQ(grid.GetAnchorRow(), 5);
    EXPECT_FALSE(grid.IsCellSelected(7, 1));
    grid.SelectAllCells();
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 1, 1, 8, 4 }));
    EXPECT_FALSE(grid.IsCellSelected(3, 1));
    grid.SelectColumn(2);
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 1, 2, 8, 1 }));

    // The last rows hidden: the corners look up; every data row hidden: nothing can be selected.
    std::vector<bool> tail(9, false);
    tail[7] = tail[8] = true;
    grid.SetHiddenRows(tail);
    grid.SelectBlock(8, 1, 8, 1);
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 6, 1, 1, 1 }));
    grid.SelectAllCells();
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 1, 1, 6, 4 }));
    grid.SetHiddenRows(std::vector<bool>(9, true));
    EXPECT_EQ(grid.HiddenRowCount(), 8);
    grid.SelectAllCells();
    EXPECT_EQ(grid.SelectedBlock(), std::nullopt);
    EXPECT_EQ(grid.NextShownRow(1), 9);
    EXPECT_EQ(grid.PreviousShownRow(8), 0);   // the header row is never hidden
    grid.ShowAllRows();
    EXPECT_EQ(grid.HiddenRowCount(), 0);
    grid.SelectAllCells();
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 1, 1, 8, 4 }));
}

TEST(GridHiddenRows, MoveWithTheirRowsAndEndWithThem)
{
    CGridCtrl grid;
    Fill(grid, 9, 5);
    grid.AllowHeaderSort(true);
    HideThreeRows(grid);   // rows "3,*", "4,*" and "7,*"
    ASSERT_TRUE(grid.SortByColumn(1, false));
    std::vector<std::string> hiddenTexts;
    for (int r = 1; r < grid.GetRows(); ++r)
        if (grid.IsRowHidden(r))
            hiddenTexts.push_back(grid.GetCellText(r, 1));
    EXPECT_EQ(hiddenTexts, (std::vector<std::string> { "7,1", "4,1", "3,1" }));

    // Rows cut off are gone with their state; rows added are shown; rows that become fixed are shown.
    ASSERT_TRUE(grid.SortByColumn(1, true));
    ASSERT_TRUE(grid.SetRows(5));
    EXPECT_EQ(grid.HiddenRowCount(), 2);
    ASSERT_TRUE(grid.SetRows(12));
    EXPECT_FALSE(grid.IsRowHidden(10));
    ASSERT_TRUE(grid.SetFixedRows(4));
    EXPECT_EQ(grid.HiddenRowCount(), 1);
    EXPECT_TRUE(grid.IsRowHidden(4));
    ASSERT_TRUE(grid.SetFixedRows(5));
    EXPECT_FALSE(grid.IsRowHidden(4));
    EXPECT_EQ(grid.HiddenRowCount(), 0);
    HideThreeRows(grid);
    grid.ClearGrid();
    EXPECT_EQ(grid.HiddenRowCount(), 0);
}

TEST(GridBlock, ShrinksWithTheGridAndClearsWithSortsAndReorders)
{
    CGridCtrl grid;
    Fill(grid, 8, 6);
    grid.SelectBlock(3, 2, 6, 4);
    grid.SetRows(6);
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 3, 2, 3, 3 }));
    grid.SetColumns(4);
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 3, 2, 3, 2 }));
    grid.SetFixedRows(4);   // rows turned into headers leave it
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 4, 2, 2, 2 }));
    grid.SetRowSelectMode(false);   // and so do columns turned into row headers
    grid.SetFixedColumns(3);
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 4, 3, 2, 1 }));
    grid.SetRowSelectMode(true);
    grid.SetRows(4);        // nothing of it left
    EXPECT_EQ(grid.SelectedBlock(), std::nullopt);
    grid.SetRows(8);
    EXPECT_EQ(grid.SelectedBlock(), std::nullopt);   // regrown rows are not selected again

    grid.SelectBlock(5, 3, 6, 3);
    grid.AllowHeaderSort(true);
    ASSERT_TRUE(grid.SortByColumn(1, false));
    EXPECT_EQ(grid.SelectedBlock(), std::nullopt);
    EXPECT_EQ(grid.GetAnchorRow(), -1);
    grid.SelectBlock(5, 3, 6, 3);
    ASSERT_TRUE(grid.ReorderRows({ 7, 6, 5, 4 }));
    EXPECT_EQ(grid.SelectedBlock(), std::nullopt);
    grid.SelectBlock(5, 3, 6, 3);
    grid.ClearGrid();
    EXPECT_EQ(grid.SelectedBlock(), std::nullopt);
}

// ---- Editing

struct EditCase {
    const char* name;
    bool editing;
    bool rowSelect;
    int row, column;
    unsigned state;
    bool editable;
};

class GridEditing : public testing::TestWithParam<EditCase> {};

TEST_P(GridEditing, OpensAnEditorOnlyWhereAUserCould)
{
    const EditCase& t = GetParam();
    CGridCtrl grid;
    Fill(grid, 3, 4, 1, 2);
    grid.AllowEditing(t.editing);
    grid.SetRowSelectMode(t.rowSelect);
    grid.SetCellState(t.row, t.column, t.state);

    EXPECT_EQ(grid.CanEditCell(t.row, t.column), t.editable);
    EXPECT_EQ(TestAccess::EditCell(grid, t.row, t.column, "typed"), t.editable);
    const std::string before = std::to_string(t.row) + "," + std::to_string(t.column);
    EXPECT_EQ(grid.GetCellText(t.row, t.column), t.editable ? "typed" : before);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridEditing, testing::Values(
    EditCase{"DataCell", true, true, 1, 2, 0, true},
    EditCase{"DataCellNoRowSelect", true, false, 2, 3, 0, true},
    EditCase{"EditingOff", false, true, 1, 2, 0, false},
    EditCase{"FixedRow", true, true, 0, 2, 0, false},
    EditCase{"FixedRowFixedColumn", true, true, 0, 0, 0, false},
    EditCase{"ReadOnly", true, true, 1, 2, CGridCtrl::CellReadOnly, false},
    EditCase{"ReadOnlyAmongOtherBits", true, true, 1, 3, CGridCtrl::CellReadOnly | 0x1 | 0x40, false},
    EditCase{"OtherStateBits", true, true, 1, 3, 0x1 | 0x40, true},
    EditCase{"FixedColumnInRowSelect", true, true, 1, 1, 0, true},
    EditCase{"FixedColumnWithoutRowSelect", true, false, 1, 1, 0, false},
    EditCase{"ReadOnlyFixedColumn", true, true, 2, 0, CGridCtrl::CellReadOnly, false}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// ---- Header sort

TEST(GridSort, OrdersBytesUnsignedAndReversesOnTheSameColumn)
{
    CGridCtrl grid;
    FillKeys(grid, {"9", "\xB0\xA1", "b", "10", "", "z", "A", "a", "1"});
    const std::vector<std::string> ascending = {"", "1", "10", "9", "A", "a", "b", "z", "\xB0\xA1"};
    const std::vector<std::string> descending(ascending.rbegin(), ascending.rend());

    ASSERT_TRUE(grid.OnHeaderClick(0, 0));
    EXPECT_EQ(Column(grid, 0), ascending);
    EXPECT_TRUE(grid.IsSortAscending());
    ASSERT_TRUE(grid.OnHeaderClick(0, 0));
    EXPECT_EQ(Column(grid, 0), descending);
    EXPECT_FALSE(grid.IsSortAscending());
    ASSERT_TRUE(grid.OnHeaderClick(0, 0));
    EXPECT_EQ(Column(grid, 0), ascending);

    // Another column starts ascending, whatever the previous direction was.
    ASSERT_TRUE(grid.OnHeaderClick(0, 0));
    ASSERT_TRUE(grid.OnHeaderClick(0, 1));
    EXPECT_EQ(grid.GetSortColumn(), 1);
    EXPECT_TRUE(grid.IsSortAscending());
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"row1", "row2", "row3", "row4", "row5", "row6", "row7", "row8", "row9"}));
    EXPECT_EQ(grid.GetCellText(0, 0), "0,0");   // the header row stays
}

TEST(GridSort, EqualKeysKeepTheirOrderInBothDirections)
{
    CGridCtrl grid;
    FillKeys(grid, {"b", "a", "b", "a", "c"});
    ASSERT_TRUE(grid.OnHeaderClick(0, 0));
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"row2", "row4", "row1", "row3", "row5"}));
    // Descending is not the ascending order read backwards: equal keys stay as they stood.
    ASSERT_TRUE(grid.OnHeaderClick(0, 0));
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"row5", "row1", "row3", "row2", "row4"}));
}

TEST(GridSort, ByValueOrdersNumbersAndPutsCellsWithoutOneLastBothWays)
{
    CGridCtrl grid;
    FillKeys(grid, {"10", "9", "", "x", "100", "-5", "9", "1.5"});
    const CGridCtrl::CellValue number = [](std::string_view text) -> std::optional<double> {
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size() && !text.empty() ? std::optional(value) : std::nullopt;
    };
    ASSERT_TRUE(grid.SortByColumn(0, true, number));
    EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"-5", "1.5", "9", "9", "10", "100", "", "x"}));
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"row6", "row8", "row2", "row7", "row1", "row5", "row3", "row4"}));
    EXPECT_EQ(grid.GetSortColumn(), 0);
    EXPECT_TRUE(grid.IsSortAscending());
    // Descending: equal values and the cells without one keep their order, and those still come last.
    ASSERT_TRUE(grid.SortByColumn(0, false, number));
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"row5", "row1", "row2", "row7", "row8", "row6", "row3", "row4"}));
    EXPECT_FALSE(grid.IsSortAscending());

    grid.ClearSortColumn();
    EXPECT_EQ(grid.GetSortColumn(), -1);
    grid.AllowHeaderSort(false);
    EXPECT_FALSE(grid.SortByColumn(0, true, number));
}

TEST(GridSort, ByValueOnAFewThousandRowsIsTheStableOrderOfTheValues)
{
    // Long lists are sorted another way than short ones: the same order, ties and all, both ways.
    std::vector<std::string> keys;
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const std::vector<std::string> special = { "-0", "0", "-1e300", "1e300", "-2.5", "2.5", "", "x", "4294967296", "-4294967296" };
    for (int i = 0; i < 5000; ++i)
        keys.push_back(i % 7 == 0 ? special[next() % special.size()] : std::to_string(static_cast<int>(next() % 2001) - 1000) + (i % 3 ? "" : ".5"));
    const CGridCtrl::CellValue number = [](std::string_view text) -> std::optional<double> {
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size() && !text.empty() ? std::optional(value) : std::nullopt;
    };
    for (bool ascending : { true, false }) {
        SCOPED_TRACE(ascending);
        CGridCtrl grid;
        FillKeys(grid, keys);
        struct Expected {
            std::optional<double> value;
            std::string row;
        };
        std::vector<Expected> expected;
        for (std::size_t i = 0; i < keys.size(); ++i)
            expected.push_back({ number(keys[i]), "row" + std::to_string(i + 1) });
        std::stable_sort(expected.begin(), expected.end(), [&](const Expected& a, const Expected& b) {
            if (!a.value || !b.value)
                return a.value && !b.value;   // cells without a value last
            return ascending ? *a.value < *b.value : *b.value < *a.value;
        });
        std::vector<std::string> rows;
        for (const Expected& e : expected)
            rows.push_back(e.row);
        ASSERT_TRUE(grid.SortByColumn(0, ascending, number));
        EXPECT_EQ(Column(grid, 1), rows);
    }
}

TEST(GridSort, RowHeaderCellsStayWhereTheyAreAndNumberTheRows)
{
    // One fixed column heads the rows; with two in row-select mode the second holds data and moves.
    for (int fixedColumns : { 1, 2 }) {
        SCOPED_TRACE(fixedColumns);
        CGridCtrl grid;
        Fill(grid, 5, 4, 1, fixedColumns);
        grid.AllowHeaderSort(true);
        grid.SetCellState(2, 0, CGridCtrl::CellReadOnly);
        ASSERT_TRUE(grid.SortByColumn(3, false));
        EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"1,0", "2,0", "3,0", "4,0"}));
        EXPECT_EQ(grid.GetCellState(2, 0), CGridCtrl::CellReadOnly);
        EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"4,1", "3,1", "2,1", "1,1"}));
        EXPECT_EQ(Column(grid, 3), (std::vector<std::string>{"4,3", "3,3", "2,3", "1,3"}));
        EXPECT_EQ(grid.GetItemData(1), 104);
        ASSERT_TRUE(grid.ReorderRows({ 2, 4, 1, 3 }));
        EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"1,0", "2,0", "3,0", "4,0"}));
        EXPECT_EQ(Column(grid, 2), (std::vector<std::string>{"3,2", "1,2", "4,2", "2,2"}));
        EXPECT_EQ(grid.GetSortColumn(), 3);   // only a sort or the caller changes it
    }
}

TEST(GridSort, WholeRowsMoveAndFocusAndSelectionClear)
{
    CGridCtrl grid;
    FillKeys(grid, {"c", "a", "b"});
    grid.SetCellState(1, 1, CGridCtrl::CellReadOnly);   // row "c"
    grid.SetCellFormat(2, 1, CGridCtrl::FormatCentred);  // row "a"
    grid.SetRowPixels(3, 44);                            // row "b"
    grid.SetFocusCell(2, 1);
    grid.SelectRows(1, 2);

    ASSERT_TRUE(grid.OnHeaderClick(0, 0));
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"row2", "row3", "row1"}));
    EXPECT_EQ(grid.GetItemData(1), 102);
    EXPECT_EQ(grid.GetItemData(2), 103);
    EXPECT_EQ(grid.GetItemData(3), 101);
    EXPECT_EQ(grid.GetCellFormat(1, 1), CGridCtrl::FormatCentred);
    EXPECT_EQ(grid.GetRowPixels(2), 44);
    EXPECT_EQ(grid.GetCellState(3, 1), CGridCtrl::CellReadOnly);
    EXPECT_EQ(grid.GetRowPixels(1), 28);
    EXPECT_EQ(grid.GetFocusRow(), -1);
    EXPECT_EQ(grid.GetFocusColumn(), -1);
    for (int r = 0; r < grid.GetRows(); ++r)
        EXPECT_FALSE(grid.IsRowSelected(r));
}

TEST(GridSort, OnlyAHeaderClickWithSortingAllowedSorts)
{
    struct Case {
        const char* name;
        bool headerSort, rowSelect;
        int row, column;
        bool sorts;
    };
    const Case cases[] = {
        {"allowed", true, true, 0, 0, true},
        {"header sort off", false, true, 0, 0, false},
        {"row select off", true, false, 0, 0, false},
        {"data row", true, true, 1, 0, false},
        {"row before grid", true, true, -1, 0, false},
        {"column past end", true, true, 0, 2, false},
        {"negative column", true, true, 0, -1, false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        CGridCtrl grid;
        FillKeys(grid, {"b", "a"});
        grid.AllowHeaderSort(t.headerSort);
        grid.SetRowSelectMode(t.rowSelect);
        grid.SetFocusCell(1, 1);
        EXPECT_EQ(grid.OnHeaderClick(t.row, t.column), t.sorts);
        EXPECT_EQ(Column(grid, 0), t.sorts ? (std::vector<std::string>{"a", "b"}) : (std::vector<std::string>{"b", "a"}));
        EXPECT_EQ(grid.GetSortColumn(), t.sorts ? 0 : -1);
        EXPECT_EQ(grid.GetFocusRow(), t.sorts ? -1 : 1);
    }
}

// ---- Column groups

TEST(GridGroups, FirstGroupListingTheColumnWinsAndEmptyGroupsAreSkipped)
{
    CGridCtrl grid;
    const int news[] = {4, 5, 6};
    const int seven[] = {7, 99};
    const int overlap[] = {6, 7, 8};
    const int backwards[] = {12, 11, 10};
    const int unchecked[] = {1000, -3};
    std::string title = "New";
    grid.AddColumnGroup(news, 3, title);
    title = "changed after adding";
    grid.AddColumnGroup(seven, 0, "Empty");   // count 0: a group with no columns
    grid.AddColumnGroup(seven, -2, "Negative");
    grid.AddColumnGroup(overlap, 3, "Overlap");
    grid.AddColumnGroup(backwards, 2, "Backwards");   // only the first two indices
    grid.AddColumnGroup(unchecked, 2, "Unchecked");
    grid.AddColumnGroup(news, 3, "New again");

    ASSERT_EQ(grid.ColumnGroups().size(), 7u);
    EXPECT_TRUE(grid.ColumnGroups()[1].groupColumns.empty());
    EXPECT_TRUE(grid.ColumnGroups()[2].groupColumns.empty());
    EXPECT_EQ(grid.ColumnGroups()[4].groupColumns, (std::vector<int>{12, 11}));

    struct Case {
        int column;
        const char* title;
        int first, last;
    };
    const Case found[] = {
        {4, "New", 4, 6}, {5, "New", 4, 6}, {6, "New", 4, 6},   // 6 is listed twice: the first group wins
        {7, "Overlap", 6, 8}, {8, "Overlap", 6, 8},            // the empty groups listing nothing are passed over
        {11, "Backwards", 12, 11}, {12, "Backwards", 12, 11},  // first and last as listed
        {1000, "Unchecked", 1000, -3}, {-3, "Unchecked", 1000, -3},
    };
    for (const Case& t : found) {
        SCOPED_TRACE(t.column);
        std::string groupTitle;
        int first = 0, last = 0;
        EXPECT_TRUE(grid.FindColumnGroup(t.column, groupTitle, first, last));
        EXPECT_EQ(groupTitle, t.title);
        EXPECT_EQ(first, t.first);
        EXPECT_EQ(last, t.last);
    }
    for (int column : {0, 3, 9, 10, 99}) {
        SCOPED_TRACE(column);
        std::string groupTitle = "keep";
        int first = -7, last = -8;
        EXPECT_FALSE(grid.FindColumnGroup(column, groupTitle, first, last));
        EXPECT_EQ(groupTitle, "keep");
        EXPECT_EQ(first, -7);
        EXPECT_EQ(last, -8);
    }
}

TEST(GridGroups, SurviveResizeSortAndEditUntilClearGrid)
{
    CGridCtrl grid;
    FillKeys(grid, {"b", "a"});
    const int cols[] = {0, 1};
    grid.AddColumnGroup(cols, 2, "Both");
    grid.SetRows(0);
    grid.SetColumns(0);
    grid.SetRows(3);
    grid.SetColumns(2);
    grid.SetFixedRows(1);
    TestAccess::SetCellText(grid, 1, 0, "z");
    grid.OnHeaderClick(0, 0);
    TestAccess::EditCell(grid, 1, 1, "edited");

    std::string title;
    int first = -1, last = -1;
    ASSERT_TRUE(grid.FindColumnGroup(1, title, first, last));
    EXPECT_EQ(title, "Both");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);

    grid.ClearGrid();
    EXPECT_FALSE(grid.FindColumnGroup(1, title, first, last));
}

// ---- Metrics and widths

// Records every measurement, answering as FixedTextMetrics would.
class CountingMetrics : public TextMetrics {
public:
    int TextWidth(const std::string& bytes, bool semibold) override
    {
        ++calls[{bytes, semibold}];
        return inner.TextWidth(bytes, semibold) + (overestimated.count(bytes) ? 9 : 0);
    }
    int ExactTextWidth(const std::string& bytes, bool semibold) override
    {
        ++exactCalls[{bytes, semibold}];
        return inner.TextWidth(bytes, semibold);
    }
    int SpaceWidth() override { return inner.SpaceWidth(); }
    int LineHeight() override { return inner.LineHeight(); }

    FixedTextMetrics inner{5, 10};
    std::set<std::string> overestimated;   // texts whose quick width is 9 pixels too wide
    std::map<std::pair<std::string, bool>, int> calls, exactCalls;
};

TEST(GridMetrics, DefaultRowHeightComesFromTheMetricsInUse)
{
    FixedTextMetrics fixed(7, 14);
    EXPECT_EQ(fixed.TextWidth("abc", false), 21);
    EXPECT_EQ(fixed.TextWidth("abc", true), 24);   // one pixel more per byte
    EXPECT_EQ(fixed.TextWidth("", true), 0);

    CGridCtrl grid;
    EXPECT_EQ(grid.GetDefaultRowHeight(), 14 + 2 * 7);
    grid.SetRows(1);
    CountingMetrics counting;   // line 10, space 5
    grid.SetTextMetrics(&counting);
    EXPECT_EQ(&grid.Metrics(), &counting);
    EXPECT_EQ(grid.GetDefaultRowHeight(), 20);
    grid.SetRows(2);
    EXPECT_EQ(grid.GetRowPixels(0), 28);   // existing rows keep their height
    EXPECT_EQ(grid.GetRowPixels(1), 20);
}

TEST(GridMetrics, FitColumnWidthsMeasuresFixedCellsSemiboldPlusFourSpaces)
{
    CGridCtrl grid;
    CountingMetrics metrics;   // 5 pixels a byte, +1 semibold, space 5
    grid.SetTextMetrics(&metrics);
    grid.SetRows(4);
    grid.SetColumns(4);
    grid.SetFixedRows(1);
    grid.SetFixedColumns(1);
    TestAccess::SetCellText(grid, 0, 1, "Head");      // fixed row: 4 * 6 = 24
    TestAccess::SetCellText(grid, 2, 1, "abcd");      // 4 * 5 = 20
    TestAccess::SetCellText(grid, 1, 0, "12345");     // fixed column: 5 * 6 = 30
    TestAccess::SetCellText(grid, 0, 2, "ab");        // fixed row: 12
    TestAccess::SetCellText(grid, 3, 2, "abc");       // 15, wider than the semibold header
    TestAccess::SetCellText(grid, 0, 0, "#");         // fixed: 6
    // column 3 stays empty
    grid.FitColumnWidths();

    EXPECT_EQ(grid.GetColumnPixels(0), 30 + 20);
    EXPECT_EQ(grid.GetColumnPixels(1), 24 + 20);
    EXPECT_EQ(grid.GetColumnPixels(2), 15 + 20);
    EXPECT_EQ(grid.GetColumnPixels(3), 0 + 20);
}

TEST(GridMetrics, FitColumnWidthsAsksForEachCharacterOnceAndMeasuresFewTextsWhole)
{
    CGridCtrl grid;
    CountingMetrics metrics;
    grid.SetTextMetrics(&metrics);
    grid.SetRows(500);
    grid.SetColumns(6);
    grid.SetFixedRows(1);
    grid.SetFixedColumns(2);
    for (int r = 0; r < 500; ++r)
        for (int c = 0; c < 6; ++c)
            TestAccess::SetCellText(grid, r, c, std::to_string((r * 7 + c) % 13));
    grid.FitColumnWidths();
    EXPECT_TRUE(metrics.calls.empty()) << "nothing is measured before a width is read";

    EXPECT_EQ(grid.GetColumnPixels(0), 2 * 6 + 20);
    EXPECT_EQ(grid.GetColumnPixels(5), 2 * 5 + 20);
    ASSERT_FALSE(metrics.calls.empty());
    for (const auto& [key, count] : metrics.calls) {
        EXPECT_EQ(key.first.size(), 1u) << "'" << key.first << "': quick widths are asked for per character";
        EXPECT_EQ(count, 1) << "'" << key.first << "' semibold=" << key.second;
    }
    EXPECT_EQ(metrics.calls.size(), 20u);   // ten digits, each in both faces
    for (const auto& [key, count] : metrics.exactCalls)
        EXPECT_EQ(count, 1) << "'" << key.first << "' measured exactly more than once";
    EXPECT_LE(metrics.exactCalls.size(), 6u * 8u);   // a few candidates per column, not every text
}

// A fit waits until a width is read, and gives the widths a fit at once would have given: whatever a fit
// reads and changes before the read (a text, the rows, the fixed rows, a user's width, the metrics) waits
// for it. A grid cleared before the read measures nothing.
TEST(GridMetrics, AFitWaitsForTheFirstReadAndGivesTheWidthsOfAFitAtOnce)
{
    CountingMetrics metrics;   // 5 pixels a byte, +1 semibold, space 5
    CountingMetrics wider;
    wider.inner = FixedTextMetrics(9, 10);
    auto grid = [&] {
        auto made = std::make_unique<CGridCtrl>();
        made->SetTextMetrics(&metrics);
        made->SetRows(3);
        made->SetColumns(3);
        made->SetFixedRows(1);
        TestAccess::SetCellText(*made, 0, 0, "ab");
        TestAccess::SetCellText(*made, 1, 1, "abcd");
        TestAccess::SetCellText(*made, 2, 2, "abc");
        return made;
    };
    const std::vector<std::function<void(CGridCtrl&)>> changes {
        [](CGridCtrl& g) { TestAccess::SetCellText(g, 2, 1, "a much longer text"); },
        [](CGridCtrl& g) { g.SetRows(1); },
        [](CGridCtrl& g) { g.SetFixedRows(2); },
        [](CGridCtrl& g) { g.SetColumns(1); },
        [](CGridCtrl& g) { g.SetUserColumnPixels(1, 200); },
        [&](CGridCtrl& g) { g.SetTextMetrics(&wider); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        std::unique_ptr<CGridCtrl> atOnce = grid(), waiting = grid();
        atOnce->FitColumnWidths();
        atOnce->GetColumnPixels(0);   // read at once: fitted now
        changes[i](*atOnce);
        waiting->FitColumnWidths();
        changes[i](*waiting);
        for (int c = 0; c < waiting->GetColumns(); ++c)
            EXPECT_EQ(waiting->GetColumnPixels(c), atOnce->GetColumnPixels(c)) << "change " << i << ", column " << c;
    }
    // (a fit after the longer text is wider: the first change matters to a fit)
    std::unique_ptr<CGridCtrl> after = grid();
    changes[0](*after);
    after->FitColumnWidths();
    EXPECT_EQ(after->GetColumnPixels(1), 18 * 5 + 20);

    std::unique_ptr<CGridCtrl> cleared = grid();
    metrics.calls.clear();
    cleared->FitColumnWidths();
    cleared->ClearGrid();
    EXPECT_TRUE(metrics.calls.empty());
}

// Quick widths only bound the exact ones from above: the exact width of the real widest text wins, and a
// text that is not measured whole is never wider than the column.
TEST(GridMetrics, FitColumnWidthsUsesExactWidthsOfTheWidestCandidates)
{
    CGridCtrl grid;
    CountingMetrics metrics;
    metrics.overestimated = { "i" };   // quick 5+9 a character, so "iii" estimates 42 > "wwww" 20; exact 15 < 20
    grid.SetTextMetrics(&metrics);
    grid.SetRows(4);
    grid.SetColumns(1);
    grid.SetFixedRows(0);
    grid.SetFixedColumns(0);
    const char* texts[] = { "iii", "wwww", "ab", "iii" };
    for (int r = 0; r < 4; ++r)
        TestAccess::SetCellText(grid, r, 0, texts[r]);
    grid.FitColumnWidths();
    EXPECT_EQ(grid.GetColumnPixels(0), 4 * 5 + 20);

    // Many distinct texts: the column is at least as wide as each one's exact width.
    grid.SetRows(40);
    int widest = 0;
    for (int r = 0; r < 40; ++r) {
        std::string text = std::string(static_cast<std::size_t>(r % 9 + 1), 'w') + std::string(static_cast<std::size_t>(r % 5), 'i');
        TestAccess::SetCellText(grid, r, 0, text);
        widest = std::max(widest, metrics.inner.TextWidth(text, false));
    }
    grid.FitColumnWidths();
    EXPECT_GE(grid.GetColumnPixels(0), widest + 20);
    EXPECT_LE(grid.GetColumnPixels(0), widest + 4 * 9 + 20);   // at most the overestimate of the i's
}

// Widths the user set: kept by FitColumnWidths, at least a few pixels, fitted again one column at a time
// (which gives the column back to its texts), forgotten all at once or with the grid.
TEST(GridMetrics, UserWidthsStayUntilFittedOrForgotten)
{
    CGridCtrl grid;
    CountingMetrics metrics;   // 5 pixels a byte, space 5
    grid.SetTextMetrics(&metrics);
    grid.SetRows(2);
    grid.SetColumns(3);
    for (int c = 0; c < 3; ++c)
        TestAccess::SetCellText(grid, 1, c, std::string(static_cast<std::size_t>(c + 1), 'x'));
    auto widths = [&] {
        return std::vector<int> { grid.GetColumnPixels(0), grid.GetColumnPixels(1), grid.GetColumnPixels(2) };
    };
    using W = std::vector<int>;
    ASSERT_TRUE(grid.SetUserColumnPixels(1, 300));
    EXPECT_TRUE(grid.SetUserColumnPixels(2, 1));   // too narrow to find again: the least a user's width is
    EXPECT_FALSE(grid.SetUserColumnPixels(3, 10));
    EXPECT_FALSE(grid.SetUserColumnPixels(-1, 10));
    EXPECT_EQ(widths(), (W { grid.GetColumnPixels(0), 300, CGridCtrl::kMinColumnPixels }));
    grid.FitColumnWidths();
    EXPECT_EQ(widths(), (W { 5 + 20, 300, CGridCtrl::kMinColumnPixels }));
    EXPECT_EQ((std::vector<bool> { grid.IsUserColumnWidth(0), grid.IsUserColumnWidth(1), grid.IsUserColumnWidth(2) }),
              (std::vector<bool> { false, true, true }));

    EXPECT_TRUE(grid.FitColumnWidth(1));
    EXPECT_FALSE(grid.FitColumnWidth(3));
    EXPECT_EQ(widths(), (W { 25, 10 + 20, CGridCtrl::kMinColumnPixels }));
    EXPECT_FALSE(grid.IsUserColumnWidth(1));
    TestAccess::SetCellText(grid, 1, 1, "xxxxxx");
    grid.FitColumnWidths();
    EXPECT_EQ(widths(), (W { 25, 30 + 20, CGridCtrl::kMinColumnPixels }));

    grid.ForgetUserColumnWidths();
    grid.FitColumnWidths();
    EXPECT_EQ(widths(), (W { 25, 50, 15 + 20 }));

    grid.SetUserColumnPixels(0, 99);
    grid.SetColumns(5);   // new columns are not the user's
    EXPECT_TRUE(grid.IsUserColumnWidth(0));
    EXPECT_FALSE(grid.IsUserColumnWidth(4));
    grid.ClearGrid();
    grid.SetColumns(1);
    EXPECT_FALSE(grid.IsUserColumnWidth(0));
}

// ---- Window

struct WindowLog {
    int created = 0, moved = 0, invalidated = 0, printed = 0, destroyed = 0;
    int x = 0, y = 0, width = 0, height = 0;
    GridRect rect;
    void* parent = nullptr;
    int id = 0;
    std::uint32_t style = 0;
    CGridCtrl* grid = nullptr;
};

class FakeWindow : public GridWindow {
public:
    FakeWindow(WindowLog& log, TextMetrics* metrics) : m_log(log), m_metrics(metrics) {}
    ~FakeWindow() override { ++m_log.destroyed; }
    void MoveWindow(int x, int y, int width, int height) override
    {
        ++m_log.moved;
        m_log.x = x;
        m_log.y = y;
        m_log.width = width;
        m_log.height = height;
    }
    void Invalidate() override { ++m_log.invalidated; }
    void Print() override { ++m_log.printed; }
    TextMetrics* Metrics() override { return m_metrics; }

private:
    WindowLog& m_log;
    TextMetrics* m_metrics;
};

class GridWindowTest : public testing::Test {
protected:
    void TearDown() override { CGridCtrl::SetWindowFactory(nullptr); }

    void InstallFactory(TextMetrics* metrics = nullptr, bool fail = false)
    {
        CGridCtrl::SetWindowFactory([this, metrics, fail](CGridCtrl& grid, void* parent, const GridRect& rect, int id,
                                                          std::uint32_t style) -> std::unique_ptr<GridWindow> {
            if (fail)
                return nullptr;
            ++log.created;
            log.grid = &grid;
            log.parent = parent;
            log.rect = rect;
            log.id = id;
            log.style = style;
            return std::make_unique<FakeWindow>(log, metrics);
        });
    }

    WindowLog log;
};

TEST_F(GridWindowTest, WithoutAFactoryThereIsNoWindowAndTheGridStillWorks)
{
    CGridCtrl grid;
    EXPECT_FALSE(grid.CreateGridWindow({0, 0, 100, 100}, nullptr, 103, WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(grid.Window(), nullptr);
    grid.MoveWindow(-1, -1, 10, 10);
    grid.PrintGrid();
    grid.Redraw();
    Fill(grid, 2, 2);
    EXPECT_EQ(grid.GetCellText(1, 1), "1,1");

    InstallFactory(nullptr, /*fail=*/true);
    EXPECT_FALSE(grid.CreateGridWindow({0, 0, 100, 100}, nullptr, 103, WS_CHILD));
    EXPECT_EQ(grid.Window(), nullptr);
}

TEST_F(GridWindowTest, TheFactoryWindowReceivesMovesPrintsAndRepaints)
{
    FixedTextMetrics windowMetrics(3, 9);
    InstallFactory(&windowMetrics);
    FixedTextMetrics ownMetrics(5, 10);
    int parent = 0;
    {
        CGridCtrl grid;
        grid.SetTextMetrics(&ownMetrics);
        const std::uint32_t style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
        ASSERT_TRUE(grid.CreateGridWindow({1, 2, 301, 202}, &parent, 103, style));
        ASSERT_NE(grid.Window(), nullptr);
        EXPECT_EQ(log.grid, &grid);
        EXPECT_EQ(log.parent, &parent);
        EXPECT_EQ(log.rect.width(), 300);
        EXPECT_EQ(log.rect.height(), 200);
        EXPECT_EQ(log.id, 103);
        EXPECT_EQ(log.style, 0x50810000u);
        EXPECT_FALSE(grid.CreateGridWindow({0, 0, 1, 1}, &parent, 103, style));   // one window only
        EXPECT_EQ(log.created, 1);

        EXPECT_EQ(&grid.Metrics(), &windowMetrics);   // the window's font first
        EXPECT_EQ(grid.GetDefaultRowHeight(), 9 + 6);

        grid.MoveWindow(-1, -1, 640, 480);
        EXPECT_EQ(log.moved, 1);
        EXPECT_EQ(log.width, 640);
        EXPECT_EQ(log.x, -1);
        grid.PrintGrid();
        EXPECT_EQ(log.printed, 1);

        // Whole-grid changes repaint; a cell text only moves the revision on.
        log.invalidated = 0;
        grid.SetRows(2);
        grid.SetColumns(2);
        EXPECT_GE(log.invalidated, 1);
        const int repaints = log.invalidated;
        const std::uint64_t revision = grid.Revision();
        TestAccess::SetCellText(grid, 1, 1, "x");
        EXPECT_GT(grid.Revision(), revision);
        EXPECT_EQ(log.invalidated, repaints);
        grid.Redraw();
        EXPECT_EQ(log.invalidated, repaints + 1);
    }
    EXPECT_EQ(log.destroyed, 1);
}

TEST_F(GridWindowTest, AWindowWithoutMetricsLeavesTheGridsOwn)
{
    InstallFactory(nullptr);
    CGridCtrl grid;
    ASSERT_TRUE(grid.CreateGridWindow({0, 0, 10, 10}, nullptr, 103, WS_CHILD));
    EXPECT_EQ(grid.GetDefaultRowHeight(), 28);   // the built-in fixed metrics
    FixedTextMetrics own(5, 10);
    grid.SetTextMetrics(&own);
    EXPECT_EQ(&grid.Metrics(), &own);
}

}   // namespace
