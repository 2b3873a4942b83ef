// Cell changes as the user makes them. Every change of a data cell's text passes through ChangeCellText,
// so what each change needs besides the text (its refusals, its undo step, the cell's "edited" mark and
// the unsaved state) is done in one place.
#include "view/trakdex_view.h"

#include "framework/code_page.h"

#include <optional>

CellEdit CTrakdexView::TypeCellText(int row, int column, std::string_view utf8)
{
    // The cells hold the records' 8-bit text: what the code page cannot hold is refused before anything
    // else is looked at.
    const std::optional<std::string> bytes = codepage::FromUtf8(utf8);
    if (!bytes)
        return CellEdit::NotInCodePage;
    return ChangeCellText(row, column, *bytes);
}

CellEdit CTrakdexView::ChangeCellText(int row, int column, const std::string& bytes)
{
    if (!m_grid.IsEditingAllowed())
        return CellEdit::EditingNotAllowed;
    if (row < 0 || row >= m_grid.GetRows() || column < 0 || column >= m_grid.GetColumns())
        return CellEdit::OutOfRange;
    if (!m_grid.CanEditCell(row, column))
        return CellEdit::ReadOnly;
    if (m_grid.CellText(row, column) == bytes)
        return CellEdit::Unchanged;
    StepScope step(*this);   // a step of its own, or part of the action that makes it
    StoreCellText(row, column, bytes);
    SetCellEdited(row, column, true);
    m_grid.Redraw();
    return CellEdit::Stored;
}
