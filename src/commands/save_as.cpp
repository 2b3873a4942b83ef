// Save As: what Save writes, with the list file under a chosen name; the price file still goes to the
// current directory.
#include "view/trakdex_view.h"

#include "framework/shell.h"

Outcome CTrakdexView::OnFileSaveAs()
{
    if (m_grid.GetRows() == 0) {
        m_shell.ShowMessage("저장 할 내용이 없습니다..");
        return Outcome::Refused;
    }
    FileDialogSpec request;
    request.filter = "Trakdex_IDC.dat (*.dat)|*.dat||";
    request.defaultExt = "dat";
    request.hideReadOnly = true;
    request.overwritePrompt = true;
    std::optional<std::string> path = m_shell.GetSaveFileName(request);
    if (!path)
        return Outcome::Cancelled;
    StoreGridInCatalogue();
    m_catalogue.SaveListAs(*path);
    CatalogueStored(*path);
    return Outcome::Done;
}
