/*
 * Builds the view's command table, lays out the grid and its header, and handles focus, sorting
 * and the return to the list's own order. Commands arrive as lambdas in the table, and the sort
 * commands and header clicks meet in SortByColumn, which either has the grid sort or hands over to
 * FileOrder. Rows move under a sort, so a row is tied to its song by its item value, an index into
 * the catalogue's records, and focus is restored through that value. LayOutGrid must give the grid
 * its rows and columns before the titles are written, because they are ordinary cells of row 0.
 */
#include "view/trakdex_view.h"

#include "framework/code_page.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "view/grid_layout.h"

#include <algorithm>
#include <cstdio>
#include <optional>

CTrakdexView::CTrakdexView(Shell& shell) : m_catalogue(shell), m_shell(shell)
{
    m_grid.SetCellSource(&m_cells);
    // Cells not written in a written row show the catalogue as it is: they keep what they show before it
    // changes, as the whole row would have kept it.
    m_catalogue.SetBeforeChange([this] { m_grid.KeepWrittenRows(); });
    BuildCommandTable();
}

CTrakdexView::~CTrakdexView() = default;

// Each entry holds a command's id, its handler and, where given, the test that enables it. The
// lambdas capture this, so the table is usable only while this view lives at the same address.
void CTrakdexView::BuildCommandTable()
{
    // A command that cannot end otherwise once it is enabled is done when it returns.
    m_commands = {
        { cmd::FileNew, [this] { return OnScanFolder(); }, {}, {} },
        { cmd::FileOpen, [this] { return OnOpenList(); }, {}, {} },
        { cmd::FileSave, [this] { return OnFileSave(); }, {}, {} },
        { cmd::FilePrint, [this] { OnGridPrint(); return Outcome::Done; }, {}, {} },
        { cmd::FileSaveAs, [this] { return OnFileSaveAs(); }, {}, {} },
        { cmd::OpenPriceFile, [this] { return OnOpenPriceFile(); }, {}, {} },
        { cmd::ApplyEdits, [this] { OnApplyEdits(); return Outcome::Done; }, [this] { return OnUpdateApplyEdits(); }, {} },
        { cmd::AppendSong, [this] { OnAppendSong(); return Outcome::Done; }, {}, {} },
        { cmd::ExportText, [this] { return OnExportText(); }, [this] { return OnUpdateExportText(); }, {} },
        { cmd::ExportCsv, [this] { return OnExportCsv(); }, [this] { return OnUpdateExportCsv(); }, {} },
        { cmd::ImportCsv, [this] { return OnImportCsv(); }, [this] { return OnUpdateImportCsv(); }, {} },
        { cmd::AddCharts, [this] { return OnAddCharts(); }, [this] { return m_grid.GetRows() > 0; }, {} },
        { cmd::CheckList, [this] { return OnCheckList(); }, {}, {} },
        { cmd::CompareList, [this] { return OnCompareList(); }, {}, {} },
        { cmd::EditCopy, [this] { OnEditCopy(); return Outcome::Done; }, [this] { return HasCopySource(); }, {} },
        { cmd::EditCut, [this] { OnEditCut(); return Outcome::Done; }, [this] { return CanChangeSelection(); }, {} },
        { cmd::EditClear, [this] { OnEditClear(); return Outcome::Done; }, [this] { return CanChangeSelection(); }, {} },
        { cmd::EditPaste, [this] { return OnEditPaste(); }, [this] { return CanPaste(); }, {} },
        { cmd::EditFillDown, [this] { return OnEditFillDown(); }, [this] { return CanFillDown(); }, {} },
        { cmd::RemoveSongs, [this] { return OnRemoveSongs(); }, [this] { return CanRemoveSongs(); }, {} },
        { cmd::EditSelectAll, [this] { OnEditSelectAll(); return Outcome::Done; }, [this] { return m_grid.GetRows() > m_grid.GetFixedRows(); }, {} },
        { cmd::SortAscending, [this] { return OnSortAscending(); }, [this] { return CanSortByFocus(); }, {} },
        { cmd::SortDescending, [this] { return OnSortDescending(); }, [this] { return CanSortByFocus(); }, {} },
        { cmd::FileOrder, [this] { return FileOrder(); }, [this] { return m_grid.GetRows() > 0; }, {} },
        { cmd::EditUndo, [this] { Undo(); return Outcome::Done; }, [this] { return CanUndo(); }, {} },
        { cmd::EditRedo, [this] { Redo(); return Outcome::Done; }, [this] { return CanRedo(); }, {} },
    };
}

void CTrakdexView::OnInitialUpdate(void* parentWindow)
{
    CreateGrid(parentWindow);
}

void CTrakdexView::CreateGrid(void* parentWindow)
{
    // The size is whatever SetClientSize or OnSize stored last; without either it is still 0 by 0.
    GridRect rect { 0, 0, m_clientWidth, m_clientHeight };
    m_grid.CreateGridWindow(rect, parentWindow, kGridId, kGridStyle);
}

void CTrakdexView::OnSize(int cx, int cy)
{
    m_clientWidth = cx;
    m_clientHeight = cy;
    // A resize that comes before the window exists is only remembered, and CreateGrid then uses
    // it.
    if (m_grid.Window())
        m_grid.MoveWindow(-1, -1, cx, cy);
}

void CTrakdexView::OnGridPrint()
{
    m_grid.PrintGrid();
}

std::string CTrakdexView::TodayText() const
{
    LocalDate today = m_shell.Today();
    auto twoDigits = [](int value) {
        // Pads by choosing the format: 7 takes "0%d" and gives "07", 12 takes "%d" and gives "12".
        // The year is not padded, so 7 March 2024 reads "2024-03-07".
        char text[16];
        std::snprintf(text, sizeof text, value >= 10 ? "%d" : "0%d", value);
        return std::string(text);
    };
    char text[64];
    std::snprintf(text, sizeof text, "%d-%s-%s", today.year, twoDigits(today.month).c_str(), twoDigits(today.day).c_str());
    return text;
}

// Row 0 is the header and names no record. The item value is checked against the catalogue while
// still 64 bits wide and narrowed only afterwards; with 3 records, items 0 to 2 are returned and 3
// gives -1.
int CTrakdexView::RecordOfRow(int row) const
{
    if (row < 1 || row >= m_grid.GetRows())
        return -1;
    std::int64_t record = m_grid.GetItemData(row);
    if (record < 0 || record >= static_cast<std::int64_t>(m_catalogue.Records().size()))
        return -1;
    return static_cast<int>(record);
}

void CTrakdexView::FocusCell(int row, int column)
{
    m_grid.SetFocusCell(row, column);
    // The grid's own focus tells whether it took the cell. Without this return, a cell outside the
    // grid would go on to change the selection.
    if (m_grid.GetFocusRow() < 0)
        return;
    if (row >= m_grid.GetFixedRows() && column >= m_grid.GetFirstDataColumn())
        m_grid.SelectBlock(row, column, row, column);
    else if (m_grid.IsRowSelectMode())
        m_grid.SelectRows(row, row);
    m_grid.EnsureVisible(row, column);
}

void CTrakdexView::RefocusItem(std::int64_t item, int column)
{
    const int row = RowOfItem(item);
    if (row >= 0)
        FocusCell(row, column);
}

bool CTrakdexView::SortByColumn(int column, bool ascending)
{
    // A column outside the table leaves this null; the request then goes to the grid's plain text
    // sort, whose answer is returned.
    const columns::Column* shown = column >= 0 && column < layout::kColumnCount ? &columns::kTable[column] : nullptr;
    // The direction is ignored here: ascending and descending both give the list's order.
    if (shown && shown->kind == columns::Kind::RowNumber)
        return FileOrder() == Outcome::Done;   // the rows numbered as the list has them
    // The focused cell stays focused on its record, wherever the sort takes its row.
    const int focusRow = m_grid.GetFocusRow(), focusColumn = m_grid.GetFocusColumn();
    // With nothing focused or the focus in the header this is false, and the placeholder item 0 is
    // never used.
    const bool focused = focusRow >= m_grid.GetFixedRows();
    // The item is remembered rather than the row, because the row number means another song after
    // the sort. Item 4, shown in row 5 after a fill, may end up in row 1.
    const std::int64_t item = focused ? m_grid.GetItemData(focusRow) : 0;
    // Number columns need the value as key: compared as bytes, "10" would come before "9".
    const bool sorted = shown && shown->SortsByValue()
                            ? m_grid.SortByColumn(column, ascending, [shown](std::string_view text) { return shown->ValueShown(text); })
                            : m_grid.SortByColumn(column, ascending);
    if (sorted && focused)
        RefocusItem(item, focusColumn);
    return sorted;
}

bool CTrakdexView::OnHeaderClick(int row, int column)
{
    if (row < 0 || row >= m_grid.GetFixedRows())
        return false;
    // The first click on a column sorts ascending, the next descending, and so on in turn; a click
    // on another column starts ascending again.
    return SortByColumn(column, column == m_grid.GetSortColumn() ? !m_grid.IsSortAscending() : true);
}

Outcome CTrakdexView::FileOrder()
{
    if (m_grid.GetRows() == 0)
        return Outcome::Refused;   // no list
    const int focusRow = m_grid.GetFocusRow(), focusColumn = m_grid.GetFocusColumn();
    const bool focused = focusRow >= m_grid.GetFixedRows();
    const std::int64_t item = focused ? m_grid.GetItemData(focusRow) : 0;
    // Items are record indices, so ascending items are the list's own order: rows holding items 2,
    // 0, 1 are put back as 0, 1, 2.
    std::vector<std::int64_t> items = RowItems();
    std::sort(items.begin(), items.end());
    if (!OrderRowsBy(items))
        return Outcome::Refused;
    // Cleared only once the rows have moved, so a refusal leaves the grid still naming the column
    // it is sorted by.
    m_grid.ClearSortColumn();
    if (focused)
        RefocusItem(item, focusColumn);
    return Outcome::Done;
}

// Also tested inside both sort handlers, so a call that bypasses the table's enable test is
// refused before any row moves.
bool CTrakdexView::CanSortByFocus() const
{
    const int column = m_grid.GetFocusColumn();
    return m_grid.IsHeaderSortAllowed() && column >= 0 && column < m_grid.GetColumns() && m_grid.GetRows() > 0;
}

Outcome CTrakdexView::OnSortAscending()
{
    return CanSortByFocus() && SortByColumn(m_grid.GetFocusColumn(), true) ? Outcome::Done : Outcome::Refused;
}

Outcome CTrakdexView::OnSortDescending()
{
    return CanSortByFocus() && SortByColumn(m_grid.GetFocusColumn(), false) ? Outcome::Done : Outcome::Refused;
}

void CTrakdexView::LayOutGrid(TitleSet titles, int totalRows)
{
    m_grid.AllowEditing(true);
    m_grid.AllowDragDrop(false);
    m_grid.SetCellBackground(layout::kCellBackground);
    m_grid.AllowRowSizing(false);
    m_grid.AllowColumnSizing(true);   // header borders drag
    m_grid.SetRowSelectMode(true);
    m_grid.SelectSingleRow(false);
    m_grid.AllowHeaderSort(true);

    // totalRows counts the header too: a list of 10 songs needs 11.
    m_grid.SetRows(totalRows);
    m_grid.SetColumns(layout::kColumnCount);
    m_grid.SetFixedRows(1);
    m_grid.SetFixedColumns(2);

    SetTitles(titles);

    // Every layout declares the groups; a group that is already there is not added again, so the list
    // does not grow with each refill.
    for (int g = 0; g < columns::kGroupCount; ++g) {
        const std::vector<int> members = columns::GroupColumns(g);
        bool present = false;
        // Title and members must both match; a group with the same title over other columns does
        // not count as present.
        for (const ColumnGroup& group : m_grid.ColumnGroups())
            if (group.groupTitle == columns::kGroupTitles[g] && group.groupColumns == members)
                present = true;
        if (!present)
            m_grid.AddColumnGroup(members.data(), static_cast<int>(members.size()), columns::kGroupTitles[g]);
    }

    int header = m_grid.GetRowPixels(0);
    // Only a header lower than 33 pixels is raised, and the fraction is dropped: 25 becomes 37,
    // which a later layout leaves alone.
    if (header >= 0 && header < 33)
        m_grid.SetRowPixels(0, static_cast<int>(header * 1.5));
}

// Expects the grid to have every column of the table, since column.id is used directly as the grid
// column.
void CTrakdexView::SetTitles(TitleSet titles)
{
    for (const columns::Column& column : columns::kTable) {
        m_grid.SetCellState(0, column.id, CGridCtrl::CellReadOnly);
        m_grid.SetCellFormat(0, column.id, CGridCtrl::FormatCentred);
        // Titles are ours in UTF-8, in the header's language; the grid holds text in the code page of the records.
        const std::string name = msg::TranslateTo(m_titleLanguage, msg::kColumns, column.Title(titles));
        std::optional<std::string> title = codepage::FromUtf8(name);
        // When the code page cannot hold the translated title, its UTF-8 bytes are stored
        // unconverted, so the cell still gets a text.
        StoreCellText(0, column.id, title ? *title : name);
    }
}

void CTrakdexView::SetTitleLanguage(msg::Language language)
{
    // Read before the language changes, while the header's texts and m_titleLanguage still agree.
    const TitleSet shown = ShownTitles();
    m_titleLanguage = language;
    // A grid not laid out yet has no header to rewrite; the language is kept and the next
    // LayOutGrid uses it.
    if (m_grid.GetRows() > 0 && m_grid.GetColumns() == layout::kColumnCount)
        SetTitles(shown);
}

Outcome CTrakdexView::ReportCancelled()
{
    m_shell.ShowMessage(msg::Text(msg::Id::WorkCancelled));
    return Outcome::Cancelled;
}
