/*
 * Presents the grid widget to assistive technology as a Qt accessible table. The factory makes one
 * table object for a grid widget, and the table makes cell objects on demand, registers them with
 * QAccessible and keeps their ids until the grid changes shape. Two row numberings meet here: grid
 * rows, which count fixed and hidden rows, and table rows, which count the shown rows below the
 * fixed ones from 0; child indexes run over all displayed rows, fixed ones included. In the other
 * direction, GridAccessibleNotes compares the grid with what it last reported and sends events for
 * the differences.
 */
#include "gridwidget/grid_accessible.h"

#include "grid/grid_ctrl.h"
#include "gridwidget/grid_painter.h"
#include "gridwidget/grid_widget.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

namespace {

// What the fixed rows show over a column: the title of its group (the band above the header), then the
// header cells' texts.
QString ColumnHeaderText(const CGridCtrl& grid, int column)
{
    QStringList parts;
    std::string group;
    int first = 0, last = 0;
    if (grid.GetFixedRows() > 0 && grid.FindColumnGroup(column, group, first, last))
        parts << DecodeCellText(group).trimmed();
    for (int row = 0; row < grid.GetFixedRows(); ++row)
        parts << DecodeCellText(grid.CellText(row, column)).trimmed();
    // Texts that are empty after trimming are dropped, so that the join leaves no doubled spaces.
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

// What the columns that head the rows show beside a row.
QString RowHeaderText(const CGridCtrl& grid, int row)
{
    QStringList parts;
    for (int column = 0; column < grid.GetFirstDataColumn(); ++column)
        parts << DecodeCellText(grid.CellText(row, column)).trimmed();
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

// The selected block of cells, when the selection is one (and not whole rows).
std::optional<CellBlock> SelectedCellBlock(const CGridCtrl& grid)
{
    // SelectedBlock also turns a single range of whole rows into a block. Without this test
    // selectedCellCount and selectedCells would take the cells of such rows twice, once as rows
    // and once as a block.
    return grid.SelectedRowRanges().empty() ? grid.SelectedBlock() : std::nullopt;
}

// Whole selected rows of the table (rows below the fixed ones that are shown).
int SelectedTableRowCount(const CGridCtrl& grid)
{
    const std::vector<int> rows = grid.SelectedRows();   // the shown ones
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](int r) { return r >= grid.GetFixedRows(); }));
}

// The shown rows of a block.
int ShownRowsOf(const CGridCtrl& grid, const CellBlock& block)
{
    int count = 0;
    // The block's height includes hidden rows, so the loop steps from one shown row to the next
    // instead of using block.rows as the count.
    for (int r = grid.NextShownRow(block.row); r < block.row + block.rows; r = grid.NextShownRow(r + 1))
        ++count;
    return count;
}

class GridAccessibleTable;

// One cell of the grid, fixed ones included, at a position of the grid: after a sort it is the cell
// that now lies there.
class GridAccessibleCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridAccessibleCell(CGridWidget* widget, int row, int column) : m_widget(widget), m_row(row), m_column(column) {}

    // A cell object can outlive its place, as when the grid shrinks, and the guarded pointer turns
    // null when the widget goes. Methods that read the grid at this position check one or the
    // other first.
    bool isValid() const override
    {
        return m_widget && m_row < m_widget->Grid().GetRows() && m_column < m_widget->Grid().GetColumns();
    }
    // A cell has no QObject behind it, so QAccessible knows it only by the id it gets on
    // registration in GridAccessibleTable::Cell.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_widget ? m_widget->window()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override
    {
        return m_widget ? QAccessible::queryAccessibleInterface(m_widget.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !isValid())
            return {};
        const CGridCtrl& grid = m_widget->Grid();
        // Header cells of one column share one name, the group title and the texts of all fixed
        // rows, whichever fixed row the cell lies in.
        if (IsHeader())
            return ColumnHeaderText(grid, m_column);
        return DecodeCellText(grid.CellText(m_row, m_column));
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect cell = m_widget->CellRect(m_row, m_column);
        // CellRect works in viewport coordinates, while QAccessible expects a rectangle on the
        // screen.
        return QRect(m_widget->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::Role role() const override { return IsHeader() ? QAccessible::ColumnHeader : QAccessible::Cell; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const CGridCtrl& grid = m_widget->Grid();
        state.invisible = !m_widget->isVisible();
        state.offscreen = !m_widget->CellInView(m_row, m_column);
        state.readOnly = !grid.CanEditCell(m_row, m_column);
        // Header cells stop here: they report neither focus nor selection.
        if (IsHeader())
            return state;
        state.focusable = true;
        // The grid keeps its focus cell while another widget has the keyboard, so both have to
        // agree before the cell counts as focused.
        state.focused = m_widget->hasFocus() && grid.GetFocusRow() == m_row && grid.GetFocusColumn() == m_column;
        state.selectable = grid.IsRowSelectMode();
        state.selected = grid.IsCellSelected(m_row, m_column);
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Header cells do not offer the table cell interface, because its row index counts from
        // below the fixed rows. The cast is needed for the address: with two base classes, the
        // interface is a different part of the object than `this`, and a void pointer cannot
        // adjust itself.
        if (type == QAccessible::TableCellInterface && !IsHeader())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return isValid() && m_widget->Grid().IsCellSelected(m_row, m_column); }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override { return m_column; }
    // From grid row to table row: with one fixed row and rows 2 and 3 hidden, grid row 5 is
    // displayed as row 3 and has index 2.
    int rowIndex() const override { return m_widget ? m_widget->Geometry().DisplayRowOf(m_row) - m_widget->Grid().GetFixedRows() : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    const CGridWidget* Widget() const { return m_widget.data(); }
    int Row() const { return m_row; }
    int Column() const { return m_column; }

private:
    // Covers fixed rows only; a cell in a row-header column is an ordinary cell to this class.
    bool IsHeader() const { return m_widget && m_row < m_widget->Grid().GetFixedRows(); }
    GridAccessibleTable* Table() const;

    QPointer<CGridWidget> m_widget;
    int m_row;
    int m_column;
};

class GridAccessibleTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessibleTable(CGridWidget* widget) : QAccessibleWidget(widget, QAccessible::Table) {}
    // The cells are registered with QAccessible and would stay there after the table is gone.
    ~GridAccessibleTable() override { DropCells(); }

    // The cell at a position of the grid (fixed rows and columns counted), made once and kept until the
    // grid changes shape; null out of range.
    QAccessibleInterface* Cell(int row, int column) const
    {
        // Has to come before the lookup: after a change of shape the same child index can mean
        // another cell.
        DropCellsIfReshaped();
        const CGridCtrl& grid = Grid();
        if (row < 0 || column < 0 || row >= grid.GetRows() || column >= grid.GetColumns() || grid.IsRowHidden(row))
            return nullptr;
        const int index = GridAccessibleChildIndex(*Widget(), row, column);
        // The kept id may no longer lead to an interface, in which case a new cell is made and
        // takes over the entry.
        if (auto found = m_cells.find(index); found != m_cells.end())
            if (QAccessibleInterface* cell = QAccessible::accessibleInterface(found->second))
                return cell;
        auto* cell = new GridAccessibleCell(Widget(), row, column);
        // Registration hands the cell to QAccessible, so it is freed through its id in DropCells
        // and must not be deleted directly.
        m_cells[index] = QAccessible::registerAccessibleInterface(cell);
        return cell;
    }

    // QAccessibleInterface
    int childCount() const override
    {
        // Multiplied in 64 bits and then capped: 3,000,000 rows of 1,000 columns are 3,000,000,000
        // cells, more than an int holds.
        const std::int64_t cells = std::int64_t(Geometry().DisplayRows()) * Grid().GetColumns();
        return static_cast<int>(std::min<std::int64_t>(cells, INT_MAX));
    }
    QAccessibleInterface* child(int index) const override
    {
        const int columns = Grid().GetColumns();
        if (index < 0 || columns <= 0)
            return nullptr;
        // The reverse of GridAccessibleChildIndex: with 5 columns, child 17 is display row 3,
        // column 2. The test above also keeps a grid without columns from dividing by zero.
        return Cell(Geometry().RowAtDisplay(index / columns), index % columns);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Anything that is not a cell of this very widget, null included, has no index here.
        auto* cell = dynamic_cast<const GridAccessibleCell*>(child);
        if (!cell || cell->Widget() != Widget() || !cell->isValid())
            return -1;
        return GridAccessibleChildIndex(*Widget(), cell->Row(), cell->Column());
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        int row = -1, column = -1;
        if (!Widget()->CellAt(Widget()->viewport()->mapFromGlobal(QPoint(x, y)), row, column))
            return nullptr;
        return Cell(row, column);
    }
    QAccessibleInterface* focusChild() const override
    {
        // Typing into a cell happens in the cell's editor.
        if (Widget()->IsEditing() && Widget()->Editor()->hasFocus())
            return QAccessible::queryAccessibleInterface(Widget()->Editor());
        // Without a focus cell both indexes are -1, and Cell answers null.
        return Cell(Grid().GetFocusRow(), Grid().GetFocusColumn());
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiSelectable = state.extSelectable = Grid().IsRowSelectMode() && !Grid().IsSingleRowSelect();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // A negative row has to be refused before the conversion: with one fixed row, -1 would
        // become display row 0, which is a header.
        return row < 0 ? nullptr : Cell(TableRow(row), column);
    }
    int selectedCellCount() const override
    {
        const std::optional<CellBlock> block = SelectedCellBlock(Grid());
        // At most one of the two terms counts, since SelectedCellBlock gives nothing while whole
        // rows are selected. A whole row counts with all its columns, row headers included.
        return SelectedTableRowCount(Grid()) * columnCount() + (block ? ShownRowsOf(Grid(), *block) * block->columns : 0);
    }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        // selectedRows gives table rows, which go through cellAt; the block below is in grid rows
        // and goes to Cell directly.
        for (int row : selectedRows())
            for (int column = 0; column < columnCount(); ++column)
                cells << cellAt(row, column);
        if (const std::optional<CellBlock> block = SelectedCellBlock(Grid()))
            for (int row = Grid().NextShownRow(block->row); row < block->row + block->rows; row = Grid().NextShownRow(row + 1))
                for (int column = block->column; column < block->column + block->columns; ++column)
                    cells << Cell(row, column);
        return cells;
    }
    QString columnDescription(int column) const override
    {
        return column >= 0 && column < columnCount() ? ColumnHeaderText(Grid(), column) : QString();
    }
    QString rowDescription(int row) const override
    {
        return row >= 0 && row < rowCount() ? RowHeaderText(Grid(), TableRow(row)) : QString();
    }
    int columnCount() const override { return Grid().GetColumns(); }
    int rowCount() const override { return std::max(0, Geometry().DisplayRows() - Grid().GetFixedRows()); }
    int selectedRowCount() const override { return SelectedTableRowCount(Grid()); }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        const int fixed = Grid().GetFixedRows();
        for (int row : Grid().SelectedRows())
            if (row >= fixed)
                rows << Geometry().DisplayRowOf(row) - fixed;
        return rows;
    }
    bool isRowSelected(int row) const override
    {
        return row >= 0 && row < rowCount() && Grid().IsRowSelected(TableRow(row));
    }
    // A column counts as selected when every row is, or when a block runs down all its rows.
    int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
    // Hidden rows do not matter: a block that SelectColumn made over 10 data rows, 3 of them
    // hidden, has 7 shown rows, which equals rowCount, so its column is selected.
    QList<int> selectedColumns() const override
    {
        QList<int> columns;
        if (AllRowsSelected()) {
            for (int column = 0; column < columnCount(); ++column)
                columns << column;
        } else if (const std::optional<CellBlock> block = SelectedCellBlock(Grid()); block && ShownRowsOf(Grid(), *block) == rowCount()) {
            for (int column = block->column; column < block->column + block->columns; ++column)
                columns << column;
        }
        return columns;
    }
    bool isColumnSelected(int column) const override { return selectedColumns().contains(column); }
    bool selectRow(int row) override
    {
        if (row < 0 || row >= rowCount() || !Grid().IsRowSelectMode())
            return false;
        const int gridRow = TableRow(row);
        // Adds to the rows already selected, except in single-row mode, where AddRowsToSelection
        // replaces them. A selected block is dropped either way.
        Grid().AddRowsToSelection(gridRow, gridRow);
        return true;
    }
    bool unselectRow(int row) override
    {
        if (row < 0 || row >= rowCount())
            return false;
        Grid().DeselectRow(TableRow(row));
        return true;
    }
    bool selectColumn(int column) override
    {
        // The same limits as in CGridCtrl::SelectColumn, which ignores a bad column without a
        // word; testing here lets the caller learn of the refusal.
        if (column < Grid().GetFirstDataColumn() || column >= columnCount())
            return false;
        Grid().SelectColumn(column);
        return true;
    }
    bool unselectColumn(int) override { return false; }
    // The ModelReset that GridAccessibleNotes::Update sends arrives here by way of
    // QAccessible::updateAccessibility.
    void modelChange(QAccessibleTableModelChangeEvent*) override { DropCells(); }

private:
    // The cast holds because GridAccessibleFactory makes this table for a CGridWidget only.
    CGridWidget* Widget() const { return static_cast<CGridWidget*>(widget()); }
    CGridCtrl& Grid() const { return Widget()->Grid(); }
    const GridGeometry& Geometry() const { return Widget()->Geometry(); }
    // The grid row of a row of the table (rows shown below the fixed ones, from 0).
    int TableRow(int row) const { return Geometry().RowAtDisplay(row + Grid().GetFixedRows()); }
    // An empty table is excluded, since 0 selected rows of 0 would otherwise make every column
    // count as selected.
    bool AllRowsSelected() const { return rowCount() > 0 && selectedRowCount() == rowCount(); }

    // Compares size and shown-rows revision with those the cells were made for. A sort without
    // hidden rows changes neither, so the cells stay and stand for whatever now lies at their
    // positions.
    void DropCellsIfReshaped() const
    {
        const std::tuple<int, int, std::uint64_t> shape { Grid().GetRows(), Grid().GetColumns(), Grid().ShownRowsRevision() };
        if (shape != m_cellShape) {
            DropCells();
            m_cellShape = shape;
        }
    }
    void DropCells() const
    {
        for (const auto& [index, id] : m_cells)
            QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

    // The cells handed out so far, by child index; they belong to QAccessible's registry.
    mutable std::unordered_map<int, QAccessible::Id> m_cells;
    // No grid has -1 rows, so the first call always takes over the real shape.
    mutable std::tuple<int, int, std::uint64_t> m_cellShape { -1, -1, 0 };
};

// Null when the widget is gone or its interface is of another type, so callers test the result.
// Defined down here because the cast needs the complete table class.
GridAccessibleTable* GridAccessibleCell::Table() const
{
    return dynamic_cast<GridAccessibleTable*>(parent());
}

// One cell for each fixed row, taken from the table so that repeated questions get the same
// objects.
QList<QAccessibleInterface*> GridAccessibleCell::columnHeaderCells() const
{
    QList<QAccessibleInterface*> cells;
    if (GridAccessibleTable* table = Table())
        for (int row = 0; row < m_widget->Grid().GetFixedRows(); ++row)
            cells << table->Cell(row, m_column);
    return cells;
}

QList<QAccessibleInterface*> GridAccessibleCell::rowHeaderCells() const
{
    QList<QAccessibleInterface*> cells;
    if (GridAccessibleTable* table = Table())
        for (int column = 0; column < m_widget->Grid().GetFirstDataColumn(); ++column)
            cells << table->Cell(m_row, column);
    return cells;
}

// Decides by the object's type and not by the class name it is given. Null leaves other objects to
// the remaining factories.
QAccessibleInterface* GridAccessibleFactory(const QString&, QObject* object)
{
    if (auto* widget = qobject_cast<CGridWidget*>(object))
        return new GridAccessibleTable(widget);
    return nullptr;
}

// Without a child index the event concerns the grid widget itself. That also happens when
// GridAccessibleChildIndex answers -1, as for a cell in a hidden row.
void Announce(CGridWidget& widget, QAccessible::Event type, int child = -1)
{
    QAccessibleEvent event(&widget, type);
    if (child >= 0)
        event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

} // namespace

// Call it before anything asks for the accessible interface of a grid widget, because QAccessible
// keeps the interface it first made for an object. The static variable makes repeated calls
// install the factory once.
void InstallGridAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(GridAccessibleFactory);
        return true;
    }();
    (void)installed;
}

// Numbers the cells row by row over the displayed rows: display row 3, column 2 of 5 columns is 3
// * 5 + 2 = 17. A hidden row, or an index that does not fit an int, gives -1. The table's cell
// store and the focus events both use this number, so it has to match GridAccessibleTable::child.
int GridAccessibleChildIndex(const CGridWidget& widget, int row, int column)
{
    if (widget.Grid().IsRowHidden(row))
        return -1;
    const std::int64_t index = std::int64_t(widget.Geometry().DisplayRowOf(row)) * widget.Grid().GetColumns() + column;
    return index < 0 || index > INT_MAX ? -1 : static_cast<int>(index);
}

// Meant to be called after changes of any kind: it sends only what differs from the last call.
// Shape comes first, so that the table has dropped its old cells before a focus event names a
// child by its new index.
void GridAccessibleNotes::Update(CGridWidget& widget)
{
    const CGridCtrl& grid = widget.Grid();
    const Shape shape { grid.GetRows(), grid.GetColumns(), grid.GetFixedRows(), grid.GetFixedColumns(), grid.ShownRowsRevision() };
    if (!(shape == m_shape)) {
        m_shape = shape;
        QAccessibleTableModelChangeEvent reset(&widget, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&reset);
    }
    if (grid.GetFocusRow() != m_focusRow || grid.GetFocusColumn() != m_focusColumn) {
        // Remembered even without the keyboard focus, so a later Update does not announce this
        // cell; that takes a call of FocusIn.
        m_focusRow = grid.GetFocusRow();
        m_focusColumn = grid.GetFocusColumn();
        // As everywhere, only what has the keyboard focus says so: a cell that a search found while the
        // find bar keeps the focus is not announced as focused.
        if (widget.hasFocus())
            FocusIn(widget);
    }
    // Both are compared because a selection can change from rows to a block. One event stands for
    // the whole change, however many cells it touches.
    if (grid.SelectedRowRanges() != m_selectedRows || SelectedCellBlock(grid) != m_selectedBlock) {
        m_selectedRows = grid.SelectedRowRanges();
        m_selectedBlock = SelectedCellBlock(grid);
        Announce(widget, QAccessible::SelectionWithin);
    }
}

// Says nothing when the grid has no focus cell.
void GridAccessibleNotes::FocusIn(CGridWidget& widget)
{
    const CGridCtrl& grid = widget.Grid();
    if (grid.GetFocusRow() >= 0 && grid.GetFocusColumn() >= 0)
        Announce(widget, QAccessible::Focus, GridAccessibleChildIndex(widget, grid.GetFocusRow(), grid.GetFocusColumn()));
}
