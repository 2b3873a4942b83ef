// Where a cursor key leads in a grid, worked out without events or a window (the grid widget asks it for
// the keys on the grid and for those that leave its cell editor).
#pragma once

#include <optional>

enum class CursorAction {
    Up, Down, Left, Right,
    PageUp, PageDown,   // by the rows one screen shows
    Home, End,          // first scrolled column, last column, same row
    Top, Bottom,        // Home and End, and the first or last data row
    Next, Previous,     // Tab and Shift+Tab: the next or previous column, wrapping to the next or previous row
};

struct GridShape {
    int rows = 0, columns = 0, fixedRows = 0, fixedColumns = 0;
};

struct CellPos {
    int row = -1, column = -1;
    bool operator==(const CellPos&) const = default;
};

// The cell the action moves the focus from `from` to, clamped to the data rows and to the columns from
// the first scrolled one (or from `from`'s own fixed column, where the focus may stay, never entered by
// a key) to the last. From no cell (row or column < 0) any action goes to the first scrolled cell.
// No cell when the grid has no data rows or no scrolled columns.
std::optional<CellPos> MoveCursor(const GridShape& grid, CellPos from, CursorAction action, int pageRows);
