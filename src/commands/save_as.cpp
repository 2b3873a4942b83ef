// Save As: the list file under a chosen name; the price file still goes to the current directory.
#include "view/trakdex_view.h"

#include "framework/shell.h"

void CTrakdexView::OnFileSaveAs()
{
    if (m_grid.GetRows() == 0) {
        m_shell.ShowMessage("저장 할 내용이 없습니다..");
        return;
    }
    FileDialogSpec spec;
    spec.filter = "Trakdex_IDC.dat (*.dat)|*.dat||";
    spec.defaultExt = "dat";
    spec.hideReadOnly = true;
    spec.overwritePrompt = true;
    std::optional<std::string> path = m_shell.GetSaveFileName(spec);
    if (!path)
        return;
    RebuildSideTablesFromGrid();
    m_catalogue.SaveListAs(*path);
}
