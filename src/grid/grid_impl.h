// The state of a CGridCtrl behind its interface: the cell store, then the shape, settings, focus,
// selection, sort and groups that the grid's files (grid_ctrl.cpp, grid_fit.cpp, grid_selection.cpp,
// grid_sort.cpp) share.
#pragma once

#include "grid/cell_store.h"
#include "grid/grid_ctrl.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Asks for the memory of a row's cell (text false) or of the text it shows (text true): its own, or the
// source's record for it. See CGridCtrl::PrefetchCell.
inline void PrefetchCellOf(const cellstore::CellStore& store, const CellSource* source, int row, int column, bool text)
{
    if (!store.InRange(row, column))
        return;
    const cellstore::Row& at = store.rows[static_cast<std::size_t>(row)];
    const cellstore::Cell* cell = at.cells ? &at.cells[column] : nullptr;
    if (!text) {
        if (cell)
            __builtin_prefetch(cell);
    } else if (cell && !cellstore::FollowsSource(*cell)) {
        if (cell->length != 0)
            __builtin_prefetch(store.arena.At(cell->text));
    } else if (at.fromSource && source) {
        source->Prefetch(at.itemData, column);
    }
}

struct CGridCtrl::Impl {
    cellstore::CellStore store;
    const CellSource* source = nullptr;   // what rows shown from a source show
    // The texts of source cells that CellText handed out: each stays until this many more are asked for.
    static constexpr std::size_t kSourceTexts = 64;
    mutable std::array<std::string, kSourceTexts> sourceTexts;
    mutable std::size_t nextSourceText = 0;
    std::vector<int> columnWidths;
    std::vector<bool> userWidths;   // per column: the user set its width
    int fixedRows = 0;
    int fixedColumns = 0;

    bool editing = true;
    bool dragDrop = false;
    bool rowSelectMode = true;
    bool singleRowSelect = false;
    bool headerSort = false;
    bool columnSizing = true;
    bool rowSizing = true;
    bool hasCellBackground = false;
    std::uint32_t cellBackground = 0;

    int focusRow = -1;
    int focusColumn = -1;
    // The selected rows: ranges of rows (first, last), ascending, neither overlapping nor touching.
    std::vector<std::pair<int, int>> selection;
    std::optional<CellBlock> block;   // or a block of data cells (then no rows are selected)
    int anchorRow = -1;   // the cell where a selection that the user extends starts
    int anchorColumn = -1;

    int hiddenRows = 0;   // rows whose Row::hidden is set
    std::uint64_t shownRowsRevision = 0;

    int sortColumn = -1;
    bool sortAscending = true;

    std::vector<ColumnGroup> groups;

    TextMetrics* metrics = nullptr;
    FixedTextMetrics fallbackMetrics;
    std::uint64_t revision = 0;

    // See CGridCtrl::GetFirstDataColumn.
    int FirstDataColumn() const { return rowSelectMode ? std::min(fixedColumns, 1) : fixedColumns; }

    // The block cut to the data cells after the shape changed; gone when nothing of it is left.
    void ClipBlock()
    {
        if (!block)
            return;
        const int firstRow = std::max(block->row, fixedRows), firstColumn = std::max(block->column, FirstDataColumn());
        const int endRow = std::min(block->row + block->rows, static_cast<int>(store.rows.size()));
        const int endColumn = std::min(block->column + block->columns, store.columns);
        if (firstRow >= endRow || firstColumn >= endColumn)
            block.reset();
        else
            block = CellBlock { firstRow, firstColumn, endRow - firstRow, endColumn - firstColumn };
    }

    // A cell's text and look, whether its row has cells of its own, shows its item from the source, or is
    // empty. `scratch` may receive the text. In range only.
    std::string_view TextAt(int row, int column, std::string& scratch) const
    {
        const cellstore::Row& at = store.rows[static_cast<std::size_t>(row)];
        if (at.cells && !cellstore::FollowsSource(at.cells[column]))
            return store.Text(at.cells[column]);
        return at.fromSource ? source->Text(at.itemData, row, column, scratch) : cellstore::kEmptyText;
    }
    // A place for the text of a source cell that CellText hands out.
    std::string& NextSourceText() const
    {
        std::string& text = sourceTexts[nextSourceText++ % kSourceTexts];
        text.clear();
        return text;
    }
    cellstore::Look LookAt(int row, int column) const
    {
        const cellstore::Row& at = store.rows[static_cast<std::size_t>(row)];
        if (at.cells && !cellstore::FollowsSource(at.cells[column]))
            return store.LookOf(at.cells[column]);
        return at.fromSource ? cellstore::Look { source->State(column), source->Format(column) } : cellstore::Look { 0, 0 };
    }
    // The row's cells of its own, made first where it has none: empty, or, for a row shown from the source,
    // cells that follow it (the row-header cells, which stay in place when rows move, keep what it gives).
    cellstore::Cell* OwnCells(int row);
    // The cell to write, the row given cells of its own and the cell what it showed; null out of range.
    cellstore::Cell* WritableCell(int row, int column);
    // A cell of the row that follows the source takes what it gives now as a text of its own.
    void KeepSourceText(cellstore::Cell& cell, int row, int column);
    // The row's cells that follow the source keep what it gives now; the row no longer follows it.
    void KeepSourceCells(int row);
    // Whether some row may have both cells of its own and cells that follow the source.
    bool partlyWritten = false;

    // Whether an editor may open on the cell (row, column) with the state given: see CGridCtrl::CanEditCell.
    bool Editable(int row, int column, unsigned state) const
    {
        if (!editing || row < fixedRows || (state & CGridCtrl::CellReadOnly))
            return false;
        // A fixed-column cell of a data row opens an editor only in row-select mode.
        return column >= fixedColumns || rowSelectMode;
    }

    bool IsHidden(int row) const
    {
        return hiddenRows > 0 && row >= fixedRows && row < static_cast<int>(store.rows.size()) && store.rows[row].hidden;
    }
    // The shown row nearest to `row` in the data rows, looking down first; -1 when every data row is hidden.
    int NearestShownDataRow(int row) const;
    // Counts the hidden rows again after rows went or became fixed (fixed rows are never hidden).
    void RecountHiddenRows();

    // Puts the rows below the fixed ones in the order given (each named once); clears focus and selection.
    void MoveRows(const std::vector<int>& order);

    // FitColumnWidths for the columns listed (ascending).
    void FitColumns(TextMetrics& metrics, const std::vector<int>& columns);
    // A fit asked for waits until a width is read: a list opened only to be checked or exported is never
    // measured. Anything a fit reads (texts, rows, the source, the metrics, the columns, users' widths)
    // does the fit first, so the widths are those a fit at once would have given.
    std::vector<int> fitWaiting;   // the columns, ascending
    bool fitAsked = false;
    std::function<TextMetrics&()> fitMetrics;   // the grid's metrics when the fit is done
    void FitWaitingColumns()
    {
        if (!fitAsked)
            return;
        fitAsked = false;
        FitColumns(fitMetrics(), fitWaiting);
    }

    void ClearFocusAndSelection()
    {
        focusRow = focusColumn = anchorRow = anchorColumn = -1;
        selection.clear();
        block.reset();
    }
};
