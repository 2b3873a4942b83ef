// The editable grid the view fills: cells with 8-bit text, state and format, fixed header rows and
// columns, row heights and column widths, header sort and column groups. Pure data and behaviour; the Qt
// widget in gridwidget/ shows and edits it through a window that an application installs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Measures text for the grid's default row height and FitColumnWidths. Texts are the cells' 8-bit bytes
// in the configured code page.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // A quick width that is never less than the exact one (FitColumnWidths measures with it first).
    virtual int TextWidth(const std::string& bytes, bool semibold) = 0;
    // The exact width with the painting font; by default the quick width is exact.
    virtual int ExactTextWidth(const std::string& bytes, bool semibold) { return TextWidth(bytes, semibold); }
    virtual int SpaceWidth() = 0;
    virtual int LineHeight() = 0;   // font height plus external leading
};

// A fixed-width stand-in used when no window supplies real metrics (CLI, unit tests): every byte is
// `charWidth` pixels wide, semibold one pixel more per character.
class FixedTextMetrics : public TextMetrics {
public:
    explicit FixedTextMetrics(int charWidth = 7, int lineHeight = 14) : m_charWidth(charWidth), m_lineHeight(lineHeight) {}
    int TextWidth(const std::string& bytes, bool semibold) override;
    int SpaceWidth() override { return m_charWidth; }
    int LineHeight() override { return m_lineHeight; }

private:
    int m_charWidth;
    int m_lineHeight;
};

// Window styles and a rectangle, as the view passes them when it creates the grid window.
struct GridRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_BORDER = 0x00800000;
constexpr std::uint32_t WS_TABSTOP = 0x00010000;

class CGridCtrl;
class WorkProgress;
namespace cellstore {
struct Cell;
}

// The on-screen side of a grid: created by a factory that the application installs.
class GridWindow {
public:
    virtual ~GridWindow() = default;
    virtual void MoveWindow(int x, int y, int width, int height) = 0;   // also shows it on top
    virtual void Invalidate() = 0;        // the model changed: repaint
    virtual void Print() = 0;             // the grid's print dialog and printout
    virtual TextMetrics* Metrics() = 0;   // metrics of the window's font (may be null)
    virtual void EnsureVisible(int row, int column) { (void)row, (void)column; }   // scrolls the cell into view
};
using GridWindowFactory = std::function<std::unique_ptr<GridWindow>(CGridCtrl& grid, void* parent, const GridRect& rect, int id, std::uint32_t style)>;

// A rectangle of data cells: its top-left cell and its size (rows and columns at least 1).
struct CellBlock {
    int row = 0, column = 0, rows = 0, columns = 0;

    bool Contains(int r, int c) const { return r >= row && r - row < rows && c >= column && c - column < columns; }
    friend bool operator==(const CellBlock&, const CellBlock&) = default;
};

// What rows shown from a source show (CGridCtrl::ShowRowsFromSource): a list the grid shows without keeping
// a copy of every cell. The grid asks it for the cells of such a row whenever they are read; a cell written
// keeps a text of its own (see CGridCtrl::SetCellSource).
class CellSource {
public:
    virtual ~CellSource() = default;
    // The text of the cell in `column` of grid row `row`, whose item value is `item`: a view of `scratch`
    // (which it may fill), or of text that stays as it is while the source's data do.
    virtual std::string_view Text(std::int64_t item, int row, int column, std::string& scratch) const = 0;
    // Asks for the memory the cell's text is made from, some rows before it is read (by default nothing).
    virtual void Prefetch(std::int64_t item, int column) const { (void)item, (void)column; }
    // A column whose texts are fixed-width fields of an array of records, one record an item: an item's
    // text is its field's FieldText (framework/field_text.h), an item beyond the array's shows empty text. A walk over many cells
    // (CGridCtrl::VisitCellTexts) reads them in place. Valid until the source's data change.
    struct Fields {
        const char* first = nullptr;   // the field of item 0
        std::size_t stride = 0;        // from one item's field to the next
        std::size_t width = 0;
        std::int64_t items = 0;

        const char* Of(std::int64_t item) const { return first + static_cast<std::size_t>(item) * stride; }
    };
    // The column's texts as such fields, or nothing (by default) where Text makes them otherwise.
    virtual std::optional<Fields> TextFields(int column) const { (void)column; return std::nullopt; }
    // The state and format of the column's cells.
    virtual unsigned State(int column) const = 0;
    virtual unsigned Format(int column) const = 0;
    // The search for texts of the columns listed among which lie the widest of each as any text metrics
    // measure them, over every row the source can show (FitColumnWidths measures those): offer(i, text) for
    // a text of columns[i]. The search comes in parts that may run at the same time, each on a thread of its
    // own with an offer of its own, while the source's data stay as they are.
    using WidestOffer = std::function<void(std::size_t, std::string_view)>;
    using WidestSearch = std::function<void(const WidestOffer&)>;
    virtual std::vector<WidestSearch> WidestSearches(const std::vector<int>& columns) const = 0;
};

// One column group: a shared title over several adjacent header cells.
struct ColumnGroup {
    std::string groupTitle;
    std::vector<int> groupColumns;
};

class CGridCtrl {
public:
    // Cell states and formats the view uses.
    static constexpr unsigned CellReadOnly = 8;
    static constexpr unsigned DT_CENTER = 0x01, DT_RIGHT = 0x02, DT_VCENTER = 0x04, DT_SINGLELINE = 0x20, DT_END_ELLIPSIS = 0x8000;
    static constexpr unsigned FormatCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;   // 37
    static constexpr unsigned FormatRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;      // 38

    CGridCtrl();
    ~CGridCtrl();
    CGridCtrl(const CGridCtrl&) = delete;
    CGridCtrl& operator=(const CGridCtrl&) = delete;

    // Window
    static void SetWindowFactory(GridWindowFactory factory);   // installed by the application
    bool CreateGridWindow(const GridRect& rect, void* parent, int id, std::uint32_t style);
    GridWindow* Window() const { return m_window.get(); }
    void MoveWindow(int x, int y, int width, int height);
    void PrintGrid();   // no window: does nothing
    void Redraw();      // asks the window (if any) to repaint
    void EnsureVisible(int row, int column);   // asks the window (if any) to scroll the cell into view
    // Whole-grid changes (shape, fitting, sort, groups, edits, focus) repaint by themselves; the cell,
    // item-value and row/column size setters only bump Revision(), so a fill calls Redraw() once at the end.

    // Metrics: the window's when it has one, else this (or a FixedTextMetrics by default).
    void SetTextMetrics(TextMetrics* metrics);
    TextMetrics& Metrics();

    // Shape. Shrinking below the fixed counts lowers them; the fixed counts cannot exceed the rows or
    // columns there are.
    bool SetRows(int count);
    bool SetColumns(int count);
    bool SetFixedRows(int count);
    bool SetFixedColumns(int count);
    int GetRows() const;
    int GetColumns() const;
    int GetFixedRows() const;
    int GetFixedColumns() const;
    void ClearGrid();

    // Cells. Their texts are written only by the view's fills and its one cell-change operation (private,
    // below), so that no change of a cell's text escapes the view's edited marks and history.
    std::string GetCellText(int row, int column) const;
    // The cell's text in place, valid until the cell changes or the grid changes shape (rows, columns), and
    // for a row shown from a source until 64 more such texts were read; empty out of range.
    std::string_view CellText(int row, int column) const;
    // The texts of the block's cells in the rows that are not hidden, in reading order, each as CellText
    // gives it but valid only during its visit; the memory of the cells some rows ahead is asked for (a
    // walk over a column of 100,000 rows reads cells a row apart). Cells whose text does not hold the bytes
    // `held` may be passed without a visit. `progress`, when given, hears of each row of the block as the
    // walk reaches it (the rows above it done). Stops when `visit` returns false or the work is cancelled;
    // returns whether it went through the block. A block beyond the grid is cut to it.
    bool VisitCellTexts(const CellBlock& block, std::string_view held, WorkProgress* progress,
                        const std::function<bool(int row, int column, std::string_view text)>& visit) const;
    bool SetCellState(int row, int column, unsigned state);
    unsigned GetCellState(int row, int column) const;
    bool SetCellFormat(int row, int column, unsigned format);
    unsigned GetCellFormat(int row, int column) const;

    // Rows that show their item values from a source: the grid asks the source for their cells whenever
    // they are read. A cell written keeps its text; the row's other cells follow the source until
    // KeepWrittenRows. The source stays set (and must outlive the grid's rows that use it) until replaced.
    void SetCellSource(const CellSource* source);
    // Rows firstRow to endRow - 1 drop the cells they have and show their item values from the source.
    bool ShowRowsFromSource(int firstRow, int endRow);
    bool IsRowFromSource(int row) const;   // false out of range
    // The row keeps what it shows in cells of its own: it no longer follows the source.
    void KeepRowCells(int row);
    // A row that was written keeps its cells, and the cells not written follow the source until this:
    // every such row keeps what it shows, as KeepRowCells. Called before the source's data change.
    void KeepWrittenRows();

    // Every row carries a value of the caller's (it moves with the row when rows are sorted). A row shown
    // from the source shows the item of its new value; a written row keeps what it shows (KeepRowCells).
    bool SetItemData(int row, std::int64_t value);
    std::int64_t GetItemData(int row) const;   // 0 out of range

    // Sizes
    int GetDefaultRowHeight();
    bool SetRowPixels(int row, int pixels);
    int GetRowPixels(int row) const;
    bool SetColumnPixels(int column, int pixels);
    int GetColumnPixels(int column) const;
    // Widths the user gave columns (a drag of a header border) stay until ForgetUserColumnWidths (a list
    // shown anew: open, scan, price merge) or ClearGrid: FitColumnWidths leaves them. A user's width is
    // never below kMinColumnPixels, so that the column can still be found and dragged wider.
    static constexpr int kMinColumnPixels = 5;
    bool SetUserColumnPixels(int column, int pixels);
    bool IsUserColumnWidth(int column) const;
    void ForgetUserColumnWidths();
    // Each column the user has not sized as wide as its widest text (measured when a width is next read).
    void FitColumnWidths();
    // One column as wide as its widest text, the user's width or not; it follows its texts again.
    bool FitColumnWidth(int column);

    // Settings
    void AllowEditing(bool on);
    bool IsEditingAllowed() const;
    void AllowDragDrop(bool on);
    bool IsDragDropAllowed() const;
    void SetRowSelectMode(bool on);
    bool IsRowSelectMode() const;
    void SelectSingleRow(bool on);
    bool IsSingleRowSelect() const;
    void AllowHeaderSort(bool on);
    bool IsHeaderSortAllowed() const;
    void AllowColumnSizing(bool on);
    bool IsColumnSizingAllowed() const;
    void AllowRowSizing(bool on);
    bool IsRowSizingAllowed() const;
    void SetCellBackground(std::uint32_t colorref);   // 0x00BBGGRR; applies to non-fixed cells
    std::uint32_t GetCellBackground() const;
    bool HasCellBackground() const;                    // false: the window colour

    // Whether an editor may open on the cell, as a user edits it.
    bool CanEditCell(int row, int column) const;

    // Focus and selection: whole rows (in row-select mode) or one block of data cells, never both. Setting
    // the focus makes its cell the anchor from which a selection that the user extends (Shift with an arrow
    // or a click) starts, wherever the focus came from; it leaves the selection as it is.
    void SetFocusCell(int row, int column);
    // Moves the focus as the user does. In row-select mode the new row becomes the selection and the
    // anchor; with extendSelection the selection runs from the anchor to the new row instead, and with
    // keepSelection too those rows join the ones selected already.
    void MoveFocus(int row, int column, bool extendSelection, bool keepSelection = false);
    int GetFocusRow() const;
    int GetFocusColumn() const;
    void SelectRows(int firstRow, int lastRow);   // replaces the selection; only lastRow with SelectSingleRow
    void AddRowsToSelection(int firstRow, int lastRow);   // keeps the rows selected already
    void DeselectRow(int row);
    bool IsRowSelected(int row) const;
    std::vector<int> SelectedRows() const;   // ascending
    // The same as ranges of rows (first, last), ascending, neither overlapping nor touching.
    const std::vector<std::pair<int, int>>& SelectedRowRanges() const;
    void ClearSelection();
    int GetAnchorRow() const;      // -1 without one
    int GetAnchorColumn() const;
    // Blocks hold data cells: the rows below the fixed ones, the columns from this one on. That is after
    // the fixed columns, except in row-select mode, where fixed cells of data rows take edits and only
    // the first fixed column heads the rows (a click there selects whole rows).
    int GetFirstDataColumn() const;
    // The block of data cells between the anchor and (row, column) becomes the selection, in place of any
    // other; the focus moves to (row, column) and the anchor to (anchorRow, anchorColumn). Both corners
    // are clipped to the data cells (a grid without data cells is left with no focus and no selection).
    // A one-cell block is what a click on a cell selects.
    void SelectBlock(int anchorRow, int anchorColumn, int row, int column);
    void SelectAllCells();             // every data cell; the focus stays on its data cell (or the first)
    void SelectColumn(int column);     // the column's data cells, focused in the focus row (or the first)
    // The selected rectangle: the block, or the data cells of whole selected rows when they are one run
    // of rows (from its first shown row to its last). Nothing when nothing (or separate rows) is
    // selected. Its rows may include hidden ones, which are not selected.
    std::optional<CellBlock> SelectedBlock() const;
    bool IsCellSelected(int row, int column) const;   // in the block or in a selected whole row, and shown

    // Hidden rows: rows below the fixed ones that a filter leaves out. A hidden row keeps its cells, moves
    // with a sort as its row does and is never selected: IsRowSelected, IsCellSelected and SelectedRows
    // leave it out, the corners of a selected block stay on shown rows, and whoever walks the rows of a
    // block skips it (IsRowHidden, NextShownRow). Rows start shown, and so do rows added by SetRows.
    bool IsRowHidden(int row) const;   // false for the fixed rows and out of range
    // Hides each row below the fixed ones whose entry is true and shows every other row (those past the
    // vector's end too). The focus and the selection stay as they are.
    void SetHiddenRows(const std::vector<bool>& hidden);
    void ShowAllRows();
    int HiddenRowCount() const;
    int NextShownRow(int row) const;       // the first row at or after `row` not hidden; GetRows() if none
    int PreviousShownRow(int row) const;   // the last row at or before `row` not hidden; -1 if none
    // Moves on whenever the rows shown change, or rows move while some are hidden (a sort): which row
    // is the n-th one shown may have changed.
    std::uint64_t ShownRowsRevision() const;

    // Header sort: the rows below the fixed ones ordered by a column's texts. Returns whether it sorted
    // (header sort allowed, row-select mode, a column of the grid). Stable both ways: rows with equal texts
    // keep their order, ascending and descending. ClearGrid forgets the sort column. Rows move whole, but
    // for the row-header columns (those before GetFirstDataColumn), which stay where they are: they number
    // the rows from the top, whatever the order.
    bool SortByColumn(int column, bool ascending);
    // The same by the values that `value` reads from the column's texts: rows whose cell has none (empty,
    // unreadable) come after the others in both directions, in their order.
    using CellValue = std::function<std::optional<double>(std::string_view text)>;
    bool SortByColumn(int column, bool ascending, const CellValue& value);
    // A click on header cell (row, column): ascending, or the other way round when the rows are sorted by
    // that column already.
    bool OnHeaderClick(int row, int column);
    int GetSortColumn() const;   // -1: the rows are in no column's order
    bool IsSortAscending() const;
    void ClearSortColumn();      // the caller put the rows in an order of its own
    // Puts the rows below the fixed ones in the order given: order[i] is the row that comes i-th after
    // them, each of those rows named once. Rows move as a sort moves them (the sort column stays as it
    // was); focus and selection are cleared.
    // Returns false, moving nothing, when the order is not such a list.
    bool ReorderRows(const std::vector<int>& order);

    // Column groups
    void AddColumnGroup(const int* columns, int count, const std::string& title);
    bool FindColumnGroup(int column, std::string& title, int& firstColumn, int& lastColumn) const;
    const std::vector<ColumnGroup>& ColumnGroups() const;

    // Monotonic counter of changes, for windows that cache layout.
    std::uint64_t Revision() const;

    // How far ahead a loop over many cells asks for them (PrefetchCell): each cell some cells ahead, its
    // text fewer ahead (the cell must be there to find the text).
    static constexpr int kPrefetchCellsAhead = 16, kPrefetchTextsAhead = 8;

private:
    // The text setters: the view's fills and its one cell-change operation, and set-ups of tests.
    friend class CTrakdexView;
    friend struct TestAccess;
    bool SetCellText(int row, int column, std::string_view text);
    // Text and format at once, as SetCellFormat then SetCellText (the fills write 2.5 million cells).
    bool SetCellTextAndFormat(int row, int column, std::string_view text, unsigned format);
    // Stores the text (8-bit) where CanEditCell allows it; returns whether it did.
    bool EditCell(int row, int column, const std::string& text);
    // The view's change of many cells looks each cell up once, for its check and for its store. Cells
    // found stay where they are until the grid's shape changes.
    struct FoundCell {
        // The cell, when it has a text of its own; null for a cell that shows the source's text (see
        // KeepFoundCell), and for no such cell or one that is not edited (read-only, hidden).
        cellstore::Cell* cell = nullptr;
        int row = -1, column = -1;   // where it is, for a cell that can be edited and is shown; else -1
        std::int64_t item = 0;       // its row's item value
        bool editable = false;       // as CanEditCell says
        bool hidden = false;         // as IsRowHidden says
    };
    FoundCell FindCell(int row, int column);
    // Asks for the memory of a cell, or of its text (its own, or the source's record for it), before FindCell
    // or CellText (which then need not wait for it).
    void PrefetchCell(int row, int column, bool text) const;
    // The found cell's text, empty for no cell; `scratch` may receive a text the source makes.
    std::string_view TextOf(const FoundCell& found, std::string& scratch) const;
    // The found cell (editable, shown) takes what it shows as a text of its own, which stays where it is
    // until the cell changes; returns that text.
    std::string_view KeepFoundCell(FoundCell& found);
    // Stores the text into a cell FindCell found and that has a text of its own (KeepFoundCell), as
    // SetCellText does; the grid's shape has not changed since.
    void StoreText(const FoundCell& found, std::string_view text);
    // The same for a cell given the text that the cell `same` was just given (a fill): it is kept once.
    void StoreTextOf(const FoundCell& found, const FoundCell& same);

    void Changed();   // bumps the revision and asks the window to repaint

    struct Impl;
    std::unique_ptr<Impl> d;
    std::unique_ptr<GridWindow> m_window;
};
