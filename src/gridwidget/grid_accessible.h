// What assistive technologies (screen readers, magnifiers, test tools) see of a grid widget, which paints
// its cells itself: a table whose rows are the grid's rows below the fixed ones that are shown (a filter's
// hidden rows are not in it) and whose columns are all of the grid's columns. The fixed rows are the column headers (with the title of the column's group,
// as the band above them shows it), the columns before the grid's first data column the row headers; each
// cell has its text, its rectangle, and whether it is focused, selected (in whole rows or in a block) and
// editable. The widget tells them when the focused cell or the selection moves and when the grid changes
// shape.
#pragma once

#include "grid/grid_ctrl.h"

#include <QAccessible>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class CGridWidget;

// Makes QAccessible answer for every CGridWidget with its table. Calling it again does nothing.
void InstallGridAccessibility();

// The child index of a grid cell (row and column of the grid, fixed ones counted) in the table's
// interface: the fixed rows' header cells first, then the rows of the table, each row left to right.
// A hidden row has none (-1).
int GridAccessibleChildIndex(const CGridWidget& widget, int row, int column);

// What a grid widget last told assistive technologies, so that it tells each change once.
class GridAccessibleNotes {
public:
    // After any change of the grid: a new shape resets the table, a moved focus is announced while the
    // widget has the keyboard focus, a changed selection is announced.
    void Update(CGridWidget& widget);
    // The widget got the keyboard focus: the focused cell is announced.
    void FocusIn(CGridWidget& widget);

private:
    struct Shape {
        int rows = 0, columns = 0, fixedRows = 0, fixedColumns = 0;
        std::uint64_t shownRows = 0;   // CGridCtrl::ShownRowsRevision
        bool operator==(const Shape&) const = default;
    };
    Shape m_shape;
    int m_focusRow = -1;
    int m_focusColumn = -1;
    std::vector<std::pair<int, int>> m_selectedRows;
    std::optional<CellBlock> m_selectedBlock;
};
