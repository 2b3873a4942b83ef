// Where the cells of a grid lie: row tops and column lefts as prefix sums, so that the row or column at
// a pixel is a binary search, and a view that places the fixed rows and columns at the top left with
// the scrolled part behind them. Shared by the screen and the printer. A hidden row (a filter's) takes no
// room; the rows on screen, the fixed ones and then the shown ones in order, are numbered as display
// rows, by which the window scrolls and the cursor keys move.
#pragma once

#include <QRect>

#include <cstdint>
#include <vector>

class CGridCtrl;

class GridGeometry {
public:
    // Re-reads the sizes when the grid changed since the last read (or when it is another grid).
    // Returns whether it re-read them.
    bool Update(const CGridCtrl& grid);
    void Rebuild(const CGridCtrl& grid);

    int Rows() const { return static_cast<int>(m_rowTop.size()) - 1; }
    int Columns() const { return static_cast<int>(m_columnLeft.size()) - 1; }
    int FixedRows() const { return m_fixedRows; }
    int FixedColumns() const { return m_fixedColumns; }

    // Offsets from the grid's top left, the grid unscrolled; row/column may be Rows()/Columns() (the end).
    std::int64_t RowTop(int row) const { return m_rowTop[row]; }
    std::int64_t ColumnLeft(int column) const { return m_columnLeft[column]; }
    int RowHeight(int row) const { return static_cast<int>(m_rowTop[row + 1] - m_rowTop[row]); }
    int ColumnWidth(int column) const { return static_cast<int>(m_columnLeft[column + 1] - m_columnLeft[column]); }
    std::int64_t TotalHeight() const { return m_rowTop.back(); }
    std::int64_t TotalWidth() const { return m_columnLeft.back(); }
    std::int64_t FixedHeight() const { return m_rowTop[m_fixedRows]; }
    std::int64_t FixedWidth() const { return m_columnLeft[m_fixedColumns]; }

    // Display rows: the fixed rows, then the rows not hidden, in order. DisplayRowOf gives a hidden row
    // the number of the next shown one; RowAtDisplay gives Rows() from DisplayRows() on.
    int DisplayRows() const { return m_hidden ? m_fixedRows + static_cast<int>(m_shownRows.size()) : Rows(); }
    int DisplayRowOf(int row) const;
    int RowAtDisplay(int displayRow) const;
    bool IsRowHidden(int row) const;

    // The row (column) whose span holds the offset, or -1 before the first or after the last.
    int RowAtOffset(std::int64_t y) const;
    int ColumnAtOffset(std::int64_t x) const;
    // The first row (column) whose top (left) is at or after the offset; Rows() (Columns()) if none.
    int FirstRowFrom(std::int64_t y) const;
    int FirstColumnFrom(std::int64_t x) const;

private:
    std::vector<std::int64_t> m_rowTop { 0 };
    std::vector<std::int64_t> m_columnLeft { 0 };
    int m_fixedRows = 0;
    int m_fixedColumns = 0;
    bool m_hidden = false;          // some rows are hidden
    std::vector<int> m_shownRows;   // then: the rows below the fixed ones that are shown
    const CGridCtrl* m_grid = nullptr;
    std::uint64_t m_revision = 0;
};

// The grid as it lies on one surface (the viewport, or a printed page): fixed rows and columns at the
// top left, then the scrolled rows from firstRow and the scrolled columns from firstColumn. A gap under
// the fixed rows (the window's filter row) pushes the scrolled rows down by its height.
class GridView {
public:
    GridView(const GridGeometry& geometry, int firstRow, int firstColumn, int gapBelowFixedRows = 0);

    const GridGeometry& Geometry() const { return m_geo; }
    int FirstRow() const { return m_firstRow; }
    int FirstColumn() const { return m_firstColumn; }
    int FixedHeight() const;   // the fixed rows and the gap under them
    int FixedWidth() const;
    int Gap() const { return m_gap; }

    // Surface coordinates of a row's top and a column's left, for any row or column (also one that is
    // scrolled out of sight); clamped into int.
    int RowY(int row) const;
    int ColumnX(int column) const;
    // The cell's rectangle, inclusive as QRect is (right = left + width - 1); null out of range.
    QRect CellRect(int row, int column) const;
    // The row/column at a surface point; -1 outside the cells, and inside the fixed area only fixed ones.
    int RowAt(int y) const;
    int ColumnAt(int x) const;
    // The last row/column that is at least partly on a surface of the given extent (or first - 1).
    int LastRowWithin(int height) const;
    int LastColumnWithin(int width) const;
    // Bottom/right edge (exclusive) of the drawn cells, clamped into int.
    int CellsBottom() const;
    int CellsRight() const;

private:
    const GridGeometry& m_geo;
    int m_firstRow;
    int m_firstColumn;
    int m_gap;
};
