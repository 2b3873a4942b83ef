// The catalogue view: owns the song catalogue and the grid, lays the grid out, fills it, and handles every
// command that touches the song list. No Qt: the window and the command-line tool drive the same object.
#pragma once

#include "catalogue/song_catalogue.h"
#include "framework/csv.h"
#include "framework/commands.h"
#include "framework/messages.h"
#include "grid/grid_ctrl.h"
#include "view/catalogue_cells.h"
#include "view/cell_edit.h"
#include "view/csv_exchange.h"
#include "view/columns.h"
#include "view/command_stack.h"
#include "view/edit_marks.h"
#include "view/find_text.h"
#include "view/row_filter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Shell;
struct CheckFinding;
struct ListChange;

class CTrakdexView : public CommandTarget {
public:
    explicit CTrakdexView(Shell& shell);
    ~CTrakdexView() override;

    // The list and the grid, to read: everything that changes them is an operation of the view, so that
    // the window and trakdex-cli drive the same steps.
    const CSongCatalogue& Catalogue() const { return m_catalogue; }
    const CGridCtrl& Grid() const { return m_grid; }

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
    // The language of the header's titles: the built-in titles (what the command-line tool shows and
    // scripts read) unless the window chose its own. A change retitles the header; the rows stay as they are.
    void SetTitleLanguage(msg::Language language);
    void FillCatalogueGrid();
    void FillPriceGrid();

    // The commands. Those that can end otherwise than done return how they ended (framework/outcome.h),
    // next to the message they show; the others are done whenever they are enabled.
    // File commands.
    int PickChartFolder(std::string& path);
    Outcome OnScanFolder();
    Outcome OnOpenList();
    Outcome OnOpenPriceFile();
    void OnGridPrint();

    // Catalogue commands (src/commands).
    // Save and Save As write what the grid shows and change nothing on screen: the edited record cells go
    // into the records as apply reads them (whatever apply's enable rule says), the side tables are rebuilt
    // from the grid, then both files are written.
    Outcome OnFileSave();
    Outcome OnFileSaveAs();
    void RebuildSideTablesFromGrid();
    void OnApplyEdits();
    bool OnUpdateApplyEdits() const;
    void ApplyGridToCatalogue(bool appendRow);
    void OnAppendSong();
    Outcome OnExportText();   // refused over the list's own files
    bool OnUpdateExportText() const;

    // The grid as CSV (src/view/csv_exchange.cpp): the file a spreadsheet opens, and a spreadsheet's
    // changes taken back into the cells as if typed.
    // GridText: every cell, the header row included, decoded to UTF-8, a CSV record a row (what
    // trakdex-cli's `grid` prints); CsvText: the same behind a UTF-8 byte-order mark (the exported file).
    std::string GridText() const;
    std::string CsvText() const;
    Outcome ExportCsv(const std::string& path);   // refused over the list's own files
    CsvImportResult ImportCsv(std::string_view text);
    Outcome ImportCsvFile(const std::string& path);   // shows the import's report; refused as a whole or done
    Outcome OnExportCsv();
    bool OnUpdateExportCsv() const;
    Outcome OnImportCsv();
    bool OnUpdateImportCsv() const;

    // Cell changes as the user makes them (src/view/cell_edit.cpp). TypeCellText takes typed UTF-8 text;
    // ChangeCellText takes the cell's 8-bit text and is the one way every user change reaches a cell. A
    // cell takes only text its field can hold (its column's rule), an empty text, or the text its song
    // shows for the stored value; anything else is refused and changes nothing.
    CellEdit TypeCellText(int row, int column, std::string_view utf8);
    CellEdit ChangeCellText(int row, int column, const std::string& bytes);
    // What ChangeCellText would answer, without changing anything: changes of many cells (paste, import)
    // check them all first, so that a refusal leaves every cell as it was.
    CellEdit CheckCellText(int row, int column, std::string_view bytes) const;
    // Why a change of the cell was refused, for the user: the row, the column and the rule (UTF-8).
    std::string RefusalText(int row, int column, CellEdit why) const;
    // The list check and the compare with another list file, shown as lists whose lines lead to their rows
    // (src/view/list_commands.cpp). Findings and differences are a negative answer.
    Outcome OnCheckList();
    Outcome OnCompareList();
    Outcome ShowChanges(const std::string& otherPath, const std::vector<ListChange>& changes);
    // The check of the open list and its compare with another, with their progress (the window and the
    // command line run these); nothing when the user cancelled.
    std::optional<std::vector<CheckFinding>> CheckList();
    std::optional<std::vector<ListChange>> CompareWith(const CSongCatalogue& other);

    // The filter of the rows (view/filter_rows.cpp): an expression per column (ColumnFilter::Read says
    // what they take), which every shown row passes; the others are hidden, keeping their row numbers,
    // and out of everything done to the selection: copy, cut, delete, paste, the fills, find. Undo, redo
    // and an import reach them; apply, saves and exports take the whole list. The rows are filtered when
    // an expression changes, never when a cell does; an open or a scan clears the filter. Filtering is no
    // change of the list. A malformed expression is refused with a message naming the column.
    // ChangeColumnFilter returns the refusal's message (UTF-8) instead of showing it (the window shows
    // it at the field while the user types).
    Outcome SetColumnFilter(int column, std::string_view utf8);
    std::optional<std::string> ChangeColumnFilter(int column, std::string_view utf8);
    const std::string& ColumnFilterText(int column) const { return m_filter.Text(column); }
    bool IsFiltered() const { return m_filter.IsOn(); }
    void ClearFilter();
    int ShownRowCount() const;   // data rows shown
    // A ROW given by trakdex-cli: false, with a message, when the filter hides it.
    bool CheckRowShown(int row);
    // The grid's block from the block's first row over as many shown rows as it has rows (trakdex-cli's
    // ROW and ROWS); rows it would need past the grid's end count as shown, so that a check refuses it.
    CellBlock OverShownRows(const CellBlock& block) const;
    // Adds a song pack (src/view/add_charts.cpp): the charts of the files or the folder the user picks, each
    // read as the scan reads it. A chart whose id no song has becomes a new song at the end of the list
    // (the new songs in id order) without marks or prices, with a register date of today when the date
    // table has one entry per record; a chart whose id one song has replaces that song's record, which
    // keeps its row, marks, prices and date. An id that several songs share, a chart that cannot be read
    // and two charts with one id refuse the whole addition, naming the id or the file. One step; the report
    // counts and lists the charts added, updated and unchanged (compared as the fill shows records).
    Outcome OnAddCharts();
    Outcome AddCharts(const std::vector<std::string>& paths);

    // Finds text in the data cells of the options' scope, from the focused cell on (view/find_text.cpp); a
    // match is focused as FocusCell focuses a cell, or, in the selected block, focused within the block,
    // which stays selected.
    FindResult FindText(const std::string& utf8, FindDirection direction, const FindOptions& options = {});
    // Replace: the focused cell, when it is still a match in the scope and can be edited, has each match
    // replaced (one step; a text its rule refuses is refused with a message), then the next match is found.
    ReplaceResult ReplaceText(const std::string& utf8, const std::string& replacement, const FindOptions& options);
    // Replace All: every match in the scope that can be edited, as one step; read-only cells keep their
    // texts. A replaced text one cell does not take refuses them all, naming the first such cell.
    ReplaceResult ReplaceAll(const std::string& utf8, const std::string& replacement, const FindOptions& options);

    // Edited marks (view/unsaved_state.cpp). A data cell is marked when a change of the user's (typing,
    // paste, cut, delete, import) changed its text; a fill or apply that writes the cells clears the marks.
    // Addressed by grid row; the mark belongs to the row's record, so it follows the row through a sort.
    bool IsCellEdited(int row, int column) const;
    void ClearEditMarks();
    const CEditMarks& EditMarks() const { return m_editMarks; }

    // Unsaved: the command stack is not at the point where the files were last written (or opened).
    bool IsModified() const { return !m_stack.AtSavedPoint(); }
    // The full path of the list file Save writes ("Trakdex.dat" in the current directory), or empty while
    // there is nothing to save.
    std::string SaveTarget() const;

    // The question before unsaved work would be lost (a new document replaces the stack): asks while
    // anything is unsaved, and its Save is Save (Ctrl+S). Returns 1 when the command may go on (saved,
    // discarded, nothing to ask), 0 to stop. A failed save raises the file error, which ends the command.
    int SaveModified();

    // Opens a list file as Open does after its dialog: the current directory moves to the file's folder,
    // the list is read and shown. Used by the command line, the recent lists and a dropped file.
    // Cancelled while the file is read (the user asked), it leaves the list and the current directory
    // as they were.
    Outcome OpenListFile(const std::string& path);

    // The files of the list and the questions before a write could surprise the user
    // (src/view/file_safety.cpp). The full path of the file the list came from or was last written to,
    // empty before any.
    const std::string& ListFile() const { return m_listFile; }
    // Whether the list was read from a damaged file (the title says so, the check reports it first).
    bool IsListDamaged() const { return m_catalogue.IsDamaged(); }
    // Whether another program changed the list's file since the editor read or last wrote it.
    bool ListFileChangedOnDisk() const;

    // The window listens: stateChanged when the unsaved state may have changed, listFileUsed with the full
    // path of every list file opened or written (the recent-file list), filterChanged when the filter or
    // the rows it shows changed (its fields, the count of shown rows).
    struct Listener {
        std::function<void()> stateChanged;
        std::function<void(const std::string&)> listFileUsed;
        std::function<void()> filterChanged;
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
    // 1. Values landing on read-only cells or outside the grid are dropped. A value its cell does not take
    // (the code page cannot hold it, or its field cannot) refuses the whole paste with a message naming
    // the first such cell: returns false and changes nothing. Returns false too when no value lands on a
    // cell that can be edited. One paste is one step.
    bool PasteText(int row, int column, std::string_view utf8, char separator = '\t');
    // Pastes into a block: a single value fills every cell of it (as FillBlock); lines as wide as the block
    // whose number divides its height repeat down it; anything else is pasted from its top-left as above.
    bool PasteText(const CellBlock& into, std::string_view utf8, char separator = '\t');
    // Empties what SelectionText copies, the ID column of rows taken whole excepted; one step.
    void ClearSelectionCells();
    // Changes of a block of data cells (rows below the header, columns from 1 on; the grid's selection is
    // such a block). Each is one step, and each cell passes ChangeCellText's check: a text one of its cells
    // does not take refuses the whole change, naming the first such cell, and changes nothing; cells that
    // cannot be edited (read-only columns) keep their texts. Refused too, with a message, when the block
    // reaches outside the data cells or holds no cell that can be edited.
    // FillBlock: the text (UTF-8) into every cell of the block.
    Outcome FillBlock(const CellBlock& block, std::string_view utf8);
    // FillDown: each column's top cell into the cells below it; a block one row high takes the row above.
    Outcome FillDown(const CellBlock& block);
    // The block the editing commands act on: the selection's block, else the focused data cell.
    std::optional<CellBlock> EditedBlock() const;
    // The selection as the editing commands take it: the grid's selected block, or whole rows when they are
    // one run (their columns 1 to 24). One row selected with the focus on one of its data cells, as a
    // click on a cell selects it, is that cell alone (as Ctrl with a click on one cell): no block.
    std::optional<CellBlock> SelectionBlock() const;
    // Undo and redo (src/view/change_steps.cpp) put back, or make again, one step of the command stack:
    // the list, the grid and the edited marks as they were, wherever a sort has moved the rows.
    bool CanUndo() const { return m_stack.CanUndo(); }
    bool CanRedo() const { return m_stack.CanRedo(); }
    void Undo();
    void Redo();
    const CCommandStack& Stack() const { return m_stack; }
    // The memory the stack may hold (64 MB unless set); older steps are dropped beyond it.
    void SetUndoMemoryBound(std::size_t bytes) { m_stack.SetMemoryBound(bytes); }

    // Removing songs (src/view/remove_songs.cpp). RemoveRows takes the songs of data rows out of the list
    // as one step: each row, its record, the register-date entry at the record's place (dates belong to
    // records by place) and the new-song and price entries with its id, unless a song that stays has that
    // id. The rows below move up; the other rows keep their cells (texts not yet applied too) and marks.
    // Refused, with a message, when a row is not a data row. Undo puts every row, record and entry back
    // where it was.
    Outcome RemoveRows(std::vector<int> rows);
    // The `count` shown rows from `row` on; refused when `row` is hidden or there are not that many.
    Outcome RemoveRowsFrom(int row, int count);
    // 删除歌曲: the selected rows, or the rows of the selected block or the focused cell.
    Outcome OnRemoveSongs();
    bool CanRemoveSongs() const;

    void OnEditCopy();
    void OnEditCut();
    Outcome OnEditPaste();
    void OnEditClear();
    Outcome OnEditFillDown();   // Ctrl+D, on EditedBlock()
    bool CanFillDown() const;
    void OnEditSelectAll();     // every data cell
    // The data cells of a column become the selection (the header's context menu).
    void SelectColumn(int column);
    bool HasCopySource() const;
    bool CanChangeSelection() const;
    bool CanPaste() const;

    // Today's date as the grid shows it: "%d-%s-%s", month and day zero-padded.
    std::string TodayText() const;
    // The record a data row shows (its item value), or -1 when the row names no record.
    int RecordOfRow(int row) const;
    // The data row that shows a record (rows move under a header sort), or -1 when none does.
    int RowOfRecord(int record) const;
    // Focuses, selects and scrolls to the row that shows a record, at a data column (by default the focused
    // one); false when no row shows it.
    bool FocusRecord(int record, int column = -1);
    // Focuses a cell as a click on it does: a data cell becomes the selection (a block of one cell), a
    // cell of the row numbers selects its row; the cell is the anchor of a selection that Shift extends,
    // and the window scrolls it into view. A cell outside the grid leaves nothing focused and the
    // selection as it was.
    void FocusCell(int row, int column);

    // Sorts the data rows by a column: number columns by the value each cell shows, the others by their
    // texts (bytes compared unsigned); equal keys keep their order and cells without a value come last,
    // both ways. The row numbers stay 1, 2, 3 from the top, and the focused cell (its record and column)
    // stays focused and in view. False when the grid cannot be sorted by that column; the row-number
    // column puts the list's order back (FileOrder). A sort is not a step: edited marks and undo follow
    // the records wherever their rows go. The grid tells which column the rows are sorted by.
    bool SortByColumn(int column, bool ascending);
    // A click on a header cell: sorts by its column, ascending, or the other way round when the rows are
    // sorted by that column already.
    bool OnHeaderClick(int row, int column);
    // The rows in the list's own order again, sorted by no column; refused without rows.
    Outcome FileOrder();
    // The sort commands of the Edit menu: by the focused cell's column.
    Outcome OnSortAscending();
    Outcome OnSortDescending();
    bool CanSortByFocus() const;

    Shell& shell() const { return m_shell; }

    static constexpr int kGridId = 103;
    static constexpr std::uint32_t kGridStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;   // 0x50810000

private:
    friend struct TestAccess;   // set-ups of tests that no user action makes

    // Every change the view makes while a scope lives is one step of the command stack (scopes nest:
    // the outermost makes the step). A join scope adds catalogue changes to the newest step instead
    // (Save's rebuild of the side tables). Each user action that changes the list opens one.
    class StepScope {
    public:
        enum class Kind { Step, Join };
        explicit StepScope(CTrakdexView& view, Kind kind = Kind::Step);
        ~StepScope();
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;

    private:
        CTrakdexView& m_view;
    };
    void BeginStep(StepScope::Kind kind);
    void EndStep();
    // The one writer of a cell's text for the view's changes: notes the change in the open step.
    void StoreCellText(int row, int column, std::string_view text);
    // The user's change of a cell that CheckCellText found Stored: the text, the edited mark, the step.
    void StoreTakenCellText(int row, int column, const std::string& bytes);
    bool ShowsStoredValue(int row, int column, std::string_view bytes) const;
    // The last part of CheckCellText: whether the cell's column takes the new text (or the cell's song
    // shows it for its stored value): Stored or BreaksRule. `anyRow` tells whether the column's rule took
    // it, so that the same text is taken in every row of the column.
    CellEdit CheckRule(int row, int column, std::string_view bytes, bool* anyRow = nullptr) const;
    TitleSet ShownTitles() const;   // the title set the grid's header shows
    // A column as a refusal names it: its title, with its group's where titles repeat ("Level E").
    std::string ColumnName(int column) const;
    // Why a change of a cell of the column was refused, without the cell (UTF-8).
    std::string RefusalReason(int column, CellEdit why) const;
    void SetCellEdited(int row, int column, bool edited);
    void SetMark(std::int64_t item, int column, bool marked);
    // Puts the data rows in the order of their records (a fill shows record r - 1 in row r).
    void PutRowsInRecordOrder();
    std::vector<std::int64_t> RowItems() const;
    bool OrderRowsBy(const std::vector<std::int64_t>& items);
    ChangeStep::Shape GridShape() const;
    std::vector<int> ColumnWidths() const;
    // The row whose item value is `item`, or -1 (fast while rows keep their record order).
    int RowOfItem(std::int64_t item) const;
    void Replay(bool undo);
    // A row's cells from column 0 to `columns`, with its item value and height, as a step keeps it.
    ChangeStep::Row WholeRow(int row, int columns) const;
    // Takes data rows (ascending) out of the grid, the records' places of the rows after them lowered past
    // removedRecords; `keep` holds what undo needs to put them back (PutBackRows). Redo takes them again.
    void TakeOutRows(const std::vector<int>& rows, const std::vector<std::int64_t>& removedRecords, ChangeStep* keep);
    bool TakeOutRowsAgain(const ChangeStep& step);
    bool PutBackRows(const ChangeStep& step);
    // The rows' item values and the edited marks after records left the list (or came back to it).
    void RenumberItems(const std::vector<std::int64_t>& removedRecords, bool removing);
    std::vector<int> SelectionRows() const;   // the rows 删除歌曲 removes
    bool ReplayStep(const ChangeStep& step, bool undo);   // false: the list was not as the step left it
    void StartNewStack();

    void FillRows(TitleSet titles);
    // Rows shown from the catalogue show its songs as they are now. Before a change of the catalogue that
    // the rows must not follow, they keep what they show in cells of their own: all of them
    // (KeepShownCells), or those that share a song id with a row that has cells of its own
    // (KeepRowsSharingEntries: apply and save write such rows' texts into the entries they share).
    void KeepShownCells();
    void KeepRowsSharingEntries();
    void FilterRows();   // hides the rows the filter does not pass, shows the others
    // Writes a row's cells as the fill shows the record's song; without `sideTables` the cells of marks,
    // prices and the date keep what they show.
    void ShowSong(int row, std::size_t record, TitleSet titles, const columns::SideIndex& index, std::string_view today,
                  bool sideTables);
    // Gives a cell its column's state and format and, unless text is null, the text.
    void SetColumnCell(int row, const columns::Column& column, TitleSet titles, const std::string* text);
    void BuildCommandTable();
    void SetTitles(TitleSet titles);
    // What Save takes from the grid before it writes: the edited record cells, then the side tables. The
    // changes join the stack's newest step.
    void StoreGridInCatalogue();
    void ApplyEditedRecordCells();
    int AskToSave();
    void CatalogueStored(const std::string& listFile);   // the catalogue is what a list file holds now
    void StateMayHaveChanged();
    // The questions before a write: Done to go on, Refused when an answer was no (the command line's
    // shell answers no to what its options do not allow, which ends its run with status 3).
    // Before New writes "Trakdex.dat": asks when one is there already.
    Outcome ConfirmScanTarget();
    // Before Save or Save As writes listPath and the price file: asks about a list file that is not the
    // list's own (not for a name chosenByName in the dialog), the damaged file the list was read from, files
    // another program changed, and files that can only be written in place (then `uncopied` allows it).
    Outcome ConfirmListWrite(const std::string& listPath, bool chosenByName, CAtomicFile::InPlace& uncopied);
    // Refuses (with its message) an export that would write over the list's file or its price file.
    Outcome RefuseWriteOverList(const std::string& path);
    void ListFileIs(const std::string& path);       // the list now belongs to this file, as it is on the disk
    void ListWritten(const std::string& listPath);  // after a save: the list and price files as written
    void NoteFileSeen(const std::string& path);     // remembers the file as the editor read or wrote it
    bool ChangedSinceSeen(const std::string& path) const;
    static std::string PriceFilePath();             // the price file Save writes, full path
    // The cells SelectionText copies, in its order; `emptying` leaves out the ID column of rows taken whole.
    std::vector<std::pair<int, int>> SelectionCells(bool emptying) const;
    // A change of many cells (paste, fill, fill down, Replace All), each cell named once: every new text is
    // checked first, then all are made as one step. `bytes` are the cell's 8-bit text, or nothing for a value the code page cannot hold.
    struct CellChange {
        int row, column;
        const std::string_view* bytes;
    };
    enum class CellsChanged { Done, NoneEditable, Refused };   // Refused: a message names the first cell
    CellsChanged ChangeCells(const std::vector<CellChange>& changes);
    // Pastes the lines from (row, column) on, `times` over one below the other (lines of 24 fields are
    // whole rows and start at column 1); values past the grid are dropped.
    bool PasteLines(int row, int column, const csv::PastedFields& lines, std::size_t times);
    // Whether the block lies inside the data cells; a message says so when it does not.
    bool CheckBlock(const CellBlock& block);
    Outcome BlockOutcome(const CellBlock& block, CellsChanged changed);
    // Says that long work was cancelled and left everything as it was; returns Cancelled.
    Outcome ReportCancelled();
    // Focuses the cell of an item's row and column after its row moved; nothing when no row shows it.
    void RefocusItem(std::int64_t item, int column);
    std::vector<int> SelectedDataRows() const;   // the selected rows below the header
    // Find and replace (src/view/find_text.cpp): the data cells a scope covers, the one walk over them
    // that matches, and a match focused as the scope wants it.
    std::optional<CellBlock> FindRegion(FindScope scope) const;
    FindResult FindInRegion(const CellTextMatcher& matcher, const CellBlock& region, FindDirection direction);
    void FocusMatch(const FindResult& match, FindScope scope);
    // Whether a data row is shown: the walks of find and replace look only at rows shown.
    bool IsRowShown(int row) const { return !m_grid.IsRowHidden(row); }
    bool IsFocusOnCell() const;                  // the focus is on a data cell

    // In construction order: the grid is destroyed first, then the cells it shows from the catalogue.
    CSongCatalogue m_catalogue;
    CatalogueCells m_cells { m_catalogue };
    CGridCtrl m_grid;
    Shell& m_shell;
    CommandTable m_commands;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    msg::Language m_titleLanguage = msg::Language::BuiltIn;

    CEditMarks m_editMarks;
    Listener m_listener;
    bool m_notifiedModified = false;   // what the listener was last told
    CCommandStack m_stack;
    // The step being made: its changes so far and the grid as it was when it began.
    ChangeStep m_step;
    int m_stepDepth = 0;
    StepScope::Kind m_stepKind = StepScope::Kind::Step;
    bool m_stepLost = false;   // the open step did what it cannot put back
    mutable std::vector<int> m_rowOfItem;   // a cache of RowOfItem after a sort
    RowFilter m_filter;
    std::string m_listFile;
    std::vector<std::pair<std::string, FileStamp>> m_fileStamps;   // full path, as last read or written
};
