// The catalogue view: owns the song catalogue and the grid, lays the grid out, fills it, and handles every
// command that touches the song list. No Qt: the window and the command-line tool drive the same object.
#pragma once

#include "catalogue/song_catalogue.h"
#include "framework/commands.h"
#include "grid/grid_ctrl.h"
#include "view/cell_edit.h"
#include "view/csv_exchange.h"
#include "view/columns.h"
#include "view/edit_history.h"
#include "view/edit_marks.h"
#include "view/find_text.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Shell;
struct ListChange;

class CTrakdexView : public CommandTarget {
public:
    explicit CTrakdexView(Shell& shell);
    ~CTrakdexView() override;

    // Members, in construction order (the grid is destroyed first).
    CSongCatalogue m_catalogue;
    CGridCtrl m_grid;

    // Window side: the application calls these as its form view would.
    void OnInitialUpdate(void* parentWindow);   // creates the grid window (through the grid's factory)
    void CreateGrid(void* parentWindow);
    void OnSize(int cx, int cy);
    void SetClientSize(int cx, int cy) { m_clientWidth = cx; m_clientHeight = cy; }

    // The command table of the view, in search order.
    const CommandTable& Commands() const override { return m_commands; }

    // Layout and fills.
    using TitleSet = columns::Layout;
    void LayOutGrid(TitleSet titles, int totalRows);
    void FillCatalogueGrid();
    void FillPriceGrid();

    // File commands.
    int PickChartFolder(std::string& path);
    void OnScanFolder();
    void OnOpenList();
    void OnOpenPriceFile();
    void OnGridPrint();

    // Catalogue commands (src/commands).
    void OnFileSave();
    void OnFileSaveAs();
    void RebuildSideTablesFromGrid();
    void OnApplyEdits();
    bool OnUpdateApplyEdits() const;
    void ApplyGridToCatalogue(bool appendRow);
    void OnAppendSong();
    void OnExportText();
    bool OnUpdateExportText() const;

    // The grid as CSV (src/view/csv_exchange.cpp): the file a spreadsheet opens, and a spreadsheet's
    // changes taken back into the cells as if typed.
    std::string CsvText() const;
    void ExportCsv(const std::string& path);
    CsvImportResult ImportCsv(std::string_view text);
    int ImportCsvFile(const std::string& path);   // shows the import's report; 0 when it was refused
    void OnExportCsv();
    bool OnUpdateExportCsv() const;
    void OnImportCsv();
    bool OnUpdateImportCsv() const;

    // Cell changes as the user makes them (src/view/cell_edit.cpp). TypeCellText takes typed UTF-8 text;
    // ChangeCellText takes the cell's 8-bit text and is the one way every user change reaches a cell.
    CellEdit TypeCellText(int row, int column, std::string_view utf8);
    CellEdit ChangeCellText(int row, int column, const std::string& bytes);
    // The list check and the compare with another list file, shown as lists whose lines lead to their rows
    // (src/view/list_commands.cpp).
    void OnCheckList();
    void OnCompareList();
    void ShowChanges(const std::string& otherPath, const std::vector<ListChange>& changes);

    // Finds text in the grid's data cells, from the focused cell on (view/find_text.cpp); a match becomes
    // the focused cell and its row the selection.
    FindResult FindText(const std::string& utf8, FindDirection direction);

    // Edited marks (view/unsaved_state.cpp). A data cell is marked when a change of the user's (typing,
    // paste, cut, delete, import) changed its text; a fill or apply that writes the cells clears the marks.
    // Addressed by grid row; the mark belongs to the row's record, so it follows the row through a sort.
    bool IsCellEdited(int row, int column) const;
    // Puts a mark as it was (an undo step restores a cell's text and then its mark).
    void SetCellEdited(int row, int column, bool edited);
    void ClearEditMarks();
    const CEditMarks& EditMarks() const { return m_editMarks; }

    // The columns whose text Save writes by itself (its side-table rebuild); every other data column is a
    // record column, kept only once apply ("收缩..") has carried it into the records.
    static bool IsSavedFromGrid(int column);

    // Unsaved state. Cells: marks in record columns, or cells of the columns Save keeps that changed since
    // the last save or fill. Catalogue: apply, append or a price merge since the last open, scan or save.
    bool HasUnsavedCells() const;
    bool HasUnsavedRecordCells() const;
    bool IsCatalogueChanged() const { return m_catalogueChanged; }
    bool IsModified() const { return HasUnsavedCells() || m_catalogueChanged; }
    // The full path of the list file Save writes ("Trakdex.dat" in the current directory), or empty while
    // there is nothing to save.
    std::string SaveTarget() const;

    // The question before unsaved work would be lost. SaveModified asks while anything is unsaved,
    // SaveModifiedCells only while cells are (for a command whose fill replaces the cells but keeps the
    // catalogue). Returns 1 when the command may go on (saved, discarded, nothing to ask), 0 to stop.
    // A failed save raises the file error, which ends the command.
    int SaveModified();
    int SaveModifiedCells();
    // The question's Save: every edit reaches the files. The side-table columns as Save's rebuild takes
    // them, the record columns as apply reads them (whatever apply's enable rule says), then both files.
    int SaveAllEdits();

    // Opens a list file as Open does after its dialog: the current directory moves to the file's folder,
    // the list is read and shown. Used by the command line, the recent lists and a dropped file.
    void OpenListFile(const std::string& path);

    // The window listens: stateChanged when the unsaved state may have changed, listFileUsed with the full
    // path of every list file opened or written (the recent-file list).
    struct Listener {
        std::function<void()> stateChanged;
        std::function<void(const std::string&)> listFileUsed;
    };
    void SetListener(Listener listener) { m_listener = std::move(listener); }
    // The editing commands on the selection (src/view/edit_commands.cpp). Texts in and out are UTF-8.
    // Copy: with several rows selected, their columns 1 to 24, a tab-separated line each; else the
    // focused cell's text. Empty when there is nothing to copy.
    std::string SelectionText() const;
    // Rows x columns of cells from (row, column) on, clipped to the grid, as tab-separated lines; nothing
    // when no cell of the block is in the grid.
    std::optional<std::string> BlockText(int row, int column, int rows, int columns) const;
    // Pastes fields separated by `separator` and line breaks (quoted fields as spreadsheets quote them)
    // from (row, column) rightwards and downwards; lines of 24 fields are whole rows and start at column
    // 1. Values landing on read-only cells or outside the grid are dropped. Text the code page cannot
    // hold refuses the whole paste with a message naming the cell: returns false and changes nothing.
    // Returns false too when no value lands on a cell that can be edited.
    // One paste is one undo step.
    bool PasteText(int row, int column, std::string_view utf8, char separator = '\t');
    // Empties what SelectionText copies, the ID column of whole rows excepted; one undo step.
    void ClearSelectionCells();
    // Undo and redo put the cells of one step back as they were, wherever a sort has moved their rows.
    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }
    void Undo();
    void Redo();

    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditClear();
    bool HasCopySource() const;
    bool CanChangeSelection() const;
    bool CanPaste() const;

    // Today's date as the grid shows it: "%d-%s-%s", month and day zero-padded.
    std::string TodayText() const;
    // The record a data row shows (its item value), or -1 when the row names no record.
    int RecordOfRow(int row) const;
    // The data row that shows a record (rows move under a header sort), or -1 when none does.
    int RowOfRecord(int record) const;
    // Focuses, selects and scrolls to the row that shows a record; false when no row shows it.
    bool FocusRecord(int record);

    Shell& shell() const { return m_shell; }

    static constexpr int kGridId = 103;
    static constexpr std::uint32_t kGridStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;   // 0x50810000

private:
    void FillRows(TitleSet titles);
    // Gives a cell its column's state and format and, unless text is null, the text.
    void SetColumnCell(int row, const columns::Column& column, TitleSet titles, const std::string* text);
    void BuildCommandTable();
    // Called by ChangeCellText for every cell whose text a user's change changed: marks the cell and, for a
    // column Save keeps by itself, notes a change that the files do not have yet.
    void NoteCellChanged(int row, int column);
    // After an undo or redo: whether the cells Save takes from the grid still differ from the last save.
    void HistoryMoved();
    int AskToSave();
    void CatalogueChanged();   // apply, append, a price merge
    void CatalogueStored(const std::string& listFile);   // the catalogue is what a list file holds now
    void StateMayHaveChanged();
    // The cells SelectionText copies, in its order; `emptying` leaves out the ID column of whole rows.
    std::vector<std::pair<int, int>> SelectionCells(bool emptying) const;
    std::vector<int> SelectedDataRows() const;   // the selected rows below the header
    bool IsFocusOnCell() const;                  // the focus is on a data cell
    void StepThroughHistory(CEditHistory::Direction direction);
    void Replay(const CEditHistory::Step& step, bool undo);

    Shell& m_shell;
    CommandTable m_commands;
    int m_clientWidth = 0;
    int m_clientHeight = 0;

    CEditMarks m_editMarks;
    bool m_savedCellsChanged = false;   // a cell of a column Save keeps changed since the last save or fill
    bool m_catalogueChanged = false;
    Listener m_listener;
    int m_notifiedState = 0;
    CEditHistory m_history;
};
