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
} // namespace

int CTrakdexView::RowOfRecord(int record) const
{
    return record < 0 || RecordOfRow(RowOfItem(record)) != record ? -1 : RowOfItem(record);
}

bool CTrakdexView::FocusRecord(int record)
{
    const int row = RowOfRecord(record);
    if (row < 0)
        return false;
    int column = m_grid.GetFocusColumn();
    if (column < m_grid.GetFixedColumns())
        column = m_grid.GetFixedColumns() < m_grid.GetColumns() ? m_grid.GetFixedColumns() : 0;
    FocusCell(row, column);
    return true;
}

Outcome CTrakdexView::OnCheckList()
{
    std::vector<CheckFinding> findings = CheckCatalogue(m_catalogue, [this](int record) { return RowOfRecord(record); });
    if (findings.empty()) {
        m_shell.ShowMessage("목록에서 문제를 찾지 못했습니다..");
        return Outcome::Done;
    }
    std::vector<std::string> lines;
    std::vector<int> records;
    for (CheckFinding& finding : findings) {
        lines.push_back(std::move(finding.text));
        records.push_back(finding.record);
    }
    m_shell.ShowList(kCheckTitle, lines, [this, &records](std::size_t i) {
        if (i < records.size())
            FocusRecord(records[i]);
    });
    return Outcome::Negative;
}

Outcome CTrakdexView::ShowChanges(const std::string& otherPath, const std::vector<ListChange>& changes)
{
    if (changes.empty()) {
        m_shell.ShowMessage(otherPath + " 파일과 목록이 같습니다..");
        return Outcome::Done;
    }
    std::vector<std::string> lines;
    for (const ListChange& change : changes)
        lines.push_back(ChangeLine(change));
    m_shell.ShowList(std::string(kCompareTitle) + ": " + otherPath, lines, [this, &changes](std::size_t i) {
        if (i < changes.size())
            FocusRecord(changes[i].oldRecord);
    });
    return Outcome::Negative;
}
