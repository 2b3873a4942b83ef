// Copy, cut, paste and delete on the grid's selection. Every cell they change goes through
// ChangeCellText; the clipboard is the shell's, with UTF-8 text.
#include "view/trakdex_view.h"

#include "framework/code_page.h"
#include "framework/shell.h"
#include "framework/csv.h"
#include "view/grid_layout.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

constexpr int kFirstCopiedColumn = 1;   // whole rows: columns 1 to 24, the row number left out
constexpr int kWholeRowFields = layout::kColumnCount - kFirstCopiedColumn;
const csv::Dialect kTabs { '\t', "\n" };

} // namespace

bool CTrakdexView::HasCopySource() const
{
    // Asked at every refresh of the commands' states: decided without listing the cells.
    return SelectedDataRows().size() >= 2 || IsFocusOnCell();
}

std::vector<int> CTrakdexView::SelectedDataRows() const
{
    std::vector<int> rows = m_grid.SelectedRows();
    std::erase_if(rows, [this](int r) { return r < m_grid.GetFixedRows(); });
    return rows;
}

bool CTrakdexView::IsFocusOnCell() const
{
    const int row = m_grid.GetFocusRow(), column = m_grid.GetFocusColumn();
    return row >= m_grid.GetFixedRows() && row < m_grid.GetRows() && column >= 0 && column < m_grid.GetColumns();
}

bool CTrakdexView::CanChangeSelection() const
{
    return m_grid.IsEditingAllowed() && HasCopySource();
}

bool CTrakdexView::CanPaste() const
{
    return m_grid.IsEditingAllowed() && IsFocusOnCell();
}

std::vector<std::pair<int, int>> CTrakdexView::SelectionCells(bool emptying) const
{
    std::vector<std::pair<int, int>> cells;
    const std::vector<int> rows = SelectedDataRows();
    if (rows.size() >= 2) {
        for (int r : rows)
            for (int c = kFirstCopiedColumn; c < m_grid.GetColumns(); ++c)
                if (!emptying || !columns::kTable[c].identifiesSong)
                    cells.emplace_back(r, c);
        return cells;
    }
    if (IsFocusOnCell())
        cells.emplace_back(m_grid.GetFocusRow(), m_grid.GetFocusColumn());
    return cells;
}

std::string CTrakdexView::SelectionText() const
{
    const std::vector<std::pair<int, int>> cells = SelectionCells(false);
    if (cells.empty())
        return {};
    if (cells.size() == 1)
        return codepage::ToUtf8(m_grid.CellText(cells[0].first, cells[0].second));
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text += cells[i].first == cells[i - 1].first ? kTabs.separator : '\n';
        csv::AppendField(text, codepage::ToUtf8(m_grid.CellText(cells[i].first, cells[i].second)), kTabs);
    }
    return text + std::string(kTabs.lineEnd);
}

std::optional<std::string> CTrakdexView::BlockText(int row, int column, int rows, int columns) const
{
    // In 64 bits: a block may reach far past the grid, up to twice the largest int.
    const auto clipped = [](int from, int count, int size) {
        const std::int64_t first = std::max(from, 0);
        const std::int64_t end = std::min<std::int64_t>(size, std::int64_t { from } + count);
        return std::make_pair(static_cast<int>(first), static_cast<int>(std::max(first, end)));
    };
    const auto [firstRow, endRow] = clipped(row, rows, m_grid.GetRows());
    const auto [firstColumn, endColumn] = clipped(column, columns, m_grid.GetColumns());
    if (firstRow == endRow || firstColumn == endColumn)
        return std::nullopt;
    std::string text;
    for (int r = firstRow; r < endRow; ++r) {
        std::vector<std::string> fields;
        for (int c = firstColumn; c < endColumn; ++c)
            fields.push_back(codepage::ToUtf8(m_grid.CellText(r, c)));
        csv::AppendRecord(text, fields, kTabs);
    }
    return text;
}

bool CTrakdexView::PasteText(int row, int column, std::string_view utf8, char separator)
{
    const csv::Lines lines = csv::SplitPastedText(utf8, separator);
    const bool wholeRows = !lines.empty() && std::all_of(lines.begin(), lines.end(), [](const auto& line) {
        return line.size() == static_cast<std::size_t>(kWholeRowFields);
    });
    if (wholeRows)
        column = kFirstCopiedColumn;

    // Every value that lands is encoded and checked before any cell changes, so a refusal leaves the grid
    // as it was.
    struct Landing {
        int row, column;
        std::string bytes;
    };
    std::vector<Landing> landings;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int r = row + static_cast<int>(i);
        if (r >= m_grid.GetRows())
            break;
        for (std::size_t j = 0; j < lines[i].size(); ++j) {
            const int c = column + static_cast<int>(j);
            if (c >= m_grid.GetColumns())
                break;
            if (!m_grid.CanEditCell(r, c))
                continue;   // dropped, never shifted
            std::optional<std::string> bytes = codepage::FromUtf8(lines[i][j]);
            const CellEdit check = bytes ? CheckCellText(r, c, *bytes) : CellEdit::NotInCodePage;
            if (check == CellEdit::Unchanged)
                continue;
            if (check != CellEdit::Stored) {
                m_shell.ShowMessage(RefusalText(r, c, check));
                return false;
            }
            landings.push_back({ r, c, std::move(*bytes) });
        }
    }
    if (landings.empty())
        return false;   // nothing lands where it could be written: the header, the row numbers, past the grid
    StepScope step(*this);
    std::size_t bytes = 0;
    for (const Landing& landing : landings)
        bytes += landing.bytes.size();
    m_step.Reserve(landings.size(), 2 * bytes);   // the old texts, about as long as the new ones
    m_editMarks.Reserve(landings.size());
    for (const Landing& landing : landings) {
        StoreCellText(landing.row, landing.column, landing.bytes);
        SetCellEdited(landing.row, landing.column, true);
    }
    m_grid.Redraw();
    return true;
}

void CTrakdexView::ClearSelectionCells()
{
    StepScope step(*this);
    for (const auto& [row, column] : SelectionCells(true))
        ChangeCellText(row, column, std::string());
}

void CTrakdexView::OnEditCopy()
{
    m_shell.SetClipboardText(SelectionText());
}

void CTrakdexView::OnEditCut()
{
    OnEditCopy();
    ClearSelectionCells();
}

void CTrakdexView::OnEditClear()
{
    ClearSelectionCells();
}

Outcome CTrakdexView::OnEditPaste()
{
    const std::optional<ClipboardText> clipboard = m_shell.GetClipboardText();
    if (!clipboard || !CanPaste())
        return Outcome::Refused;
    return PasteText(m_grid.GetFocusRow(), m_grid.GetFocusColumn(), clipboard->utf8, clipboard->separator)
               ? Outcome::Done
               : Outcome::Refused;
}
