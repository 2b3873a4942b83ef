// The window of a CGridCtrl: paints the grid (fixed rows and columns as headers that never scroll,
// column-group bands), scrolls it by whole rows and columns, edits cells in place, hands a header click
// to its owner's sort and prints. The grid keeps all data; this widget keeps only the scroll position and the editor.
// Rows the grid hides are not shown: the widget scrolls and moves by the rows it shows. A filter row
// (a field per column) may show under the header rows.
#pragma once

#include "grid/grid_ctrl.h"
#include "gridwidget/cursor_move.h"
#include "gridwidget/grid_accessible.h"
#include "gridwidget/grid_geometry.h"
#include "gridwidget/qt_text_metrics.h"

#include <QAbstractScrollArea>

#include <functional>
#include <optional>
#include <string>
#include <utility>

class CGridFilterRow;
class QContextMenuEvent;
class QLineEdit;
class QPrinter;
struct GridPrintOptions;

// What becomes of the text of an editor that is committed: the owner of the grid decides (the application
// hands it to the view's operation for typed text), so that every change of a cell passes one place.
enum class CommitVerdict {
    Stored,    // the cell has the text (or already had it): the editor closes
    Refused,   // the cell does not take the text: the editor stays open with it and says why
    Dropped,   // the cell takes no text: the editor closes and the text is dropped
};
struct CommitResult {
    CommitResult(CommitVerdict v, std::string why = {}) : verdict(v), refusal(std::move(why)) {}
    CommitVerdict verdict;
    std::string refusal;   // UTF-8: why the text was refused
};
using CommitHandler = std::function<CommitResult(int row, int column, const std::string& utf8)>;
// What a click on a header cell does: the owner of the grid sorts (the application hands it to the view's
// sort, which the command-line tool calls too).
using HeaderClickHandler = std::function<void(int row, int column)>;
// What Ctrl+Enter in the editor does with its text: the owner writes it into every cell of the selected
// block (the application hands it to the view's fill), or refuses it as a commit would be refused.
using BlockFillHandler = std::function<CommitResult(const std::string& utf8)>;
// A right click on a cell (or the menu key on the focused one): the owner shows its menu for a header
// cell (a row of the fixed rows) or for the selection, at a global position.
using ContextMenuHandler = std::function<void(int row, int column, const QPoint& globalPos)>;
// A field of the filter row was edited: the owner filters the rows by its text (UTF-8), or refuses it
// (the field then shows why).
using FilterHandler = std::function<CommitResult(int column, const std::string& utf8)>;

class CGridWidget : public QAbstractScrollArea, public GridWindow {
    Q_OBJECT

public:
    CGridWidget(CGridCtrl& grid, QWidget* parent = nullptr);
    ~CGridWidget() override;

    CGridCtrl& Grid() const { return m_grid; }

    // GridWindow
    void MoveWindow(int x, int y, int width, int height) override;
    void Invalidate() override;
    void Print() override;
    // The printer Print() uses (settings chosen in a print setup stay with it); null: a printer of its own.
    void SetPrinter(QPrinter* printer) { m_printer = printer; }
    TextMetrics* Metrics() override { return &m_metrics; }

    // Editing. Without a commit handler the grid is shown only: no editor opens. CommitEditor hands an
    // open editor's text to the handler and closes the editor; it returns false (and keeps the editor
    // open) only when the cell refuses the text.
    void SetCommitHandler(CommitHandler handler) { m_commitHandler = std::move(handler); }
    // Without a header-click handler a click on a header sorts nothing.
    void SetHeaderClickHandler(HeaderClickHandler handler) { m_headerClickHandler = std::move(handler); }
    // Without a fill handler Ctrl+Enter commits the editor as Enter does, and stays on the cell.
    void SetBlockFillHandler(BlockFillHandler handler) { m_blockFillHandler = std::move(handler); }
    // Without a context-menu handler a right click does nothing.
    void SetContextMenuHandler(ContextMenuHandler handler) { m_contextMenuHandler = std::move(handler); }
    void SetFilterHandler(FilterHandler handler) { m_filterHandler = std::move(handler); }
    bool CommitEditor();
    void CancelEditor();
    bool IsEditing() const;
    bool OpenEditor(int row, int column, const std::optional<QString>& text = std::nullopt);
    QLineEdit* Editor() const { return m_editor; }
    int EditRow() const { return m_editRow; }
    int EditColumn() const { return m_editColumn; }

    // Scrolling by whole rows and columns: the first row and column shown after the fixed ones.
    int FirstScrolledRow() const;
    int FirstScrolledColumn() const;
    void ScrollTo(int firstRow, int firstColumn);
    void EnsureVisible(int row, int column) override;

    // Where the grid's cells lie, read again when the grid changed.
    const GridGeometry& Geometry() const
    {
        m_geo.Update(m_grid);
        return m_geo;
    }
    // Re-reads the grid's sizes (when they changed), sets the scroll ranges and places the editor.
    void Relayout();
    // The rectangle of a cell in viewport coordinates (inclusive; null out of range).
    QRect CellRect(int row, int column) const;
    // The cell under a viewport point; false outside the cells.
    bool CellAt(const QPoint& viewportPos, int& row, int& column) const;
    // Whether the cell is in sight: within the viewport and, unless it is fixed, not behind the fixed rows
    // and columns.
    bool CellInView(int row, int column) const;
    // The column whose right border in the header rows is within a few pixels of a viewport point, where
    // a drag resizes the column and a double-click fits it; -1 elsewhere or while the grid does not allow
    // column sizing.
    int ColumnBorderAt(const QPoint& viewportPos) const;

    // The filter row: shown or hidden (hidden at first); its fields show the owner's texts, which
    // textOf gives by column (UTF-8).
    void SetFilterRowVisible(bool visible);
    bool IsFilterRowVisible() const { return m_filterRowVisible; }
    CGridFilterRow* FilterRow() const { return m_filterRow; }
    void SetFilterTexts(const std::function<std::string(int column)>& textOf);

    // What Print() passes to the printing: the application title, the window title, the font.
    GridPrintOptions PrintOptions() const;

signals:
    // The cell refused the text typed into the editor; the message says why (also shown at the editor).
    void editRefused(const QString& message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    GridView CurrentView() const;
    void UpdateScrollBars();
    void PlaceEditor();
    void CloseEditor();
    void RefuseEdit(const QString& message);
    void QueueRelayout();
    // Focuses a cell (CGridCtrl::MoveFocus: the rows it selects) and scrolls it into view.
    void MoveFocusTo(int row, int column, bool extendSelection, bool keepSelection = false);
    // A data cell, which clicks and keys select as a block (CGridCtrl::GetFirstDataColumn).
    bool IsBlockCell(int row, int column) const;
    // Selects the data cell, or with `extend` the block from the anchor to it, and scrolls it into view.
    void SelectCells(int row, int column, bool extend);
    // Moves the focus as a key does from the focused cell (or from (fromRow, fromColumn)), selecting what
    // MoveFocusTo selects.
    void MoveByKey(CursorAction action, bool extendSelection, bool addRows);
    void MoveByKeyFrom(int fromRow, int fromColumn, CursorAction action, bool extendSelection, bool addRows);
    // Ctrl+Tab and Ctrl+Shift+Tab: the focus leaves the grid for the next or previous widget.
    void LeaveGrid(bool next);
    // Ctrl+Enter: the editor's text into every cell of the block, through the owner's fill.
    bool FillBlockFromEditor();
    int VisibleScrolledRows() const;
    int FilterRowHeight() const;   // the gap the filter row takes under the header rows (0 when hidden)
    void PlaceFilterRow();
    void FilterEdited(int column, const QString& text);
    GridShape Shape() const;   // the grid's counts, as the cursor keys see them

    CGridCtrl& m_grid;
    mutable GridGeometry m_geo;   // re-read whenever the grid's revision moved on
    QtTextMetrics m_metrics;
    CommitHandler m_commitHandler;
    HeaderClickHandler m_headerClickHandler;
    BlockFillHandler m_blockFillHandler;
    ContextMenuHandler m_contextMenuHandler;
    FilterHandler m_filterHandler;
    CGridFilterRow* m_filterRow = nullptr;
    bool m_filterRowVisible = false;
    QLineEdit* m_editor = nullptr;
    int m_editRow = -1;
    int m_editColumn = -1;
    bool m_closingEditor = false;
    bool m_relayoutQueued = false;
    int m_pressRow = -1;           // header cell under a left press, sorted on release there
    int m_pressColumn = -1;
    bool m_selectingRows = false;  // left button held after a press on a row header
    bool m_selectingBlock = false; // left button held after a press on a data cell
    int m_resizeColumn = -1;       // column whose header border is being dragged
    int m_resizeStartX = 0;        // where the drag began, and the column's width then
    int m_resizeStartWidth = 0;
    bool m_waitForImCommit = false;   // editor opened by a composition that has not been committed yet
    QPrinter* m_printer = nullptr;
    GridAccessibleNotes m_accessibleNotes;   // what assistive technologies were told last
};

// The widget of a grid created through the installed factory, or null.
CGridWidget* GridWidgetOf(const CGridCtrl& grid);

// Makes every CGridCtrl::CreateGridWindow create a CGridWidget, a child of the QWidget* given as parent.
void InstallGridWidgetFactory();
