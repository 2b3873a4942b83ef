// What the user changed and has not saved: the edited marks of the cells, the catalogue's own changes,
// the question asked before a command would lose them, and the save that answers it.
#include "view/trakdex_view.h"

#include "framework/shell.h"
#include "view/columns.h"
#include "view/grid_layout.h"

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
    if (m_editMarks.SetMark(m_grid.GetItemData(row), column, edited))
        StateMayHaveChanged();
}

void CTrakdexView::NoteCellChanged(int row, int column)
{
    if (row < 1 || row >= m_grid.GetRows() || column < 1 || column >= m_grid.GetColumns())
        return;
    m_editMarks.SetMark(m_grid.GetItemData(row), column, true);
    if (IsSavedFromGrid(column))
        m_savedCellsChanged = true;
    StateMayHaveChanged();
}

void CTrakdexView::ClearEditMarks()
{
    m_editMarks.Clear();
    m_savedCellsChanged = false;
    StateMayHaveChanged();
}

bool CTrakdexView::IsSavedFromGrid(int column)
{
    // The id gives the save's entries their song id, but the record keeps its own until apply.
    return column > 0 && column < layout::kColumnCount && columns::kTable[column].stored.InSideTable();
}

void CTrakdexView::HistoryMoved()
{
    // An undo back to the saved point leaves nothing unsaved in the cells a save takes from the grid.
    m_savedCellsChanged =
        m_history.AnyChangeSinceSaved([](const CEditHistory::Change& change) { return IsSavedFromGrid(change.column); });
    StateMayHaveChanged();
}

bool CTrakdexView::HasUnsavedRecordCells() const
{
    if (m_editMarks.Empty())
        return false;
    for (int c = 1; c < layout::kColumnCount; ++c)
        if (!IsSavedFromGrid(c) && m_editMarks.CountInColumn(c) != 0)
            return true;
    return false;
}

bool CTrakdexView::HasUnsavedCells() const
{
    return m_savedCellsChanged || HasUnsavedRecordCells();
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

int CTrakdexView::SaveModifiedCells()
{
    return HasUnsavedCells() ? AskToSave() : 1;
}

int CTrakdexView::AskToSave()
{
    switch (m_shell.AskSaveChanges("변경 내용을 " + SaveTarget() + " 파일에 저장하시겠습니까..")) {
    case Shell::SaveAnswer::Save: return SaveAllEdits();
    case Shell::SaveAnswer::Discard: return 1;
    case Shell::SaveAnswer::Cancel: break;
    }
    return 0;
}

int CTrakdexView::SaveAllEdits()
{
    if (m_grid.GetRows() == 0)
        return 1;   // no cell, and nothing that Save could write
    // The rebuild first: a price typed for a song without a price entry makes its entry here, so the apply
    // pass that follows finds the entry instead of showing "0" over the typed value.
    RebuildSideTablesFromGrid();
    if (HasUnsavedRecordCells())
        ApplyGridToCatalogue(false);
    OnFileSave();
    return 1;
}

void CTrakdexView::OpenListFile(const std::string& path)
{
    const std::string full = AbsolutePath(path);
    EnterFolderOf(full);   // as the file dialog leaves it: the saves write into this folder
    m_catalogue.OpenList(full);
    FillCatalogueGrid();
    CatalogueStored(full);
}

void CTrakdexView::CatalogueChanged()
{
    m_catalogueChanged = true;
    StateMayHaveChanged();
}

void CTrakdexView::CatalogueStored(const std::string& listFile)
{
    m_catalogueChanged = false;
    m_savedCellsChanged = false;
    m_history.MarkSaved();
    StateMayHaveChanged();
    if (!listFile.empty() && m_listener.listFileUsed)
        m_listener.listFileUsed(AbsolutePath(listFile));
}

void CTrakdexView::StateMayHaveChanged()
{
    // Told only when something the window shows changes, not once for every cell of a paste.
    const int state = (IsModified() ? 1 : 0) | (HasUnsavedRecordCells() ? 2 : 0);
    if (state == m_notifiedState)
        return;
    m_notifiedState = state;
    if (m_listener.stateChanged)
        m_listener.stateChanged();
}
