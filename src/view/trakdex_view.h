// The catalogue view: owns the song catalogue and the grid, lays the grid out, fills it, and handles every
// command that touches the song list. No Qt: the window and the command-line tool drive the same object.
#pragma once

#include "catalogue/song_catalogue.h"
#include "framework/commands.h"
#include "grid/grid_ctrl.h"
#include "view/cell_edit.h"
#include "view/csv_exchange.h"
#include "view/columns.h"
#include "view/find_text.h"

#include <cstdint>
#include <string>
#include <string_view>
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

    Shell& m_shell;
    CommandTable m_commands;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
};
