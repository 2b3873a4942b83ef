// The commands that bring data in: a new list from a chart folder, a list file, a price file.
#include "view/trakdex_view.h"

#include "framework/messages.h"
#include "framework/shell.h"
#include "view/list_diff.h"

#include <utility>
#include <vector>

namespace {
const char* const kListFilter = "Trakdex.dat (*.dat)|*.dat||";
const char* const kPriceFilter = "MusicPrice.dat (*.dat)|*.dat||";

FileDialogSpec OpenDialog(const char* filter)
{
    FileDialogSpec request;
    request.filter = filter;
    request.defaultExt = "dat";
    request.hideReadOnly = true;
    request.overwritePrompt = true;
    return request;
}
} // namespace

int CTrakdexView::PickChartFolder(std::string& path)
{
    std::optional<std::string> folder = m_shell.BrowseForFolder(msg::Text(msg::Id::PickChartFolder));
    if (!folder || folder->empty())
        return 0;
    path = *folder;
    m_shell.ShowMessage(path);
    return 1;
}

Outcome CTrakdexView::OnScanFolder()
{
    if (!SaveModified())
        return Outcome::Cancelled;
    std::string folder;
    if (!PickChartFolder(folder)) {
        m_shell.ShowMessage(msg::Text(msg::Id::NoFolderPicked));
        return Outcome::Refused;
    }
    if (const Outcome asked = ConfirmScanTarget(); asked != Outcome::Done)
        return asked;
    // A scan that fails keeps the records it had; so must a list that cannot be read back once written.
    SongListImage before = m_catalogue.TakeSnapshot();
    switch (m_catalogue.ScanChartFolder(folder)) {
    case 1: break;
    case CSongCatalogue::kCancelled: return ReportCancelled();
    default: m_shell.ShowMessage(msg::Text(msg::Id::ChartsNotLoaded)); return Outcome::Failed;
    }
    try {
        m_catalogue.ReloadList();
    } catch (...) {
        m_catalogue.Restore(std::move(before));
        throw;
    }
    // Cleared only now, so that a failed reload leaves the grid showing what it showed.
    m_grid.ClearGrid();
    FillCatalogueGrid();
    ListFileIs(CSongCatalogue::kListFileName);
    CatalogueStored(CSongCatalogue::kListFileName);
    return Outcome::Done;
}

Outcome CTrakdexView::OnOpenList()
{
    if (!SaveModified())
        return Outcome::Cancelled;
    // The folder moves with the list, once it is read: a cancelled open keeps the folder too.
    FileDialogSpec request = OpenDialog(kListFilter);
    request.keepCurrentDirectory = true;
    std::optional<std::string> path = m_shell.GetOpenFileName(request);
    if (!path)
        return Outcome::Cancelled;
    return OpenListFile(*path);
}

Outcome CTrakdexView::OnOpenPriceFile()
{
    // The merge is one step: undo puts back the tables and the cells it replaced, so nothing is asked.
    std::optional<std::string> path = m_shell.GetOpenFileName(OpenDialog(kPriceFilter));
    if (!path)
        return Outcome::Cancelled;
    if (m_catalogue.Records().empty()) {
        m_shell.ShowMessage(msg::Text(msg::Id::OpenListFirst));
        return Outcome::Refused;
    }
    StepScope step(*this);
    KeepShownCells();   // undo puts back what the rows showed before the prices changed
    m_catalogue.LoadPriceFile(*path);
    NoteFileSeen(*path);
    FillPriceGrid();
    return Outcome::Done;
}

Outcome CTrakdexView::OnCompareList()
{
    // The other list is only read: Save still writes where the current directory was.
    FileDialogSpec request = OpenDialog(kListFilter);
    request.keepCurrentDirectory = true;
    std::optional<std::string> path = m_shell.GetOpenFileName(request);
    if (!path)
        return Outcome::Cancelled;
    CSongCatalogue other(m_shell);
    if (!other.LoadList(*path))
        return ReportCancelled();
    const std::optional<std::vector<ListChange>> changes = CompareWith(other);
    return changes ? ShowChanges(*path, *changes) : ReportCancelled();
}
