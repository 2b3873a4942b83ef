// The state of a CGridCtrl behind its interface: the cell store, then the shape, settings, focus,
// selection, sort and groups that the grid's files (grid_ctrl.cpp, grid_fit.cpp, grid_selection.cpp,
// grid_sort.cpp) share.
#pragma once

#include "grid/cell_store.h"
#include "grid/grid_ctrl.h"

#include <cstdint>
#include <utility>
#include <vector>

struct CGridCtrl::Impl {
    cellstore::CellStore store;
    std::vector<int> columnWidths;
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
    int anchorRow = -1;   // where a selection that the user extends starts

    int sortColumn = -1;
    bool sortAscending = true;

    std::vector<ColumnGroup> groups;

    TextMetrics* metrics = nullptr;
    FixedTextMetrics fallbackMetrics;
    std::uint64_t revision = 0;

    void ClearFocusAndSelection()
    {
        focusRow = focusColumn = anchorRow = -1;
        selection.clear();
    }
};
