// The list check and the compare with another list file: their results are lists whose lines lead to
// the rows they name.
#include "view/trakdex_view.h"

#include "framework/messages.h"
#include "framework/shell.h"
#include "view/list_check.h"
#include "view/list_diff.h"

#include <utility>
#include <vector>

namespace {

// The kind of a change as the compare's table names it, in the words of the menus.
std::string ChangeKindWord(ListChange::Kind kind)
{
    switch (kind) {
    case ListChange::Kind::Removed: return msg::Text(msg::Id::ChangeRemoved);
    case ListChange::Kind::Added: return msg::Text(msg::Id::ChangeAdded);
    case ListChange::Kind::Changed: return msg::Text(msg::Id::ChangeChanged);
    case ListChange::Kind::Moved: return msg::Text(msg::Id::ChangeMoved);
    case ListChange::Kind::EntryRemoved: return msg::Text(msg::Id::ChangeEntryRemoved);
    case ListChange::Kind::EntryAdded: return msg::Text(msg::Id::ChangeEntryAdded);
    }
    // Reached only by a value outside the enumeration; with no default above, a compiler can warn
    // of a kind left out.
    return "";
}
} // namespace

int CTrakdexView::RowOfRecord(int record) const
{
    // The row counts only if it leads back to the same record; otherwise the record is shown in no
    // row.
    return record < 0 || RecordOfRow(RowOfItem(record)) != record ? -1 : RowOfItem(record);
}

bool CTrakdexView::FocusRecord(int record, int column)
{
    const int row = RowOfRecord(record);
    if (row < 0)
        return false;
    // A finding or change that concerns no cell comes with column -1 and keeps the column the user
    // is in.
    if (column < m_grid.GetFixedColumns() || column >= m_grid.GetColumns())
        column = m_grid.GetFocusColumn();
    // The focused column may itself be a fixed one or none. With 2 fixed columns the first free
    // one, 2, is taken; with nothing but fixed columns, 0.
    if (column < m_grid.GetFixedColumns())
        column = m_grid.GetFixedColumns() < m_grid.GetColumns() ? m_grid.GetFixedColumns() : 0;
    FocusCell(row, column);
    return true;
}

std::optional<std::vector<CheckFinding>> CTrakdexView::CheckList()
{
    const CSongCatalogue& list = m_catalogue;
    // CheckCatalogue reports each record and each side-table entry, so the total spans all four
    // tables.
    const std::size_t units = list.Records().size() + list.NewSongs().size() + list.Prices().size() + list.RegisterDates().size();
    WorkProgress progress(m_shell, msg::Text(msg::Id::CheckingList), units);
    std::vector<CheckFinding> findings =
        CheckCatalogue(m_catalogue, [this](int record) { return RowOfRecord(record); }, &progress);
    // An empty result could also mean a list without faults, so a cancel is returned as no result
    // at all.
    if (progress.Cancelled())
        return std::nullopt;
    return findings;
}

std::optional<std::vector<ListChange>> CTrakdexView::CompareWith(const CSongCatalogue& other)
{
    // The compare reports once per song of the open list, whatever the size of the other.
    WorkProgress progress(m_shell, msg::Text(msg::Id::ComparingLists), m_catalogue.Records().size());
    std::vector<ListChange> changes = DiffCatalogues(m_catalogue, other, &progress);
    if (progress.Cancelled())
        return std::nullopt;
    return changes;
}

Outcome CTrakdexView::OnCheckList()
{
    std::optional<std::vector<CheckFinding>> checked = CheckList();
    if (!checked)
        return ReportCancelled();
    std::vector<CheckFinding>& findings = *checked;
    if (findings.empty()) {
        m_shell.ShowMessage(msg::Text(msg::Id::CheckClean));
        return Outcome::Done;
    }
    std::vector<std::string> lines;
    lines.reserve(findings.size());
    // Only the text is moved out; the record and column stay behind for the jump below.
    for (CheckFinding& finding : findings)
        lines.push_back(std::move(finding.text));
    // The callback refers to the local findings, so it must not be called once this method has
    // returned.
    m_shell.ShowList(msg::Text(msg::Id::CheckTitle), lines, [this, &findings](std::size_t i) {
        if (i < findings.size())
            FocusRecord(findings[i].record, findings[i].column);
    });
    return Outcome::Negative;
}

Outcome CTrakdexView::ShowChanges(const std::string& otherPath, const std::vector<ListChange>& changes)
{
    if (changes.empty()) {
        m_shell.ShowMessage(msg::Text(msg::Id::ListsSame, { otherPath }));
        return Outcome::Done;
    }
    ReportTable table;
    // The titles must keep the order of ChangeFields, as both are reached by the same column
    // number.
    for (msg::Id title : { msg::Id::ChangeKind, msg::Id::ChangeRow, msg::Id::ChangeOtherRow, msg::Id::ChangeId, msg::Id::ChangeColumn,
                           msg::Id::ChangeOld, msg::Id::ChangeNew })
        table.header.push_back(msg::Text(title));
    table.rows = changes.size();
    table.field = [&changes](std::size_t i, std::size_t column) {
        // ChangeFields gives the kind as a fixed English word, so the interface's word replaces it
        // here.
        if (column == 0)
            return ChangeKindWord(changes[i].kind);
        std::vector<std::string> fields = ChangeFields(changes[i]);
        if (column == 4 && column < fields.size())   // a column's title in the words of the interface
            return msg::Translate(msg::kColumns, fields[column]);
        return column < fields.size() ? std::move(fields[column]) : std::string();
    };
    // Unlike the fields, the line keeps the untranslated words of ChangeLine.
    table.line = [&changes](std::size_t i) { return ChangeLine(changes[i]); };
    // Jumps go by the record in the open list; an added song has -1 there, so choosing its line
    // moves nothing.
    m_shell.ShowTable(msg::Text(msg::Id::CompareTitle, { otherPath }), table, [this, &changes](std::size_t i) {
        if (i < changes.size())
            FocusRecord(changes[i].oldRecord, changes[i].gridColumn);
    });
    return Outcome::Negative;
}
