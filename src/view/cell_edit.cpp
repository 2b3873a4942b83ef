// Cell changes as the user makes them. Every change of a data cell's text passes through ChangeCellText,
// so what each change needs besides the text (its refusals, its undo step, the cell's "edited" mark and
// the unsaved state) is done in one place.
#include "view/trakdex_view.h"

#include "framework/code_page.h"
#include "framework/messages.h"
#include "view/grid_layout.h"

#include <algorithm>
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
    const CellEdit check = CheckCellText(row, column, bytes);
    if (check == CellEdit::Stored)
        StoreTakenCellText(row, column, bytes);
    return check;
}

CellEdit CTrakdexView::CheckCellText(int row, int column, std::string_view bytes) const
{
    if (!m_grid.IsEditingAllowed())
        return CellEdit::EditingNotAllowed;
    if (row < 0 || row >= m_grid.GetRows() || column < 0 || column >= m_grid.GetColumns())
        return CellEdit::OutOfRange;
    if (!m_grid.CanEditCell(row, column))
        return CellEdit::ReadOnly;
    if (m_grid.CellText(row, column) == bytes)
        return CellEdit::Unchanged;
    return CheckRule(row, column, bytes);
}

CellEdit CTrakdexView::CheckRule(int row, int column, std::string_view bytes, bool* anyRow) const
{
    const bool takes = column >= layout::kColumnCount || columns::kTable[column].Takes(bytes);
    if (anyRow)
        *anyRow = takes;
    return takes || ShowsStoredValue(row, column, bytes) ? CellEdit::Stored : CellEdit::BreaksRule;
}

void CTrakdexView::StoreTakenCellText(int row, int column, const std::string& bytes)
{
    StepScope step(*this);   // a step of its own, or part of the action that makes it
    StoreCellText(row, column, bytes);
    SetCellEdited(row, column, true);
    m_grid.Redraw();
}

// A text the cell's song shows for its stored value is taken whatever the rule says (a stored NaN shows
// as "nan", a title filling its whole field has no NUL): typed back, apply keeps the stored bytes. Marks
// and prices are left out: every value they store shows as an integer their rule takes.
bool CTrakdexView::ShowsStoredValue(int row, int column, std::string_view bytes) const
{
    const columns::Column& shown = columns::kTable[column];
    const int record = RecordOfRow(row);
    const auto& records = m_catalogue.Records();
    const auto& dates = m_catalogue.RegisterDates();
    if (record < 0 || static_cast<std::size_t>(record) >= records.size() ||
        (shown.stored.home != columns::Home::Record && shown.stored.home != columns::Home::Date))
        return false;
    const std::size_t i = static_cast<std::size_t>(record);
    const columns::SongView song { records[i], nullptr, nullptr, i < dates.size() ? &dates[i] : nullptr };
    return shown.show(song, columns::CellContext { ShownTitles(), row, TodayText() }) == bytes;
}

columns::Layout CTrakdexView::ShownTitles() const
{
    const columns::Column& differing = columns::kTable[layout::ColNewMark];   // its titles differ by layout
    if (m_grid.GetRows() == 0 || m_grid.GetColumns() <= differing.id)
        return columns::Layout::Catalogue;
    // The header may show either language's titles while the language changes.
    const std::string_view shown = m_grid.CellText(0, differing.id);
    for (msg::Language language : { msg::Language::BuiltIn, msg::Language::English })
        if (shown == msg::TranslateTo(language, msg::kColumns, differing.Title(columns::Layout::Price)))
            return columns::Layout::Price;
    return columns::Layout::Catalogue;
}

std::string CTrakdexView::ColumnName(int column) const
{
    // Columns of a group share their titles ("E", "N", "H"): the group's title tells them apart.
    const std::string_view title = m_grid.CellText(0, column);
    const int group = column < layout::kColumnCount ? columns::kTable[column].group : -1;
    bool shared = false;
    for (int c = 0; c < m_grid.GetColumns() && group >= 0 && !shared; ++c)
        shared = c != column && m_grid.CellText(0, c) == title;
    return (shared ? std::string(columns::kGroupTitles[group]) + " " : std::string()) + codepage::ToUtf8(title);
}

std::string CTrakdexView::RefusalReason(int column, CellEdit why) const
{
    switch (why) {
    case CellEdit::NotInCodePage: return msg::Text(msg::Id::NotInCodePage, { codepage::Current() });
    case CellEdit::BreaksRule: return columns::kTable[column].rule.words();
    case CellEdit::ReadOnly: return msg::Text(msg::Id::ReadOnlyCell);
    case CellEdit::OutOfRange: return msg::Text(msg::Id::NoSuchCell);
    case CellEdit::EditingNotAllowed: return msg::Text(msg::Id::EditingNotAllowed);
    case CellEdit::Stored:
    case CellEdit::Unchanged: break;
    }
    return std::string();
}

std::string CTrakdexView::RefusalText(int row, int column, CellEdit why) const
{
    if (why == CellEdit::OutOfRange || why == CellEdit::EditingNotAllowed)
        return RefusalReason(column, why) + "..";
    return msg::Text(msg::Id::CellRefused,
                     { codepage::ToUtf8(m_grid.CellText(row, layout::ColRow)), ColumnName(column), RefusalReason(column, why) });
}
