/*
 * Shows a CGridCtrl in a scrolling Qt widget and turns mouse, keyboard and input-method events
 * into calls on the grid, which itself holds the focus and the selection. The cached geometry
 * m_geo is brought up to date with the grid and combined with the scroll bars into a GridView,
 * which serves painting and hit tests alike. One line editor is shared by all cells; its text
 * leaves through the commit handler, and actions such as printing, sorting or filtering commit it
 * first and stop when it is refused. Changes in the grid come back through Invalidate.
 */
#include "gridwidget/grid_widget.h"

#include "gridwidget/cursor_move.h"
#include "gridwidget/grid_filter_row.h"
#include "gridwidget/grid_painter.h"
#include "gridwidget/grid_print.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>

CGridWidget::CGridWidget(CGridCtrl& grid, QWidget* parent)
    : QAbstractScrollArea(parent), m_grid(grid), m_metrics(font())
{
    setObjectName(QStringLiteral("MFCGridCtrl"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Qt does not erase the viewport before a paint, so PaintGrid has to cover the whole clip
    // rectangle, including the area beyond the last cells.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);   // the cursor over a header border shows that it can be dragged
    viewport()->setAutoFillBackground(false);
    // The scroll bars count columns and rows, not pixels, so one step is one column or one row.
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setSingleStep(1);

    m_editor = new QLineEdit(viewport());
    m_editor->setObjectName(QStringLiteral("GridCellEditor"));
    m_editor->setFrame(false);
    m_editor->hide();
    // Through the filter eventFilter sees Enter, Escape, Tab and the arrows before the line editor
    // does, and learns when the editor loses the focus.
    m_editor->installEventFilter(this);

    m_filterRow = new CGridFilterRow(viewport());
    m_filterRow->hide();
    connect(m_filterRow, &CGridFilterRow::fieldEdited, this, &CGridWidget::FilterEdited);

    InstallGridAccessibility();
    Relayout();
}

CGridWidget::~CGridWidget()
{
    // The editor outlives this part of the object; its last focus events must not reach the filter.
    m_editor->removeEventFilter(this);
    m_closingEditor = true;
}

// ---- GridWindow

void CGridWidget::MoveWindow(int x, int y, int width, int height)
{
    setGeometry(x, y, width, height);
    show();
    raise();
}

// The repaint is requested at once and the layout only queued. paintEvent updates the geometry
// itself, so it does not draw old sizes while the layout waits.
void CGridWidget::Invalidate()
{
    viewport()->update();
    QueueRelayout();
    m_accessibleNotes.Update(*this);   // the focus, the selection or the shape may have moved
}

void CGridWidget::QueueRelayout()
{
    // Many model changes in a row (a fill, a selection) lay out once.
    if (m_relayoutQueued)
        return;
    m_relayoutQueued = true;
    // The flag is cleared before the layout runs, so a change made during it can queue another
    // one. With this as the context object, Qt drops the call if the widget is destroyed first.
    QMetaObject::invokeMethod(this, [this] { m_relayoutQueued = false; Relayout(); }, Qt::QueuedConnection);
}

GridPrintOptions CGridWidget::PrintOptions() const
{
    GridPrintOptions options;
    options.applicationTitle = QCoreApplication::applicationName();
    // "[*]" is Qt's placeholder for the modified mark, and windowTitle returns it unreplaced.
    options.windowTitle = window()->windowTitle().remove(QStringLiteral("[*]"));
    options.font = font();
    return options;
}

void CGridWidget::Print()
{
    // The text being typed has to be in its cell before the pages are painted; if it is refused,
    // nothing is printed.
    if (!CommitEditor())
        return;
    const GridPrintOptions options = PrintOptions();
    QPrinter ownPrinter(QPrinter::HighResolution);
    // Only the local printer gets these margins; the one in m_printer keeps its own page layout.
    if (!m_printer)
        ownPrinter.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPrinter& printer = m_printer ? *m_printer : ownPrinter;
    printer.setDocName(options.applicationTitle);
    QPrintDialog dialog(&printer, this);
    // PrintGridTo prints all rows and takes no range, so the dialog must not offer a choice that
    // would have no effect.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // In Qt this option is the PDF printer, often the only printer there is; it stays.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    PrintGridTo(printer, m_grid, options);
    QGuiApplication::restoreOverrideCursor();
}

// ---- Layout and scrolling

GridView CGridWidget::CurrentView() const
{
    // The update comes before the scroll positions are read, because FirstScrolledRow maps the
    // scroll value to a row through m_geo.
    m_geo.Update(m_grid);
    return GridView(m_geo, FirstScrolledRow(), FirstScrolledColumn(), FilterRowHeight());
}

// The vertical scroll bar counts the rows shown below the fixed ones.
int CGridWidget::FirstScrolledRow() const
{
    // With one fixed row and a scroll value of 4 this is display row 5. The grid's own row number
    // is higher when hidden rows lie before it.
    return m_geo.RowAtDisplay(m_geo.FixedRows() + verticalScrollBar()->value());
}

int CGridWidget::FirstScrolledColumn() const
{
    return m_geo.FixedColumns() + horizontalScrollBar()->value();
}

// The ranges are renewed before the values are set, as a scroll bar cuts a value to its current
// range. The row is a grid row and the scroll bar counts rows shown, so it is converted first.
void CGridWidget::ScrollTo(int firstRow, int firstColumn)
{
    m_geo.Update(m_grid);
    UpdateScrollBars();
    verticalScrollBar()->setValue(m_geo.DisplayRowOf(firstRow) - m_geo.FixedRows());
    horizontalScrollBar()->setValue(firstColumn - m_geo.FixedColumns());
}

void CGridWidget::Relayout()
{
    m_geo.Update(m_grid);
    UpdateScrollBars();
    // Rows or columns may have been removed under an open editor. Its text is then dropped without
    // a commit, since there is no cell left to receive it.
    if (IsEditing() && (m_editRow >= m_geo.Rows() || m_editColumn >= m_geo.Columns()))
        CloseEditor();   // the cell is gone
    PlaceEditor();
    PlaceFilterRow();
    viewport()->update();
}

void CGridWidget::UpdateScrollBars()
{
    const GridGeometry& g = m_geo;
    const QSize area = viewport()->size();

    // The furthest first row that still fills the viewport with the last rows (at least the last row),
    // counted in rows shown.
    const std::int64_t roomY = area.height() - g.FixedHeight() - FilterRowHeight();
    int maxFirstRow = g.FixedRows();
    if (g.DisplayRows() > g.FixedRows()) {
        const int lastShown = g.DisplayRows() - 1;
        // With a total height of 1000 and 300 pixels of room, the first row is looked up at offset
        // 700. When everything fits, say a total of 200, the offset would be negative; it is
        // raised to the end of the fixed rows and the range becomes empty.
        maxFirstRow = roomY <= 0 ? lastShown : g.DisplayRowOf(g.FirstRowFrom(std::max(g.TotalHeight() - roomY, g.FixedHeight())));
        maxFirstRow = std::clamp(maxFirstRow, g.FixedRows(), lastShown);
    }
    const std::int64_t roomX = area.width() - g.FixedWidth();
    int maxFirstColumn = g.FixedColumns();
    if (g.Columns() > g.FixedColumns()) {
        maxFirstColumn = roomX <= 0 ? g.Columns() - 1 : g.FirstColumnFrom(std::max(g.TotalWidth() - roomX, g.FixedWidth()));
        maxFirstColumn = std::clamp(maxFirstColumn, g.FixedColumns(), g.Columns() - 1);
    }
    // The ranges come before the page steps: setRange pulls a value that is now too large back in,
    // and the steps are counted from the first row and column that result.
    verticalScrollBar()->setRange(0, maxFirstRow - g.FixedRows());
    verticalScrollBar()->setPageStep(std::max(VisibleScrolledRows(), 1));
    horizontalScrollBar()->setRange(0, maxFirstColumn - g.FixedColumns());
    int visibleColumns = 0;
    std::int64_t used = 0;
    // Counts the columns that fit whole, so paging sideways does not skip a column that was only
    // partly visible.
    for (int c = FirstScrolledColumn(); c < g.Columns() && used + g.ColumnWidth(c) <= roomX; ++c) {
        used += g.ColumnWidth(c);
        ++visibleColumns;
    }
    horizontalScrollBar()->setPageStep(std::max(visibleColumns, 1));
}

// Rows are counted as shown, without the hidden ones. A row computed from this shape is therefore
// a display row and has to pass through RowAtDisplay before it is used on the grid.
GridShape CGridWidget::Shape() const
{
    m_geo.Update(m_grid);
    return { m_geo.DisplayRows(), m_geo.Columns(), m_geo.FixedRows(), m_geo.FixedColumns() };
}

// Counts rows that fit whole: 100 pixels of room and rows of 30 give 3. The result is 0 when even
// the first row is too tall, so callers raise it to 1 before using it as a page. It relies on
// m_geo being current.
int CGridWidget::VisibleScrolledRows() const
{
    const std::int64_t room = viewport()->height() - m_geo.FixedHeight() - FilterRowHeight();
    int count = 0;
    std::int64_t used = 0;
    for (int d = m_geo.DisplayRowOf(FirstScrolledRow()); d < m_geo.DisplayRows(); ++d) {
        const int height = m_geo.RowHeight(m_geo.RowAtDisplay(d));
        if (used + height > room)
            break;
        used += height;
        ++count;
    }
    return count;
}

void CGridWidget::EnsureVisible(int row, int column)
{
    m_geo.Update(m_grid);
    UpdateScrollBars();   // the ranges may still wait for a queued layout
    const GridGeometry& g = m_geo;
    // Fixed rows do not scroll, so for them there is nothing to do. The same holds for fixed
    // columns below.
    if (row >= g.FixedRows() && row < g.Rows()) {
        int first = FirstScrolledRow();
        if (row < first)
            first = row;
        else {
            const std::int64_t room = viewport()->height() - g.FixedHeight() - FilterRowHeight();
            // A row that ends at offset 500 with 200 pixels of room needs a first row from offset
            // 300. The max keeps the present position if that is already further down, so a
            // visible row does not scroll. The clamp to row keeps the start of a row taller than
            // the view in sight.
            first = std::clamp(std::max(first, g.FirstRowFrom(g.RowTop(row + 1) - room)), g.FixedRows(), row);
        }
        verticalScrollBar()->setValue(g.DisplayRowOf(first) - g.FixedRows());
    }
    // Columns follow the same rule as rows, but the scroll value is simply the column less the
    // fixed ones, with no display numbering between.
    if (column >= g.FixedColumns() && column < g.Columns()) {
        int first = FirstScrolledColumn();
        if (column < first)
            first = column;
        else {
            const std::int64_t room = viewport()->width() - g.FixedWidth();
            first = std::clamp(std::max(first, g.FirstColumnFrom(g.ColumnLeft(column + 1) - room)), g.FixedColumns(), column);
        }
        horizontalScrollBar()->setValue(first - g.FixedColumns());
    }
}

QRect CGridWidget::CellRect(int row, int column) const
{
    return CurrentView().CellRect(row, column);
}

// Outside the viewport row and column are left as they were. Beyond the last row or column they
// are written, at least one of them negative, and the result is false; callers must not use them
// then.
bool CGridWidget::CellAt(const QPoint& pos, int& row, int& column) const
{
    if (!viewport()->rect().contains(pos))
        return false;
    const GridView view = CurrentView();
    row = view.RowAt(pos.y());
    column = view.ColumnAt(pos.x());
    return row >= 0 && column >= 0;
}

// A part of the cell is enough, but its top left corner must be clear of the fixed rows and
// columns, or the editor would lie over the headers. The right and bottom may be cut off.
bool CGridWidget::CellInView(int row, int column) const
{
    const GridView view = CurrentView();
    const QRect cell = view.CellRect(row, column);
    return !cell.isEmpty() && (row < m_geo.FixedRows() || cell.top() >= view.FixedHeight())
           && (column < m_geo.FixedColumns() || cell.left() >= view.FixedWidth())
           && cell.top() < viewport()->height() && cell.left() < viewport()->width();
}

// ---- Painting

void CGridWidget::paintEvent(QPaintEvent* event)
{
    if (m_geo.Update(m_grid))
        QueueRelayout();   // scroll ranges follow; this paint already uses the new sizes
    QPainter painter(viewport());
    PaintGrid(painter, m_grid, CurrentView(), viewport()->size(), event->rect(), ScreenPaintStyle(*this, m_grid));
}

void CGridWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_geo.Update(m_grid);
    UpdateScrollBars();
    PlaceEditor();
}

// The distances are ignored: they are in rows and columns, not pixels, so no picture can be
// shifted and the viewport is repainted. The editor and the filter fields are child widgets and
// must be moved along with the cells.
void CGridWidget::scrollContentsBy(int, int)
{
    viewport()->update();
    PlaceEditor();
    PlaceFilterRow();
}

// ---- Filter row

int CGridWidget::FilterRowHeight() const
{
    // Zero while hidden, so the layout sums can subtract it without a separate case.
    return m_filterRowVisible ? m_filterRow->RowHeight() : 0;
}

void CGridWidget::SetFilterRowVisible(bool visible)
{
    if (visible == m_filterRowVisible)
        return;
    m_filterRowVisible = visible;
    m_filterRow->setVisible(visible);
    Relayout();
}

void CGridWidget::PlaceFilterRow()
{
    if (!m_filterRowVisible)
        return;
    const GridView view = CurrentView();
    // The minimum is taken in 64 bits before the cast, so very tall fixed rows cannot overflow an
    // int; the filter row then starts at the viewport's lower edge.
    m_filterRow->setGeometry(0, static_cast<int>(std::min<std::int64_t>(m_geo.FixedHeight(), viewport()->height())),
                             viewport()->width(), FilterRowHeight());
    m_filterRow->Place(view, viewport()->width());
}

void CGridWidget::SetFilterTexts(const std::function<std::string(int column)>& textOf)
{
    m_geo.Update(m_grid);
    // Place is called directly because PlaceFilterRow returns early while the filter row is
    // hidden, and texts may be set before it is shown.
    if (m_filterRow->FieldCount() != m_geo.Columns())
        m_filterRow->Place(CurrentView(), viewport()->width());
    for (int c = 0; c < m_filterRow->FieldCount(); ++c) {
        m_filterRow->SetText(c, QString::fromStdString(textOf(c)));
        m_filterRow->MarkTaken(c);
    }
}

void CGridWidget::FilterEdited(int column, const QString& text)
{
    if (!m_filterHandler)
        return;
    // The handler runs only once the text being edited is in its cell. If that text is refused,
    // the filter is not applied.
    if (IsEditing() && !CommitEditor())
        return;
    const CommitResult result = m_filterHandler(column, text.toStdString());
    if (result.verdict == CommitVerdict::Refused)
        m_filterRow->MarkRefused(column, QString::fromStdString(result.refusal));
    else
        m_filterRow->MarkTaken(column);
}

void CGridWidget::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        // The metrics object and the editor do not follow the widget's font by themselves, and
        // both need it before the queued layout runs.
        m_metrics.SetFont(font());
        m_editor->setFont(font());
        Invalidate();
        break;
    // Colours are read from the palette at each paint and do not affect sizes, so a repaint is
    // enough here.
    case QEvent::PaletteChange:
    case QEvent::ActivationChange:
    case QEvent::EnabledChange:
        viewport()->update();
        break;
    default:
        break;
    }
}

void CGridWidget::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    m_accessibleNotes.FocusIn(*this);
}

void CGridWidget::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// ---- Mouse

int CGridWidget::ColumnBorderAt(const QPoint& pos) const
{
    // A column whose last pixel is at x 99 can be gripped from 96 to 102.
    constexpr int kGrip = 3;   // pixels either side of a border that take a drag
    if (!m_grid.IsColumnSizingAllowed())
        return -1;
    const GridView view = CurrentView();
    if (m_geo.FixedRows() == 0 || pos.y() < 0 || pos.y() >= m_geo.FixedHeight() || !viewport()->rect().contains(pos))
        return -1;
    auto borderNear = [&](int column) {
        const QRect cell = view.CellRect(0, column);
        return !cell.isNull() && std::abs(pos.x() - cell.right()) <= kGrip;
    };
    int column = view.ColumnAt(pos.x());
    if (column < 0)   // past the last column: only its border is near
        column = std::max(view.LastColumnWithin(viewport()->width()), -1);
    if (column < 0)
        return -1;
    if (borderNear(column))
        return column;
    // The border at the column's left belongs to the column drawn before it: the last fixed one before the
    // first scrolled column.
    const int before = column == view.FirstColumn() ? m_geo.FixedColumns() - 1 : column - 1;
    return before >= 0 && borderNear(before) ? before : -1;
}

void CGridWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // Refused text keeps its editor, and the click then does nothing, so focus and selection stay
    // with the cell to be corrected.
    if (IsEditing() && !CommitEditor())
        return;
    const QPoint pos = event->position().toPoint();
    if (const int border = ColumnBorderAt(pos); border >= 0) {
        m_resizeColumn = border;   // resized while the button is held, never sorted
        m_resizeStartX = pos.x();
        m_resizeStartWidth = m_grid.GetColumnPixels(border);
        return;
    }
    int row = -1, column = -1;
    if (!CellAt(pos, row, column))
        return;
    if (row < m_geo.FixedRows()) {
        m_pressRow = row;   // sorted when the button comes up over the same header cell
        m_pressColumn = column;
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl && !shift && m_grid.IsRowSelectMode()) {
        // Ctrl with a click adds a row to the selection, or takes a selected one out.
        const bool selected = m_grid.IsRowSelected(row);
        m_grid.SetFocusCell(row, column);   // the row becomes the anchor
        if (selected)
            m_grid.DeselectRow(row);
        else
            m_grid.AddRowsToSelection(row, row);
        EnsureVisible(row, column);
        return;
    }
    // A press with Ctrl on a data cell falls through to MoveFocusTo, together with presses on the
    // row headers.
    if (IsBlockCell(row, column) && !ctrl) {
        // A click selects the cell, Shift with it the block from the anchor; a drag goes on from there.
        SelectCells(row, column, shift);
        m_selectingBlock = true;
        return;
    }
    MoveFocusTo(row, column, shift, ctrl);   // the row headers: whole rows
    m_selectingRows = true;
}

void CGridWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_resizeColumn >= 0) {
        // The width is worked out from the start of the drag, not from the previous move, so no
        // error builds up. Starting at x 200 with a width of 80, the pointer at 230 gives 110 and
        // at 150 gives 30.
        if (event->buttons() & Qt::LeftButton)
            m_grid.SetUserColumnPixels(m_resizeColumn, m_resizeStartWidth + pos.x() - m_resizeStartX);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton)) {
        // Hovering: a border that can be dragged shows the splitting cursor.
        if (ColumnBorderAt(pos) >= 0)
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
        return;
    }
    if (m_selectingBlock) {
        // The block follows the pointer, also past the edges of the cells, which scrolls them.
        const GridView view = CurrentView();
        const QRect area = viewport()->rect();
        // The inner min keeps the lower bound from passing the upper one when the fixed rows fill
        // the viewport; std::clamp is undefined otherwise. A pointer below the viewport counts as
        // on its last line, and SelectCells scrolls the row found there into view.
        int row = view.RowAt(std::clamp(pos.y(), std::min(view.FixedHeight(), area.bottom()), area.bottom()));
        int column = view.ColumnAt(std::clamp(pos.x(), std::min(view.FixedWidth(), area.right()), area.right()));
        if (row < 0)   // below the last row
            row = m_geo.RowAtDisplay(m_geo.DisplayRows() - 1);
        if (column < 0)
            column = m_geo.Columns() - 1;
        if (pos.y() < view.FixedHeight())   // above the first row shown: the one before it
            row = m_geo.RowAtDisplay(std::max(m_geo.DisplayRowOf(FirstScrolledRow()) - 1, m_geo.FixedRows()));
        if (pos.x() < view.FixedWidth())
            column = std::max(FirstScrolledColumn() - 1, m_grid.GetFirstDataColumn());
        // Selecting again on each move within one cell would only repeat the same block.
        if (row != m_grid.GetFocusRow() || column != m_grid.GetFocusColumn())
            SelectCells(row, column, true);
        return;
    }
    if (!m_selectingRows || !m_grid.IsRowSelectMode())
        return;
    int row = -1, column = -1;
    if (!CellAt(pos, row, column) || row < m_geo.FixedRows())
        return;
    // Dragging over rows changes the row alone. The focus stays in its column, and the pointer's
    // column serves only when there was none.
    if (row != m_grid.GetFocusRow())
        MoveFocusTo(row, m_grid.GetFocusColumn() >= 0 ? m_grid.GetFocusColumn() : column, true);
}

void CGridWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_selectingRows = m_selectingBlock = false;
    if (event->button() != Qt::LeftButton)
        return;
    if (m_resizeColumn >= 0) {
        m_resizeColumn = -1;
        return;
    }
    // The press is copied and cleared at once, so it is used up on every way out and before the
    // handler runs.
    const int pressRow = m_pressRow, pressColumn = m_pressColumn;
    m_pressRow = m_pressColumn = -1;
    int row = -1, column = -1;
    // Header handlers run only when the button comes up over the cell where it went down; moving
    // away before the release cancels the click.
    if (pressRow < 0 || !CellAt(event->position().toPoint(), row, column) || row != pressRow || column != pressColumn)
        return;
    if (IsEditing() && !CommitEditor())
        return;
    if (m_headerClickHandler)
        m_headerClickHandler(row, column);
}

void CGridWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (const int border = ColumnBorderAt(pos); border >= 0) {
        m_grid.FitColumnWidth(border);   // fitted, not sorted
        return;
    }
    int row = -1, column = -1;
    if (!CellAt(pos, row, column))
        return;
    // Qt reports the second press of a double click as this event instead of a press. Passing it
    // on records the header cell again, and the release that follows does the sorting.
    if (row < m_geo.FixedRows()) {
        mousePressEvent(event);   // a second click on a header sorts again
        return;
    }
    if (m_grid.CanEditCell(row, column))
        OpenEditor(row, column);
}

void CGridWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // An ignored event goes on to the parent widget, which may have a menu of its own.
    if (!m_contextMenuHandler) {
        event->ignore();
        return;
    }
    if (IsEditing() && !CommitEditor())
        return;
    int row = -1, column = -1;
    QPoint at;
    if (event->reason() == QContextMenuEvent::Mouse) {
        // The event comes through the viewport, in its coordinates.
        if (!CellAt(event->pos(), row, column))
            return;
        // A click outside the selection selects the cell first, as a left click would.
        if (row >= m_geo.FixedRows() && !m_grid.IsCellSelected(row, column)) {
            if (IsBlockCell(row, column))
                SelectCells(row, column, false);
            else
                MoveFocusTo(row, column, false);
        }
        at = event->globalPos();
    } else {
        // The menu key: the focused cell's menu, below it.
        row = m_grid.GetFocusRow();
        column = m_grid.GetFocusColumn();
        const QRect cell = CellRect(row, column);
        if (cell.isNull())
            return;
        at = viewport()->mapToGlobal(cell.bottomLeft());
    }
    m_contextMenuHandler(row, column, at);
}

// ---- Keyboard

void CGridWidget::MoveFocusTo(int row, int column, bool extendSelection, bool keepSelection)
{
    m_grid.MoveFocus(row, column, extendSelection, keepSelection);
    EnsureVisible(row, column);
}

// Data cells are those past the fixed rows and from the first data column on. Without a focus the
// row or column is negative, and the answer is false.
bool CGridWidget::IsBlockCell(int row, int column) const
{
    return row >= m_grid.GetFixedRows() && row < m_grid.GetRows() && column >= m_grid.GetFirstDataColumn()
           && column < m_grid.GetColumns();
}

// The anchor is the fixed corner and the given cell the moving one: with the anchor at (2, 3),
// Shift and a click on (5, 4) select rows 2 to 5 and columns 3 to 4. Without an anchor, extending
// selects the single cell.
void CGridWidget::SelectCells(int row, int column, bool extend)
{
    const bool fromAnchor = extend && m_grid.GetAnchorRow() >= 0 && m_grid.GetAnchorColumn() >= 0;
    m_grid.SelectBlock(fromAnchor ? m_grid.GetAnchorRow() : row, fromAnchor ? m_grid.GetAnchorColumn() : column, row, column);
    EnsureVisible(row, column);
}

void CGridWidget::MoveByKey(CursorAction action, bool extendSelection, bool addRows)
{
    MoveByKeyFrom(m_grid.GetFocusRow(), m_grid.GetFocusColumn(), action, extendSelection, addRows);
}

// Takes the start cell as arguments because the editor's keys start from the cell that was edited,
// while MoveByKey starts from the focus.
void CGridWidget::MoveByKeyFrom(int row, int column, CursorAction action, bool extendSelection, bool addRows)
{
    // The keys move over the rows shown: display rows (GridGeometry).
    const int page = std::max(VisibleScrolledRows(), 1);
    // With rows 3 and 4 hidden, Down from row 2 goes from display row 2 to 3, which is row 5 of
    // the grid. A negative row means no focus and is passed on unconverted.
    std::optional<CellPos> target = MoveCursor(Shape(), { row < 0 ? row : m_geo.DisplayRowOf(row), column }, action, page);
    if (!target)
        return;
    target->row = m_geo.RowAtDisplay(target->row);
    const bool fromCell = row >= 0 && column >= 0;   // without a focus: the first cell, selected alone
    // A page key scrolls by the page as well as moving the focus.
    if (fromCell && (action == CursorAction::PageUp || action == CursorAction::PageDown))
        verticalScrollBar()->setValue(verticalScrollBar()->value() + (action == CursorAction::PageUp ? -page : page));
    // Onto a data cell the key selects it, with Shift the block from the anchor; Ctrl with an arrow adds
    // the row, and on the row headers the rows follow as clicks there select them.
    if (IsBlockCell(target->row, target->column) && !(fromCell && addRows))
        SelectCells(target->row, target->column, fromCell && extendSelection);
    else
        MoveFocusTo(target->row, target->column, fromCell && extendSelection, fromCell && addRows);
}

// Names the base class on purpose: the override below would move to the next cell instead of the
// next widget.
void CGridWidget::LeaveGrid(bool next)
{
    QAbstractScrollArea::focusNextPrevChild(next);
}

bool CGridWidget::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab move from cell to cell, wrapping to the next or previous row; a grid without cells
    // passes the focus on. Ctrl+Tab leaves the grid (keyPressEvent).
    if (hasFocus() && !IsEditing() && MoveCursor(Shape(), { m_grid.GetFocusRow(), m_grid.GetFocusColumn() }, CursorAction::Next, 1)) {
        MoveByKey(next ? CursorAction::Next : CursorAction::Previous, false, false);
        return true;
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void CGridWidget::keyPressEvent(QKeyEvent* event)
{
    if (IsEditing()) {
        // During a composition the editor is open but the grid still has the focus, so the keys
        // arrive here and are handed over. sendEvent passes them through eventFilter first, as if
        // typed in the editor.
        if (m_waitForImCommit)
            QCoreApplication::sendEvent(m_editor, event);
        else
            QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int row = m_grid.GetFocusRow();
    const int column = m_grid.GetFocusColumn();
    const bool hasFocusCell = row >= 0 && column >= 0;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;

    const int key = event->key();
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && ctrl) {
        // Qt usually reports Shift+Tab as Key_Backtab, so only a Tab without Shift leads forward.
        LeaveGrid(key == Qt::Key_Tab && !shift);
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !ctrl) {
        MoveByKey(shift ? CursorAction::Up : CursorAction::Down, false, false);
        return;
    }
    std::optional<CursorAction> action;
    switch (key) {
    case Qt::Key_Up: action = CursorAction::Up; break;
    case Qt::Key_Down: action = CursorAction::Down; break;
    case Qt::Key_Left: action = CursorAction::Left; break;
    case Qt::Key_Right: action = CursorAction::Right; break;
    case Qt::Key_PageUp: action = CursorAction::PageUp; break;
    case Qt::Key_PageDown: action = CursorAction::PageDown; break;
    case Qt::Key_Home: action = ctrl ? CursorAction::Top : CursorAction::Home; break;
    case Qt::Key_End: action = ctrl ? CursorAction::Bottom : CursorAction::End; break;
    default: break;
    }
    if (action) {
        // Shift extends the selection from its anchor, Ctrl with an arrow adds the row it moves to.
        const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
        MoveByKey(*action, shift, ctrl && arrow);
        return;
    }
    if (key == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        if (hasFocusCell)
            OpenEditor(row, column);
        return;
    }
    // Typing on a cell starts editing it with what was typed.
    const QString text = event->text();
    // Keys such as Backspace and Escape also carry a text, but not a printable one, and must not
    // open the editor. The typed text replaces the cell's content, whereas F2 opens the editor
    // with the content it has.
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        if (hasFocusCell && m_grid.CanEditCell(row, column)) {
            OpenEditor(row, column, text);
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// ---- Input methods

// A composition that starts on a cell without an editor opens the editor at once and goes on inside it;
// the grid keeps the focus until the composition is committed, as moving the focus would break it off.
void CGridWidget::inputMethodEvent(QInputMethodEvent* event)
{
    const bool commit = !event->commitString().isEmpty();
    const bool preediting = !event->preeditString().isEmpty();
    if (IsEditing()) {
        QCoreApplication::sendEvent(m_editor, event);
        // An empty composition without a commit means it was cancelled. In both cases nothing is
        // left to break off, and the editor can take the focus.
        if (m_waitForImCommit && (commit || !preediting)) {
            m_waitForImCommit = false;
            m_editor->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    const int row = m_grid.GetFocusRow();
    const int column = m_grid.GetFocusColumn();
    if ((!commit && !preediting) || !m_grid.CanEditCell(row, column)) {
        event->ignore();
        return;
    }
    // Set before OpenEditor, which reads it to decide whether the editor takes the focus. An event
    // that already carries committed text needs no waiting.
    m_waitForImCommit = !commit;
    // The empty text, unlike no text, makes the editor start blank, so the composition replaces
    // the content of the cell.
    if (!OpenEditor(row, column, QString())) {
        m_waitForImCommit = false;
        event->ignore();
        return;
    }
    QCoreApplication::sendEvent(m_editor, event);
}

QVariant CGridWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The input method asks the focused widget, which is still the grid, while the caret is in the
    // editor. Rectangles from the editor are therefore mapped to the grid's coordinates.
    if (IsEditing() && m_waitForImCommit) {
        QVariant v = m_editor->inputMethodQuery(query);
        if (v.typeId() == QMetaType::QRect)
            v = QRect(m_editor->mapTo(this, v.toRect().topLeft()), v.toRect().size());
        else if (v.typeId() == QMetaType::QRectF)
            v = QRectF(QPointF(m_editor->mapTo(this, v.toRectF().topLeft().toPoint())), v.toRectF().size());
        return v;
    }
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle: {
        const QRect cell = CellRect(m_grid.GetFocusRow(), m_grid.GetFocusColumn());
        if (cell.isNull())
            return QRect();
        // Before an edit starts the caret is taken to be at the left edge of the focus cell, one
        // pixel wide and as high as the cell.
        return QRect(viewport()->mapTo(this, cell.topLeft()), QSize(1, cell.height()));
    }
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- Editor

bool CGridWidget::IsEditing() const
{
    // The row alone tells whether an edit is open. Visibility does not: an editor scrolled out of
    // sight can be hidden and still hold text.
    return m_editRow >= 0;
}

bool CGridWidget::OpenEditor(int row, int column, const std::optional<QString>& text)
{
    if (IsEditing()) {
        if (row == m_editRow && column == m_editColumn) {
            if (text)
                m_editor->setText(*text);
            return true;
        }
        if (!CommitEditor())
            return false;
    }
    // Without a commit handler the text would have nowhere to go. This check is also what lets
    // CommitEditor call the handler without testing it.
    if (!m_commitHandler || !m_grid.CanEditCell(row, column))
        return false;
    // The focus moves while m_editRow is still -1, so the scrolling it causes does not place the
    // editor for a half-opened edit.
    if (row != m_grid.GetFocusRow() || column != m_grid.GetFocusColumn())
        MoveFocusTo(row, column, false);
    else
        EnsureVisible(row, column);
    m_editRow = row;
    m_editColumn = column;

    QPalette pal = m_editor->palette();
    pal.setColor(QPalette::Base, m_grid.HasCellBackground() ? FromColorref(m_grid.GetCellBackground()) : palette().color(QPalette::Base));
    m_editor->setPalette(pal);
    m_editor->setFont(font());
    const int flags = TextFlagsForFormat(m_grid.GetCellFormat(row, column));
    m_editor->setAlignment(Qt::Alignment(flags & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    m_editor->setText(text ? *text : DecodeCellText(m_grid.CellText(row, column)));
    // Puts the caret behind the text without selecting it, so further typing continues after the
    // first character.
    m_editor->end(false);
    PlaceEditor();
    if (!m_waitForImCommit)
        m_editor->setFocus(Qt::OtherFocusReason);
    return true;
}

void CGridWidget::PlaceEditor()
{
    if (!IsEditing())
        return;
    // Shown only while its cell is in sight.
    if (CellInView(m_editRow, m_editColumn)) {
        // One pixel short at the right and the bottom, which leaves the edge of the cell
        // uncovered.
        m_editor->setGeometry(CellRect(m_editRow, m_editColumn).adjusted(0, 0, -1, -1));
        m_editor->show();
        return;
    }
    // Scrolled out of sight: the text goes into its cell. Text that the code page cannot hold waits in
    // the hidden editor until its cell comes back; the grid keeps the focus meanwhile.
    if (m_editor->isHidden())
        return;
    const bool hadFocus = m_editor->hasFocus();
    if (CommitEditor() || !IsEditing())
        return;
    if (hadFocus) {
        // The flag keeps the loss of focus from committing the refused text a second time. The
        // focus is moved before the editor is hidden, so that Qt does not choose another widget
        // for it.
        m_closingEditor = true;
        setFocus(Qt::OtherFocusReason);
        m_closingEditor = false;
    }
    m_editor->hide();
}

// True means that no edit is open afterwards, also when there was none to begin with. False means
// that the text was refused and the edit goes on with its cell unchanged in m_editRow and
// m_editColumn.
bool CGridWidget::CommitEditor()
{
    if (!IsEditing())
        return true;
    if (m_editor->hasFocus())
        QGuiApplication::inputMethod()->commit();   // a composition in progress is part of the text
    // Committing the composition delivers events to the editor, and the edit may have ended
    // through them; the cell position would then be -1.
    if (!IsEditing())
        return true;
    const CommitResult result = m_commitHandler(m_editRow, m_editColumn, m_editor->text().toStdString());
    if (result.verdict == CommitVerdict::Refused) {
        RefuseEdit(QString::fromStdString(result.refusal));
        return false;
    }
    CloseEditor();
    return true;
}

void CGridWidget::CancelEditor()
{
    CloseEditor();
}

bool CGridWidget::FillBlockFromEditor()
{
    // The block handler receives the text alone, without a cell. Where none is set, Ctrl+Enter
    // commits the edited cell like any other commit, only without moving the focus.
    if (!m_blockFillHandler)
        return CommitEditor();
    if (m_editor->hasFocus())
        QGuiApplication::inputMethod()->commit();   // a composition in progress is part of the text
    if (!IsEditing())
        return true;
    const CommitResult result = m_blockFillHandler(m_editor->text().toStdString());
    if (result.verdict == CommitVerdict::Refused) {
        RefuseEdit(QString::fromStdString(result.refusal));
        return false;
    }
    CloseEditor();
    return true;
}

void CGridWidget::CloseEditor()
{
    if (!IsEditing())
        return;
    // The order matters. The flag and the cleared position come first, so the focus events caused
    // below find no edit to commit. The focus returns to the grid before the editor is hidden,
    // because Qt passes the focus of a hidden widget on along the tab order. The text is cleared
    // last, for the next cell.
    m_closingEditor = true;
    const bool hadFocus = m_editor->hasFocus();
    m_editRow = m_editColumn = -1;
    m_waitForImCommit = false;
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    m_editor->hide();
    m_editor->clear();
    m_closingEditor = false;
    viewport()->update();
}

void CGridWidget::RefuseEdit(const QString& message)
{
    QApplication::beep();
    // A hidden editor gets neither the tip nor the focus; the beep and the signal still report the
    // refusal.
    if (m_editor->isVisible()) {
        QToolTip::showText(m_editor->mapToGlobal(QPoint(0, m_editor->height())), message, m_editor);
        // Back into the editor, unless the focus went on to another window or widget.
        if (hasFocus() || !QApplication::focusWidget())
            m_editor->setFocus(Qt::OtherFocusReason);
    }
    emit editRefused(message);
}

bool CGridWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_editor || !IsEditing())
        return QAbstractScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Accepting the override makes Qt deliver the key as an ordinary press, instead of
            // letting a shortcut of the window take Enter or Escape.
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Copied now, because a successful commit resets both members to -1 and the move
        // afterwards still needs the starting cell.
        const int row = m_editRow, column = m_editColumn;
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        std::optional<CursorAction> then;   // where the focus goes once the text is in its cell
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (ctrl) {
                FillBlockFromEditor();   // the focus stays, with the block
                return true;
            }
            then = shift ? CursorAction::Up : CursorAction::Down;
            break;
        case Qt::Key_Escape:
            CancelEditor();
            return true;
        // Up and Down end the edit, while Left, Right, Home and End are left to the line editor
        // for moving within the text.
        case Qt::Key_Up: then = CursorAction::Up; break;
        case Qt::Key_Down: then = CursorAction::Down; break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (ctrl) {
                if (CommitEditor())
                    LeaveGrid(key->key() == Qt::Key_Tab && !shift);
                return true;
            }
            then = key->key() == Qt::Key_Tab && !shift ? CursorAction::Next : CursorAction::Previous;
            break;
        default:
            break;
        }
        if (!then)
            break;
        // When the text is refused the focus does not move. The key counts as handled either way,
        // so the line editor never sees it.
        if (CommitEditor())
            MoveByKeyFrom(row, column, *then, false, false);
        return true;
    }
    case QEvent::FocusOut: {
        auto* focus = static_cast<QFocusEvent*>(event);
        // Leaving the editor commits its text, except when the grid itself takes the focus away or
        // a popup such as the editor's context menu has it for a moment. The event is not
        // swallowed, as the line editor needs it too.
        if (!m_closingEditor && focus->reason() != Qt::PopupFocusReason)
            CommitEditor();
        break;
    }
    default:
        break;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// ---- Factory

namespace {

// What the grid owns: the widget may also go with its Qt parent, and the grid must then not delete it
// a second time.
class GridWindowHandle : public GridWindow {
public:
    explicit GridWindowHandle(CGridWidget* widget) : m_widget(widget) {}
    // QPointer turns null when the Qt parent has already deleted the widget, and deleting null
    // does nothing.
    ~GridWindowHandle() override { delete m_widget.data(); }

    void MoveWindow(int x, int y, int width, int height) override
    {
        if (m_widget)
            m_widget->MoveWindow(x, y, width, height);
    }
    void Invalidate() override
    {
        if (m_widget)
            m_widget->Invalidate();
    }
    void Print() override
    {
        if (m_widget)
            m_widget->Print();
    }
    void EnsureVisible(int row, int column) override
    {
        if (m_widget)
            m_widget->EnsureVisible(row, column);
    }
    // Null once the widget is gone, so the result must be tested and not kept beyond the widget's
    // life.
    TextMetrics* Metrics() override { return m_widget ? m_widget->Metrics() : nullptr; }
    CGridWidget* Widget() const { return m_widget.data(); }

private:
    QPointer<CGridWidget> m_widget;
};

}   // namespace

// The grid's window may be the handle made by the factory or a CGridWidget directly. The result is
// null when there is no window, when it is of another kind, or when the widget has been destroyed.
CGridWidget* GridWidgetOf(const CGridCtrl& grid)
{
    GridWindow* window = grid.Window();
    if (auto* handle = dynamic_cast<GridWindowHandle*>(window))
        return handle->Widget();
    return dynamic_cast<CGridWidget*>(window);
}

void InstallGridWidgetFactory()
{
    CGridCtrl::SetWindowFactory([](CGridCtrl& grid, void* parent, const GridRect& rect, int id, std::uint32_t style)
                                    -> std::unique_ptr<GridWindow> {
        // The parent arrives as an untyped pointer and must be a QWidget or null; the cast does
        // not check it.
        auto* widget = new CGridWidget(grid, static_cast<QWidget*>(parent));
        widget->setGeometry(rect.left, rect.top, std::max(rect.width(), 0), std::max(rect.height(), 0));
        widget->setProperty("controlId", id);
        widget->setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
        // Replaces the focus policy set in the constructor: without WS_TABSTOP the grid takes the
        // focus from a click but is left out of the Tab order.
        widget->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        // Shown only after frame, size and focus policy are set, so it does not first appear with
        // the defaults.
        if (style & WS_VISIBLE)
            widget->show();
        return std::make_unique<GridWindowHandle>(widget);
    });
}
