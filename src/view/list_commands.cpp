// The list check and the compare with another list file: their results are lists whose lines lead to
// the rows they name.
#include "view/trakdex_view.h"

#include "framework/shell.h"
#include "view/list_check.h"
#include "view/list_diff.h"

#include <utility>
#include <vector>

namespace {
const char* const kCheckTitle = "检查";
const char* const kCompareTitle = "比较";

// The kind of a change as the compare's table names it, in the words of the menus.
const char* ChangeKindWord(ListChange::Kind kind)
{
    switch (kind) {
    case ListChange::Kind::Removed: return "删除";
    case ListChange::Kind::Added: return "添加";
    case ListChange::Kind::Changed: return "修改";
    case ListChange::Kind::Moved: return "移动";
    case ListChange::Kind::EntryRemoved: return "删除条目";
    case ListChange::Kind::EntryAdded: return "添加条目";
    }
    return "";
}
} // namespace

int CTrakdexView::RowOfRecord(int record) const
{
    return record < 0 || RecordOfRow(RowOfItem(record)) != record ? -1 : RowOfItem(record);
}

bool CTrakdexView::FocusRecord(int record, int column)
{
    const int row = RowOfRecord(record);
    if (row < 0)
        return false;
    if (column < m_grid.GetFixedColumns() || column >= m_grid.GetColumns())
        column = m_grid.GetFocusColumn();
    if (column < m_grid.GetFixedColumns())
        column = m_grid.GetFixedColumns() < m_grid.GetColumns() ? m_grid.GetFixedColumns() : 0;
    FocusCell(row, column);
    return true;
}

std::optional<std::vector<CheckFinding>> CTrakdexView::CheckList()
{
    const CSongCatalogue& list = m_catalogue;
    const std::size_t units = list.Records().size() + list.NewSongs().size() + list.Prices().size() + list.RegisterDates().size();
    WorkProgress progress(m_shell, "목록을 검사하는 중..", units);
    std::vector<CheckFinding> findings =
        CheckCatalogue(m_catalogue, [this](int record) { return RowOfRecord(record); }, &progress);
    if (progress.Cancelled())
        return std::nullopt;
    return findings;
}

std::optional<std::vector<ListChange>> CTrakdexView::CompareWith(const CSongCatalogue& other)
{
    WorkProgress progress(m_shell, "두 목록을 비교하는 중..", m_catalogue.Records().size());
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
        m_shell.ShowMessage("목록에서 문제를 찾지 못했습니다..");
        return Outcome::Done;
    }
    std::vector<std::string> lines;
    lines.reserve(findings.size());
    for (CheckFinding& finding : findings)
        lines.push_back(std::move(finding.text));
    m_shell.ShowList(kCheckTitle, lines, [this, &findings](std::size_t i) {
        if (i < findings.size())
            FocusRecord(findings[i].record, findings[i].column);
    });
    return Outcome::Negative;
}

Outcome CTrakdexView::ShowChanges(const std::string& otherPath, const std::vector<ListChange>& changes)
{
    if (changes.empty()) {
        m_shell.ShowMessage(otherPath + " 파일과 목록이 같습니다..");
        return Outcome::Done;
    }
    ReportTable table;
    table.header = { "变更", "行", "对方行", "ID", "列", "旧值", "新值" };
    table.rows = changes.size();
    table.field = [&changes](std::size_t i, std::size_t column) {
        if (column == 0)
            return std::string(ChangeKindWord(changes[i].kind));
        std::vector<std::string> fields = ChangeFields(changes[i]);
        return column < fields.size() ? std::move(fields[column]) : std::string();
    };
    table.line = [&changes](std::size_t i) { return ChangeLine(changes[i]); };
    m_shell.ShowTable(std::string(kCompareTitle) + ": " + otherPath, table, [this, &changes](std::size_t i) {
        if (i < changes.size())
            FocusRecord(changes[i].oldRecord, changes[i].gridColumn);
    });
    return Outcome::Negative;
}
