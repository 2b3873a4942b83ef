// What the user changed and has not saved: the edited marks of the cells, the command stack's saved
// point, the question asked before a command would lose the changes, and the save that answers it.
#include "view/trakdex_view.h"

#include "framework/messages.h"
#include "framework/shell.h"
#include "view/columns.h"
#include "view/grid_layout.h"

#include <filesystem>

bool CTrakdexView::IsCellEdited(int row, int column) const
{
    if (row < 1 || row >= m_grid.GetRows())
        return false;
    return m_editMarks.IsMarked(m_grid.GetItemData(row), column);
}

void CTrakdexView::SetCellEdited(int row, int column, bool edited)
{
    if (row < 1 || row >= m_grid.GetRows() || column < 1 || column >= m_grid.GetColumns())
        return;
    SetMark(m_grid.GetItemData(row), column, edited);
}

void CTrakdexView::ClearEditMarks()
{
    if (m_stepDepth > 0)   // a step notes each mark it takes away
        m_editMarks.ForEach([this](std::int64_t item, int column) { m_step.marks.push_back({ item, column, true, false }); });
    m_editMarks.Clear();
    StateMayHaveChanged();
}

std::string CTrakdexView::SaveTarget() const
{
    if (m_grid.GetRows() == 0)
        return {};
    return AbsolutePath(CSongCatalogue::kListFileName);
}

int CTrakdexView::SaveModified()
{
    return IsModified() ? AskToSave() : 1;
}

int CTrakdexView::AskToSave()
{
    switch (m_shell.AskSaveChanges(msg::Text(msg::Id::AskSaveChanges, { SaveTarget() }))) {
    case Shell::SaveAnswer::Save: return OnFileSave() == Outcome::Done ? 1 : 0;   // a refusal or a no keeps the work
    case Shell::SaveAnswer::Discard: return 1;
    case Shell::SaveAnswer::Cancel: break;
    }
    return 0;
}

Outcome CTrakdexView::OpenListFile(const std::string& path)
{
    const std::string full = AbsolutePath(path);
    std::error_code ec;
    const std::filesystem::path folderBefore = std::filesystem::current_path(ec);
    EnterFolderOf(full);   // as the file dialog leaves it: the saves write into this folder
    if (m_catalogue.OpenList(full) == CSongCatalogue::kCancelled) {
        // The open list stays, and so does the folder its saves go to.
        if (!ec)
            std::filesystem::current_path(folderBefore, ec);
        return ReportCancelled();
    }
    ListFileIs(full);
    FillCatalogueGrid();
    CatalogueStored(full);
    return Outcome::Done;
}

void CTrakdexView::CatalogueStored(const std::string& listFile)
{
    m_stack.MarkSaved();
    StateMayHaveChanged();
    if (!listFile.empty() && m_listener.listFileUsed)
        m_listener.listFileUsed(AbsolutePath(listFile));
}

void CTrakdexView::StateMayHaveChanged()
{
    // Told only when something the window shows changes, not once for every cell of a paste.
    const bool modified = IsModified();
    if (modified == m_notifiedModified)
        return;
    m_notifiedModified = modified;
    if (m_listener.stateChanged)
        m_listener.stateChanged();
}
