// The grid as assistive technologies see it: Qt's table interface over the grid's cells, and the focus
// and selection events that keys and clicks send through the widget's own event path.
#include "grid_widget_fixture.h"

#include "accessibility_recorder.h"
#include "gridwidget/grid_accessible.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

namespace {

class GridAccessibleTest : public GridWidgetFixture {
protected:
    void SetUp() override
    {
        GridWidgetFixture::SetUp();
        Shape(8, 5);   // header row H0..H4, row-number column, cells "r,c"
        const int grouped[] = { 3, 4 };
        grid.AddColumnGroup(grouped, 2, "Level");
        grid.AllowEditing(true);
        grid.SetRowSelectMode(true);
        QApplication::setActiveWindow(parent.get());
        widget->setFocus();
        Settle();
        ASSERT_TRUE(QAccessible::isActive());
        table = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table->tableInterface(), nullptr);
    }

    QAccessibleTableInterface* Table() const { return table->tableInterface(); }
    // The name of a cell of the table (rows below the header, counted from 0).
    QString CellName(int row, int column) const
    {
        QAccessibleInterface* cell = Table()->cellAt(row, column);
        return cell ? cell->text(QAccessible::Name) : QStringLiteral("<none>");
    }
    // The cells that focus events named (Qt tells of the widget itself getting the focus as well).
    std::vector<int> FocusEventChildren() const
    {
        std::vector<int> children;
        for (const RecordedAccessibleEvent& event : recorder.Of(QAccessible::Focus))
            if (event.object == widget && event.child >= 0)
                children.push_back(event.child);
        return children;
    }

    AccessibilityRecorder recorder;
    QAccessibleInterface* table = nullptr;
};

TEST_F(GridAccessibleTest, TheGridIsATableOfItsRowsWithTheHeaderRowAsColumnHeaders)
{
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(Table()->rowCount(), 7);      // the header row is not a row of the table
    EXPECT_EQ(Table()->columnCount(), 5);   // the fixed column is: it shows the row numbers
    EXPECT_EQ(table->childCount(), 8 * 5);

    // A header says what the user reads above the column: the group's band, then the title.
    EXPECT_EQ(Table()->columnDescription(1), QStringLiteral("H1"));
    EXPECT_EQ(Table()->columnDescription(3), QStringLiteral("Level H3"));
    EXPECT_EQ(Table()->rowDescription(2), QStringLiteral("3"));
    EXPECT_EQ(CellName(2, 4), QStringLiteral("3,4"));
    EXPECT_EQ(CellName(0, 0), QStringLiteral("1"));
    EXPECT_EQ(Table()->cellAt(7, 0), nullptr);
    EXPECT_EQ(Table()->cellAt(0, 5), nullptr);

    QAccessibleInterface* cell = Table()->cellAt(2, 4);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->parent(), table);
    EXPECT_EQ(Table()->cellAt(2, 4), cell);   // one interface per cell
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->rowIndex(), 2);
    EXPECT_EQ(place->columnIndex(), 4);
    ASSERT_EQ(place->columnHeaderCells().size(), 1);
    EXPECT_EQ(place->columnHeaderCells()[0]->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(place->columnHeaderCells()[0]->text(QAccessible::Name), QStringLiteral("Level H4"));
    ASSERT_EQ(place->rowHeaderCells().size(), 1);
    EXPECT_EQ(place->rowHeaderCells()[0]->text(QAccessible::Name), QStringLiteral("3"));

    // Children run over the grid's cells, the header row first; a point finds its cell.
    const int index = table->indexOfChild(cell);
    EXPECT_EQ(index, GridAccessibleChildIndex(*widget, 3, 4));
    EXPECT_EQ(table->child(index), cell);
    EXPECT_EQ(table->child(2)->role(), QAccessible::ColumnHeader);
    const QPoint centre = widget->viewport()->mapToGlobal(CellCentre(3, 4));
    EXPECT_EQ(table->childAt(centre.x(), centre.y()), cell);
    EXPECT_TRUE(cell->rect().contains(centre));
    EXPECT_FALSE(cell->state().offscreen);
    EXPECT_TRUE(cell->state().readOnly == false);
    EXPECT_TRUE(Table()->cellAt(2, 0)->state().readOnly);
}

TEST_F(GridAccessibleTest, CellTextsAreDecodedFromTheCodePage)
{
    ASSERT_TRUE(widget->OpenEditor(2, 2, QString::fromUtf8("봄날의 노래")));
    ASSERT_TRUE(widget->CommitEditor());
    ASSERT_EQ(grid.GetCellText(2, 2), Cp("봄날의 노래"));
    EXPECT_EQ(CellName(1, 2), QString::fromUtf8("봄날의 노래"));
}

TEST_F(GridAccessibleTest, KeysMoveTheFocusedCellAndTellIt)
{
    grid.MoveFocus(2, 1, false);
    ASSERT_TRUE(widget->hasFocus());
    recorder.events.clear();

    QTest::keyClick(widget, Qt::Key_Down);
    QTest::keyClick(widget, Qt::Key_Right);

    QAccessibleInterface* focused = table->focusChild();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused, Table()->cellAt(2, 2));
    EXPECT_EQ(focused->text(QAccessible::Name), QStringLiteral("3,2"));
    EXPECT_TRUE(focused->state().focused);
    EXPECT_TRUE(focused->state().selected);
    EXPECT_FALSE(Table()->cellAt(1, 1)->state().focused);

    const std::vector<int> expected = { GridAccessibleChildIndex(*widget, 3, 1), GridAccessibleChildIndex(*widget, 3, 2) };
    EXPECT_EQ(FocusEventChildren(), expected);
    const std::vector<RecordedAccessibleEvent> focusEvents = recorder.Of(QAccessible::Focus);
    ASSERT_FALSE(focusEvents.empty());
    EXPECT_EQ(focusEvents.back().name, QStringLiteral("3,2"));   // the name as the event went out
    // Each key selected the cell it moved to, and said so.
    EXPECT_EQ(recorder.Of(QAccessible::SelectionWithin).size(), 2u);
}

TEST_F(GridAccessibleTest, SelectionIsReadAndToldAsTheRowsChange)
{
    grid.MoveFocus(2, 0, false);   // on the row numbers, Shift with the keys selects whole rows
    recorder.events.clear();
    QTest::keyClick(widget, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(widget, Qt::Key_Down, Qt::ShiftModifier);

    EXPECT_EQ(Table()->selectedRows(), QList<int>({ 1, 2, 3 }));
    EXPECT_EQ(Table()->selectedRowCount(), 3);
    EXPECT_EQ(Table()->selectedCellCount(), 15);
    EXPECT_EQ(Table()->selectedCells().size(), 15);
    EXPECT_TRUE(Table()->isRowSelected(3));
    EXPECT_FALSE(Table()->isRowSelected(4));
    EXPECT_TRUE(Table()->cellAt(3, 4)->tableCellInterface()->isSelected());
    EXPECT_FALSE(Table()->isColumnSelected(1));
    EXPECT_EQ(recorder.Of(QAccessible::SelectionWithin).size(), 2u);

    // An assistive technology may select and unselect rows; the grid shows it.
    EXPECT_TRUE(Table()->selectRow(5));
    EXPECT_TRUE(grid.IsRowSelected(6));
    EXPECT_TRUE(Table()->unselectRow(2));
    EXPECT_FALSE(grid.IsRowSelected(3));
    EXPECT_FALSE(Table()->selectRow(7));
    EXPECT_EQ(recorder.Of(QAccessible::SelectionWithin).size(), 4u);

    // A block of cells: its cells are selected, and a block down every row selects its columns.
    recorder.events.clear();
    grid.SelectBlock(2, 2, 3, 3);
    EXPECT_EQ(recorder.Of(QAccessible::SelectionWithin).size(), 1u);
    EXPECT_TRUE(Table()->selectedRows().isEmpty());
    EXPECT_EQ(Table()->selectedCellCount(), 4);
    EXPECT_EQ(Table()->selectedCells().size(), 4);
    EXPECT_TRUE(Table()->cellAt(1, 2)->state().selected);
    EXPECT_TRUE(Table()->cellAt(2, 3)->tableCellInterface()->isSelected());
    EXPECT_FALSE(Table()->cellAt(1, 1)->state().selected);
    EXPECT_FALSE(Table()->cellAt(1, 4)->state().selected);
    EXPECT_TRUE(Table()->selectedColumns().isEmpty());
    EXPECT_TRUE(Table()->selectColumn(2));
    EXPECT_EQ(Table()->selectedColumns(), QList<int>({ 2 }));
    EXPECT_EQ(Table()->selectedCellCount(), 7);
    EXPECT_FALSE(Table()->selectColumn(0));   // the row numbers are not data
    EXPECT_GE(recorder.Of(QAccessible::SelectionWithin).size(), 2u);

    // Every row selected: every column is too.
    for (int row = 0; row < Table()->rowCount(); ++row)
        Table()->selectRow(row);
    EXPECT_TRUE(Table()->isColumnSelected(1));
    EXPECT_EQ(Table()->selectedColumnCount(), 5);
}

TEST_F(GridAccessibleTest, TheFocusIsToldOnlyWhileTheGridHasTheKeyboardFocus)
{
    auto* other = new QLineEdit(parent.get());
    other->show();
    other->setFocus();
    recorder.events.clear();

    // A search that lands on a cell while another field keeps the keyboard focus.
    grid.MoveFocus(4, 2, false);
    EXPECT_TRUE(FocusEventChildren().empty());
    EXPECT_EQ(recorder.Of(QAccessible::SelectionWithin).size(), 1u);
    EXPECT_FALSE(Table()->cellAt(3, 2)->state().focused);

    widget->setFocus();
    EXPECT_EQ(FocusEventChildren(), std::vector<int>({ GridAccessibleChildIndex(*widget, 4, 2) }));
    EXPECT_TRUE(Table()->cellAt(3, 2)->state().focused);
}

TEST_F(GridAccessibleTest, TheOpenEditorHasTheFocusAndClosingItReturnsToTheCell)
{
    grid.MoveFocus(3, 3, false);
    QTest::keyClick(widget, Qt::Key_F2);
    ASSERT_TRUE(widget->IsEditing());
    QAccessibleInterface* focused = table->focusChild();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->object(), widget->Editor());
    EXPECT_EQ(focused->role(), QAccessible::EditableText);

    recorder.events.clear();
    QTest::keyClick(widget->Editor(), Qt::Key_Escape);
    EXPECT_FALSE(widget->IsEditing());
    EXPECT_EQ(FocusEventChildren(), std::vector<int>({ GridAccessibleChildIndex(*widget, 3, 3) }));
    EXPECT_EQ(table->focusChild(), Table()->cellAt(2, 3));
}

TEST_F(GridAccessibleTest, ANewShapeResetsTheTable)
{
    EXPECT_EQ(CellName(6, 1), QStringLiteral("7,1"));
    recorder.events.clear();
    grid.SetRows(4);
    EXPECT_EQ(recorder.Of(QAccessible::TableModelChanged).size(), 1u);
    EXPECT_EQ(Table()->rowCount(), 3);
    EXPECT_EQ(Table()->cellAt(6, 1), nullptr);
    EXPECT_EQ(CellName(2, 1), QStringLiteral("3,1"));

    // Scrolled out of sight, a cell says so.
    grid.SetRows(200);
    Settle();
    widget->ScrollTo(100, 1);
    EXPECT_TRUE(Table()->cellAt(0, 1)->state().offscreen);
    EXPECT_FALSE(Table()->cellAt(99, 1)->state().offscreen);   // grid row 100, the first in sight
    EXPECT_FALSE(table->child(1)->state().offscreen);   // the header row stays
}

} // namespace
