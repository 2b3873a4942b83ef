/*
 * Turns a grid's row heights and column widths into running sums, and answers from them where a
 * cell lies and which cell lies at a pixel. GridGeometry holds the unscrolled sums and the list of
 * shown rows, re-read when the grid's revision moves. GridView adds a scroll position and a gap on
 * top, converting between surface pixels and those sums. Update or Rebuild has to run before a
 * view is made, because the view clamps its first row and column against the geometry as it is
 * then.
 */
#include "gridwidget/grid_geometry.h"

#include "grid/grid_ctrl.h"

#include <algorithm>
#include <limits>

namespace {

// Far enough outside any surface, and safe to add a cell's size to.
constexpr std::int64_t kCoordinateLimit = std::numeric_limits<int>::max() / 4;

int ClampToInt(std::int64_t v)
{
    return static_cast<int>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
}

}   // namespace

bool GridGeometry::Update(const CGridCtrl& grid)
{
    if (m_grid == &grid && m_revision == grid.Revision())
        return false;
    Rebuild(grid);
    return true;
}

void GridGeometry::Rebuild(const CGridCtrl& grid)
{
    m_grid = &grid;
    m_revision = grid.Revision();
    const int rows = std::max(grid.GetRows(), 0);
    const int columns = std::max(grid.GetColumns(), 0);
    // One entry more than there are rows: the last is the total height, so RowHeight can subtract
    // neighbours for the last row too.
    m_rowTop.resize(static_cast<std::size_t>(rows) + 1);
    m_columnLeft.resize(static_cast<std::size_t>(columns) + 1);
    m_hidden = grid.HiddenRowCount() > 0;
    m_shownRows.clear();
    if (m_hidden)
        m_shownRows.reserve(static_cast<std::size_t>(rows - grid.HiddenRowCount()));
    const int fixedRows = std::clamp(grid.GetFixedRows(), 0, rows);
    std::int64_t y = 0;
    for (int r = 0; r < rows; ++r) {
        m_rowTop[r] = y;
        const bool hidden = m_hidden && grid.IsRowHidden(r);
        // Rows are appended in ascending order, which the binary searches over m_shownRows need.
        if (m_hidden && !hidden && r >= fixedRows)
            m_shownRows.push_back(r);
        // A hidden row adds nothing: heights 20, 20, 25 (hidden) and 30 give the tops 0, 20, 40,
        // 40, 70.
        y += hidden ? 0 : std::max(grid.GetRowPixels(r), 0);
    }
    m_rowTop[rows] = y;
    std::int64_t x = 0;
    for (int c = 0; c < columns; ++c) {
        m_columnLeft[c] = x;
        x += std::max(grid.GetColumnPixels(c), 0);
    }
    m_columnLeft[columns] = x;
    m_fixedRows = std::clamp(grid.GetFixedRows(), 0, rows);
    m_fixedColumns = std::clamp(grid.GetFixedColumns(), 0, columns);
}

int GridGeometry::DisplayRowOf(int row) const
{
    if (!m_hidden || row < m_fixedRows)
        return row;
    // With four rows, one fixed and row 2 hidden, m_shownRows is 1, 3. Row 3 gives 1 + 1 = 2, and
    // so does hidden row 2.
    return m_fixedRows + static_cast<int>(std::lower_bound(m_shownRows.begin(), m_shownRows.end(), row) - m_shownRows.begin());
}

int GridGeometry::RowAtDisplay(int displayRow) const
{
    if (!m_hidden || displayRow < m_fixedRows)
        return displayRow;
    const auto index = static_cast<std::size_t>(displayRow - m_fixedRows);
    return index < m_shownRows.size() ? m_shownRows[index] : Rows();
}

bool GridGeometry::IsRowHidden(int row) const
{
    return m_hidden && row >= m_fixedRows && row < Rows() && !std::binary_search(m_shownRows.begin(), m_shownRows.end(), row);
}

int GridGeometry::RowAtOffset(std::int64_t y) const
{
    if (y < 0 || y >= TotalHeight())
        return -1;
    // The last top at or before y wins, which skips rows without height: with tops 0, 20, 40, 40,
    // 70, offset 40 gives row 3, not hidden row 2.
    return static_cast<int>(std::upper_bound(m_rowTop.begin(), m_rowTop.end(), y) - m_rowTop.begin()) - 1;
}

int GridGeometry::ColumnAtOffset(std::int64_t x) const
{
    if (x < 0 || x >= TotalWidth())
        return -1;
    return static_cast<int>(std::upper_bound(m_columnLeft.begin(), m_columnLeft.end(), x) - m_columnLeft.begin()) - 1;
}

int GridGeometry::FirstRowFrom(std::int64_t y) const
{
    // The search stops before the closing total, so an offset past the last top yields Rows().
    return static_cast<int>(std::lower_bound(m_rowTop.begin(), m_rowTop.end() - 1, y) - m_rowTop.begin());
}

int GridGeometry::FirstColumnFrom(std::int64_t x) const
{
    return static_cast<int>(std::lower_bound(m_columnLeft.begin(), m_columnLeft.end() - 1, x) - m_columnLeft.begin());
}

// Keeps a reference to the geometry, which must outlive the view. The clamps need the fixed counts
// to be within the totals, as Rebuild ensures.
GridView::GridView(const GridGeometry& geometry, int firstRow, int firstColumn, int gapBelowFixedRows)
    : m_geo(geometry),
      m_firstRow(std::clamp(firstRow, geometry.FixedRows(), geometry.Rows())),
      m_firstColumn(std::clamp(firstColumn, geometry.FixedColumns(), geometry.Columns())),
      m_gap(std::max(gapBelowFixedRows, 0))
{
}

int GridView::FixedHeight() const { return ClampToInt(m_geo.FixedHeight() + m_gap); }
int GridView::FixedWidth() const { return ClampToInt(m_geo.FixedWidth()); }

int GridView::RowY(int row) const
{
    if (row < m_geo.FixedRows())
        return ClampToInt(m_geo.RowTop(row));
    // With 20 pixels of fixed rows, a gap of 24 and a first row whose top is 70, a row with top
    // 100 lands at 44 + 30 = 74. Rows scrolled out get a y above the scrolled area, possibly
    // negative.
    return ClampToInt(FixedHeight() + m_geo.RowTop(row) - m_geo.RowTop(m_firstRow));
}

int GridView::ColumnX(int column) const
{
    if (column < m_geo.FixedColumns())
        return ClampToInt(m_geo.ColumnLeft(column));
    return ClampToInt(m_geo.FixedWidth() + m_geo.ColumnLeft(column) - m_geo.ColumnLeft(m_firstColumn));
}

QRect GridView::CellRect(int row, int column) const
{
    if (row < 0 || row >= m_geo.Rows() || column < 0 || column >= m_geo.Columns())
        return QRect();
    return QRect(ColumnX(column), RowY(row), m_geo.ColumnWidth(column), m_geo.RowHeight(row));
}

int GridView::RowAt(int y) const
{
    if (y < 0)
        return -1;
    if (y < m_geo.FixedHeight())
        return m_geo.RowAtOffset(y);
    if (y < FixedHeight())
        return -1;   // the gap
    return m_geo.RowAtOffset(y - FixedHeight() + m_geo.RowTop(m_firstRow));
}

int GridView::ColumnAt(int x) const
{
    if (x < 0)
        return -1;
    if (x < m_geo.FixedWidth())
        return m_geo.ColumnAtOffset(x);
    return m_geo.ColumnAtOffset(x - m_geo.FixedWidth() + m_geo.ColumnLeft(m_firstColumn));
}

int GridView::LastRowWithin(int height) const
{
    if (height <= FixedHeight())
        return m_firstRow - 1;
    // Finds the first row starting at or past the surface's bottom and steps back one. If 100
    // pixels remain for rows of 20, the row starting at 100 is out and the fifth is the last.
    return m_geo.FirstRowFrom(m_geo.RowTop(m_firstRow) + (height - FixedHeight())) - 1;
}

int GridView::LastColumnWithin(int width) const
{
    if (width <= m_geo.FixedWidth())
        return m_firstColumn - 1;
    return m_geo.FirstColumnFrom(m_geo.ColumnLeft(m_firstColumn) + (width - m_geo.FixedWidth())) - 1;
}

int GridView::CellsBottom() const
{
    return ClampToInt(FixedHeight() + m_geo.TotalHeight() - m_geo.RowTop(m_firstRow));
}

int GridView::CellsRight() const
{
    return ClampToInt(m_geo.FixedWidth() + m_geo.TotalWidth() - m_geo.ColumnLeft(m_firstColumn));
}
