// Save As: what Save writes, with the list file under a chosen name; the price file still goes to the
// current directory.
#include "view/trakdex_view.h"

#include "framework/format_text.h"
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
    // The price file is written after the list, into the folder the dialog chose: under its name the
    // list would be overwritten at once.
    if (IsSameFile(*path, PriceFilePath())) {
        m_shell.ShowMessage(FormatText("%s 파일은 목록과 함께 저장되는 가격 파일이라서 그 이름으로는 목록을 저장할 수 없습니다..",
                                       PriceFilePath().c_str()));
        return Outcome::Refused;
    }
    CAtomicFile::InPlace uncopied {};
    if (const Outcome asked = ConfirmListWrite(*path, true, uncopied); asked != Outcome::Done)
        return asked;
    StoreGridInCatalogue();
    m_catalogue.SaveListAs(*path, uncopied);
    ListWritten(*path);
    CatalogueStored(*path);
    return Outcome::Done;
}
