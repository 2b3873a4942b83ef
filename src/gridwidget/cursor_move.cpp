/*
 * Turns a cursor action into a target cell in two steps: a switch moves the row and column freely,
 * even out of the grid, and one clamp at the end brings them back. Only the wrapping actions look
 * at the bounds themselves, because a clamp could not carry them into another row.
 */
#include "gridwidget/cursor_move.h"

#include <algorithm>

std::optional<CellPos> MoveCursor(const GridShape& grid, CellPos from, CursorAction action, int pageRows)
{
    if (grid.rows <= grid.fixedRows || grid.columns <= grid.fixedColumns)
        return std::nullopt;
    if (from.row < 0 || from.column < 0)
        return CellPos { grid.fixedRows, grid.fixedColumns };
    const int firstRow = grid.fixedRows, lastRow = grid.rows - 1;
    // With two fixed columns, a focus in column 0 may stay there on Up or Left, while from column
    // 5 Left stops at column 2.
    const int firstColumn = std::min(from.column, grid.fixedColumns), lastColumn = grid.columns - 1;
    // Paging moves at least one row, even when pageRows is 0.
    const int page = std::max(pageRows, 1);
    int r = from.row, c = from.column;
    switch (action) {
    case CursorAction::Up: --r; break;
    case CursorAction::Down: ++r; break;
    case CursorAction::Left: --c; break;
    case CursorAction::Right: ++c; break;
    case CursorAction::Next:   // on past the last column to the next row's first scrolled one
        if (c < lastColumn)
            ++c;
        else if (r < lastRow)
            ++r, c = grid.fixedColumns;
        break;
    case CursorAction::Previous:   // back before the first scrolled column to the previous row's last
        if (c > grid.fixedColumns)
            --c;
        else if (r > firstRow)
            --r, c = lastColumn;
        break;
    case CursorAction::PageUp: r -= page; break;
    case CursorAction::PageDown: r += page; break;
    case CursorAction::Top: r = firstRow; [[fallthrough]];
    case CursorAction::Home: c = grid.fixedColumns; break;
    case CursorAction::Bottom: r = lastRow; [[fallthrough]];
    case CursorAction::End: c = lastColumn; break;
    }
    return CellPos { std::clamp(r, firstRow, lastRow), std::clamp(c, firstColumn, lastColumn) };
}
