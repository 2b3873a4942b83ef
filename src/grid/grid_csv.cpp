/*
 * Builds the whole text in one string, row by row: each cell is turned into UTF-8 before it
 * becomes a field, and the last record gets a line end too.
 */
#include "grid/grid_csv.h"

#include "framework/code_page.h"
#include "grid/grid_ctrl.h"

namespace csv {

std::string FromGrid(const CGridCtrl& grid, GridRows rows, const Dialect& dialect)
{
    std::string out;
    for (int r = 0; r < grid.GetRows(); ++r) {
        if (rows == GridRows::Shown && grid.IsRowHidden(r))
            continue;
        for (int c = 0; c < grid.GetColumns(); ++c) {
            if (c)
                out += dialect.separator;
            AppendField(out, codepage::ToUtf8(grid.CellText(r, c)), dialect);
        }
        out += dialect.lineEnd;
    }
    return out;
}

} // namespace csv
