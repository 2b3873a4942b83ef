// Hidden rows in the window: they take no room, the keys, the scroll bar, the accessible table and the
// printout pass them by; and the filter row: a field over each column under the header rows, following
// the columns' widths and the horizontal scroll, handing its text to the owner.
#include "grid_widget_fixture.h"

#include "gridwidget/grid_filter_row.h"
#include "gridwidget/grid_print.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

namespace {

class HiddenRowsTest : public GridWidgetFixture {
protected:
    void SetUp() override
    {
        GridWidgetFixture::SetUp();
        Shape(41, 14);   // 40 data rows, wider than the window
        grid.AllowEditing(true);
        grid.SetRowSelectMode(true);
        QApplication::setActiveWindow(parent.get());
        widget->setFocus();
    }
    // Shows rows 1, 5, 9, ... (every fourth from the first), hides the others.
    void HideThreeOfFour()
    {
        std::vector<bool> hidden(static_cast<std::size_t>(grid.GetRows()), false);
        for (int r = 1; r < grid.GetRows(); ++r)
            hidden[static_cast<std::size_t>(r)] = (r - 1) % 4 != 0;
        grid.SetHiddenRows(hidden);
        Settle();
    }
};

TEST_F(HiddenRowsTest, TakeNoRoomAndTheKeysAndTheScrollBarPassThemBy)
{
    Shape(401, 14);
    HideThreeOfFour();   // 100 rows shown
    EXPECT_TRUE(widget->CellRect(2, 1).isEmpty());
    EXPECT_FALSE(widget->CellInView(2, 1));
    EXPECT_EQ(widget->CellRect(5, 1).top(), widget->CellRect(1, 1).bottom() + 1);   // next to each other
    int row = -1, column = -1;
    ASSERT_TRUE(widget->CellAt(widget->CellRect(5, 1).center(), row, column));
    EXPECT_EQ(row, 5);

    // Down and Up go from shown row to shown row; Ctrl+End to the last shown one.
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, CellCentre(1, 1));
    QTest::keyClick(widget, Qt::Key_Down);
    EXPECT_EQ(grid.GetFocusRow(), 5);
    QTest::keyClick(widget, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 5, 1, 5, 1 }));
    EXPECT_FALSE(grid.IsCellSelected(6, 1));
    QTest::keyClick(widget, Qt::Key_Up);
    EXPECT_EQ(grid.GetFocusRow(), 5);
    QTest::keyClick(widget, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.GetFocusRow(), 397);

    // The scroll bar counts the rows shown.
    QScrollBar* bar = widget->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 50);
    EXPECT_LT(bar->maximum(), 100);
    widget->ScrollTo(3, 1);   // a hidden row: the next shown one comes first
    EXPECT_EQ(widget->FirstScrolledRow(), 5);
    bar->setValue(1);
    EXPECT_EQ(widget->FirstScrolledRow(), 5);

    grid.ShowAllRows();
    Settle();
    widget->ScrollTo(1, 1);
    EXPECT_EQ(widget->CellRect(2, 1).top(), widget->CellRect(1, 1).bottom() + 1);
    EXPECT_GT(bar->maximum(), 300);
}

TEST_F(HiddenRowsTest, TheAccessibleTableHasTheShownRowsOnly)
{
    HideThreeOfFour();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->rowCount(), 10);
    ASSERT_NE(cells->cellAt(1, 2), nullptr);
    EXPECT_EQ(cells->cellAt(1, 2)->text(QAccessible::Name), QStringLiteral("5,2"));
    EXPECT_EQ(cells->cellAt(9, 0)->text(QAccessible::Name), QStringLiteral("37"));
    EXPECT_EQ(cells->cellAt(10, 0), nullptr);
    EXPECT_EQ(GridAccessibleChildIndex(*widget, 2, 1), -1);
    auto* cell = dynamic_cast<QAccessibleTableCellInterface*>(cells->cellAt(2, 1));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->rowIndex(), 2);
    grid.SelectRows(1, 9);   // rows 1, 5 and 9 of it are shown
    EXPECT_EQ(cells->selectedRows(), (QList<int> { 0, 1, 2 }));

    grid.ShowAllRows();
    Settle();
    EXPECT_EQ(cells->rowCount(), 40);
    EXPECT_EQ(cells->cellAt(1, 2)->text(QAccessible::Name), QStringLiteral("2,2"));
}

TEST_F(HiddenRowsTest, ThePrintoutLeavesThemOutAndHasNoEmptyPage)
{
    Shape(2001, 3);
    GridGeometry geo;
    geo.Rebuild(grid);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString());
    const GridPrintOptions options;
    const int allPages = PlanGridPages(printer, geo, options).PageCount();
    std::vector<bool> hidden(2001, true);
    hidden[1] = hidden[2000] = false;   // the first and the last row
    grid.SetHiddenRows(hidden);
    geo.Rebuild(grid);
    const GridPrintPlan plan = PlanGridPages(printer, geo, options);
    EXPECT_GT(allPages, 1);
    EXPECT_EQ(plan.PageCount(), 1);
}

TEST_F(HiddenRowsTest, TheFilterRowFollowsTheColumnsAndHandsItsTextToTheOwner)
{
    std::vector<std::pair<int, std::string>> edits;
    widget->SetFilterHandler([&](int column, const std::string& utf8) -> CommitResult {
        edits.emplace_back(column, utf8);
        return utf8 == "<" ? CommitResult { CommitVerdict::Refused, "malformed" } : CommitResult { CommitVerdict::Stored };
    });
    const int headerBottom = widget->CellRect(0, 1).bottom();
    ASSERT_FALSE(widget->IsFilterRowVisible());
    EXPECT_EQ(widget->CellRect(1, 1).top(), headerBottom + 1);

    widget->SetFilterRowVisible(true);
    Settle();
    CGridFilterRow* row = widget->FilterRow();
    ASSERT_TRUE(row->isVisible());
    ASSERT_EQ(row->FieldCount(), 14);
    EXPECT_EQ(row->geometry().top(), headerBottom + 1);
    EXPECT_EQ(widget->CellRect(1, 1).top(), row->geometry().bottom() + 1);   // the rows below it
    for (int c : { 0, 1, 5 }) {
        const QRect field(row->Field(c)->mapTo(widget->viewport(), QPoint(0, 0)), row->Field(c)->size());
        EXPECT_EQ(field.left(), widget->CellRect(0, c).left()) << c;
        EXPECT_EQ(field.width(), widget->CellRect(0, c).width()) << c;
    }
    // A click below the header and above the rows lands on the filter row, not on a cell.
    int cellRow = -1, cellColumn = -1;
    EXPECT_FALSE(widget->CellAt(QPoint(widget->CellRect(0, 3).center().x(), row->geometry().center().y()), cellRow, cellColumn)
                 && cellRow >= 0);

    // Widths and the horizontal scroll move the fields with their columns.
    grid.SetUserColumnPixels(3, 100);
    widget->ScrollTo(1, 4);
    Settle();
    EXPECT_FALSE(row->Field(2)->isVisible());   // scrolled out under the fixed column
    const QRect moved(row->Field(5)->mapTo(widget->viewport(), QPoint(0, 0)), row->Field(5)->size());
    EXPECT_EQ(moved.left(), widget->CellRect(0, 5).left());
    EXPECT_EQ(row->Field(0)->mapTo(widget->viewport(), QPoint(0, 0)).x(), 0);   // the fixed column stays

    // Typing hands each change to the owner; a refusal shows at the field.
    QTest::keyClicks(row->Field(5), QStringLiteral("<"));
    EXPECT_EQ(edits, (std::vector<std::pair<int, std::string>> { { 5, "<" } }));
    EXPECT_EQ(row->Field(5)->toolTip(), QStringLiteral("malformed"));
    QTest::keyClicks(row->Field(5), QStringLiteral("4"));
    EXPECT_EQ(edits.back(), (std::pair<int, std::string> { 5, "<4" }));
    EXPECT_TRUE(row->Field(5)->toolTip().isEmpty());

    // The owner's texts: fields follow them (an open clears them all).
    widget->SetFilterTexts([](int column) { return column == 7 ? std::string("abc") : std::string(); });
    EXPECT_EQ(row->Field(7)->text(), QStringLiteral("abc"));
    EXPECT_TRUE(row->Field(5)->text().isEmpty());
    EXPECT_EQ(edits.size(), 2u);   // setting them is no edit

    widget->SetFilterRowVisible(false);
    Settle();
    EXPECT_FALSE(row->isVisible());
    EXPECT_EQ(widget->CellRect(1, 4).top(), headerBottom + 1);
}

} // namespace
