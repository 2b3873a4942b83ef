// Test-only access behind the doors of the grid and the view: the grid's own text setters and a view's
// catalogue and grid, writable. For set-ups that no user action makes (a grid of the grid's and the
// widget's own tests, texts in read-only cells, a list put into a view without a file); what a test
// checks goes through the view's operations. Header-only; the grid and the view name it as a friend.
#pragma once

#include "grid/grid_ctrl.h"
#include "view/trakdex_view.h"

#include <string>
#include <string_view>

struct TestAccess {
    static bool SetCellText(CGridCtrl& grid, int row, int column, std::string_view text)
    {
        return grid.SetCellText(row, column, text);
    }
    static bool SetCellTextAndFormat(CGridCtrl& grid, int row, int column, std::string_view text, unsigned format)
    {
        return grid.SetCellTextAndFormat(row, column, text, format);
    }
    static bool EditCell(CGridCtrl& grid, int row, int column, const std::string& text)
    {
        return grid.EditCell(row, column, text);
    }

    // The cell takes the text of another cell, kept once for both, as a fill stores its text.
    static void ShareText(CGridCtrl& grid, int row, int column, int fromRow, int fromColumn)
    {
        CGridCtrl::FoundCell from = grid.FindCell(fromRow, fromColumn), to = grid.FindCell(row, column);
        grid.KeepFoundCell(from);
        grid.KeepFoundCell(to);
        grid.StoreTextOf(to, from);
    }

    static CSongCatalogue& Catalogue(CTrakdexView& view) { return view.m_catalogue; }
    static CGridCtrl& Grid(CTrakdexView& view) { return view.m_grid; }
};
