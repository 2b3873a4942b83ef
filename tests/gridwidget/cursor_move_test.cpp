// Where each cursor key leads, without a window: the same answer for the keys on the grid and for those
// that leave the cell editor.
#include "gridwidget/cursor_move.h"

#include <gtest/gtest.h>

namespace {

// Runs one table of moves through MoveCursor on a single shape. Rows and columns count from 0, so
// the data cells are rows 1 to 9 and columns 2 to 5, and the expected targets follow from those
// limits.
TEST(CursorMoveTest, TargetsClampedToTheDataCells)
{
    // 10 rows, 6 columns, one fixed row and two fixed columns (as the song grid: row number and ID).
    const GridShape grid { 10, 6, 1, 2 };
    using A = CursorAction;
    // Filled by position, so the order of the fields matters; both cells are given as row, then
    // column.
    struct Case {
        const char* what;
        CellPos from;
        CursorAction action;
        CellPos to;
    };
    // The paging rows rely on the page of 4 passed in the loop: from row 2 it lands on 6, from 8
    // it would reach 12 and is held at 9, and up from 3 it would reach -1 and is held at 1. A -1
    // in either coordinate means no focus, and the answer is then { 1, 2 } whatever the key, even
    // End.
    const std::vector<Case> cases = {
        { "down", { 3, 3 }, A::Down, { 4, 3 } },
        { "up", { 3, 3 }, A::Up, { 2, 3 } },
        { "up stops at the first data row", { 1, 3 }, A::Up, { 1, 3 } },
        { "down stops at the last row", { 9, 3 }, A::Down, { 9, 3 } },
        { "right stops at the last column", { 3, 5 }, A::Right, { 3, 5 } },
        { "left stops at the first scrolled column", { 3, 2 }, A::Left, { 3, 2 } },
        { "tab is right", { 3, 4 }, A::Next, { 3, 5 } },
        { "tab from the last column wraps to the next row", { 3, 5 }, A::Next, { 4, 2 } },
        { "tab stops at the last cell", { 9, 5 }, A::Next, { 9, 5 } },
        { "shift+tab is left", { 3, 4 }, A::Previous, { 3, 3 } },
        { "shift+tab from the first scrolled column wraps to the row above", { 3, 2 }, A::Previous, { 2, 5 } },
        { "shift+tab stops at the first data cell", { 1, 2 }, A::Previous, { 1, 2 } },
        { "a focus in a fixed column stays there", { 3, 1 }, A::Left, { 3, 1 } },
        { "and moves right out of it", { 3, 1 }, A::Right, { 3, 2 } },
        { "tab from a fixed column goes to the first scrolled one", { 3, 1 }, A::Next, { 3, 2 } },
        { "shift+tab from a fixed column wraps to the row above", { 3, 1 }, A::Previous, { 2, 5 } },
        { "up from a fixed column keeps the column", { 3, 1 }, A::Up, { 2, 1 } },
        { "page down", { 2, 3 }, A::PageDown, { 6, 3 } },
        { "page down stops at the last row", { 8, 3 }, A::PageDown, { 9, 3 } },
        { "page up stops at the first row", { 3, 3 }, A::PageUp, { 1, 3 } },
        { "home: first scrolled column", { 4, 5 }, A::Home, { 4, 2 } },
        { "home from a fixed column", { 4, 0 }, A::Home, { 4, 2 } },
        { "end: last column", { 4, 2 }, A::End, { 4, 5 } },
        { "ctrl+home: first data cell", { 7, 4 }, A::Top, { 1, 2 } },
        { "ctrl+end: last cell", { 2, 2 }, A::Bottom, { 9, 5 } },
        { "no focus: the first scrolled cell", { -1, -1 }, A::Down, { 1, 2 } },
        { "no focus column", { 5, -1 }, A::End, { 1, 2 } },
    };
    for (const Case& c : cases) {
        // All cases share the checks below, so a failure needs this text to tell which one broke.
        SCOPED_TRACE(c.what);
        const std::optional<CellPos> to = MoveCursor(grid, c.from, c.action, 4);
        // Must be fatal: the next lines dereference the optional. A failure here also skips the
        // remaining cases.
        ASSERT_TRUE(to.has_value());
        EXPECT_EQ(to->row, c.to.row);
        EXPECT_EQ(to->column, c.to.column);
    }
    // A page is at least one row.
    EXPECT_EQ(MoveCursor(grid, { 3, 3 }, A::PageDown, 0), (CellPos { 4, 3 }));
}

// An empty optional, not a clamped cell, is the answer when fixed rows or columns use up the grid.
TEST(CursorMoveTest, NowhereToGoWithoutDataCells)
{
    // In turn: the only row is fixed, both columns are fixed, and no cells at all.
    for (const GridShape grid : { GridShape { 1, 6, 1, 2 }, GridShape { 10, 2, 1, 2 }, GridShape { 0, 0, 0, 0 } })
        for (CursorAction action : { CursorAction::Down, CursorAction::Top, CursorAction::Next })
            EXPECT_FALSE(MoveCursor(grid, { -1, -1 }, action, 4).has_value());
}

} // namespace
