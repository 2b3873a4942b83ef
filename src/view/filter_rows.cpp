// The filter of the rows (view/row_filter.h) and the rows it leaves shown. The rows are filtered again
// whenever an expression changes, never when a cell does, so that a row never vanishes under the caret.
#include "view/trakdex_view.h"

#include "framework/format_text.h"
#include "framework/messages.h"
#include "framework/shell.h"

Outcome CTrakdexView::SetColumnFilter(int column, std::string_view utf8)
{
    const std::optional<std::string> refusal = ChangeColumnFilter(column, utf8);
    if (!refusal)
        return Outcome::Done;
    m_shell.ShowMessage(*refusal);
    return Outcome::Refused;
}

std::optional<std::string> CTrakdexView::ChangeColumnFilter(int column, std::string_view utf8)
{
    if (column < 0 || column >= layout::kColumnCount)
        return msg::Text(msg::Id::NoSuchColumnNumber, { column });
    if (const std::optional<std::string> why = m_filter.Set(column, utf8))
        return msg::Text(msg::Id::FilterRefused, { ColumnName(column), utf8, *why });
    FilterRows();
    return std::nullopt;
}

void CTrakdexView::ClearFilter()
{
    m_filter.Clear();
    FilterRows();
}

void CTrakdexView::FilterRows()
{
    if (!m_filter.IsOn()) {
        m_grid.ShowAllRows();
    } else {
        std::vector<bool> hidden(static_cast<std::size_t>(m_grid.GetRows()), false);
        for (int r = m_grid.GetFixedRows(); r < m_grid.GetRows(); ++r)
            hidden[static_cast<std::size_t>(r)] = !m_filter.Passes(m_grid, r);
        m_grid.SetHiddenRows(hidden);
    }
    // The focus leaves a row that is hidden now for the nearest shown one (below first), in its column.
    const int focusRow = m_grid.GetFocusRow();
    if (focusRow >= 0 && m_grid.IsRowHidden(focusRow)) {
        int row = m_grid.NextShownRow(focusRow);
        if (row >= m_grid.GetRows())
            row = m_grid.PreviousShownRow(focusRow);
        if (row >= m_grid.GetFixedRows()) {
            FocusCell(row, m_grid.GetFocusColumn());
        } else {
            m_grid.SetFocusCell(-1, -1);
            m_grid.ClearSelection();
        }
    }
    if (m_listener.filterChanged)
        m_listener.filterChanged();
}

int CTrakdexView::ShownRowCount() const
{
    return std::max(m_grid.GetRows() - m_grid.GetFixedRows(), 0) - m_grid.HiddenRowCount();
}

bool CTrakdexView::CheckRowShown(int row)
{
    if (!m_grid.IsRowHidden(row))
        return true;
    m_shell.ShowMessage(msg::Text(msg::Id::RowHiddenByFilter, { row }));
    return false;
}

CellBlock CTrakdexView::OverShownRows(const CellBlock& block) const
{
    // In 64 bits: a block given by the command line may reach past the largest int.
    std::int64_t left = block.rows;
    int row = block.row;
    for (; row < m_grid.GetRows() && left > 0; ++row)
        left -= m_grid.IsRowHidden(row) ? 0 : 1;
    const std::int64_t extent = std::int64_t { row } - block.row + left;   // rows past the grid count as shown
    CellBlock over = block;
    over.rows = static_cast<int>(std::min<std::int64_t>(extent, INT32_MAX));
    return over;
}
