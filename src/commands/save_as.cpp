// Save As: what Save writes, with the list file under a chosen name; the price file still goes to the
// current directory.
#include "view/trakdex_view.h"

#include "framework/format_text.h"
#include "framework/messages.h"
#include "framework/shell.h"

Outcome CTrakdexView::OnFileSaveAs()
{
    if (m_grid.GetRows() == 0) {
        m_shell.ShowMessage(msg::Text(msg::Id::NothingToSave));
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
        m_shell.ShowMessage(msg::Text(msg::Id::SaveAsPriceFile, { PriceFilePath() }));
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
