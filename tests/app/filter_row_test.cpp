// The filter row through the window: Ctrl+Shift+L and the View menu's item show and hide it, typing into
// a field filters the rows as it goes, the status bar counts the rows shown, a malformed expression is
// said at the field and in the status bar, and an open empties the fields.
#include "app_fixture.h"

#include "gridwidget/grid_filter_row.h"
#include "view/grid_layout.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

namespace {

class FilterRowTest : public AppTest {
protected:
    // Twenty songs: "Blue" in the titles of rows 3, 10 and 17; levels 1 to 20.
    void OpenSongs()
    {
        ASSERT_TRUE(Start());
        std::vector<ChartHeader> records;
        for (int i = 1; i <= 20; ++i) {
            records.push_back(MakeRecord(100 + i, i % 7 == 3 ? "Blue " + std::to_string(i) : "Song " + std::to_string(i)));
            records.back().level[0] = static_cast<std::uint16_t>(i);
        }
        listPath = WriteList("Trakdex.dat", records);
        OpenList(listPath);
        ASSERT_EQ(View().Grid().GetRows(), 21);
        Frame().activateWindow();
        QApplication::setActiveWindow(&Frame());
        Grid()->setFocus();
    }
    QLineEdit* Field(int column) const { return Grid()->FilterRow()->Field(column); }
    std::vector<int> ShownRows() const
    {
        std::vector<int> rows;
        for (int r = 1; r < View().Grid().GetRows(); ++r)
            if (!View().Grid().IsRowHidden(r))
                rows.push_back(r);
        return rows;
    }

    std::string listPath;
};

TEST_F(FilterRowTest, TypingFiltersAsItGoesAndTheStatusBarCountsTheRows)
{
    OpenSongs();
    QAction* item = Frame().Action(cmd::ViewFilterRow);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(Grid()->IsFilterRowVisible());
    EXPECT_FALSE(item->isChecked());
    QTest::keyClick(Grid(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::processEvents();
    ASSERT_TRUE(Grid()->IsFilterRowVisible());
    Frame().UpdateCommandUI();
    EXPECT_TRUE(item->isChecked());
    ASSERT_NE(Field(layout::ColTitle), nullptr);
    EXPECT_TRUE(Field(layout::ColTitle)->hasFocus());   // ready to type

    QLabel* count = Frame().ShownRowsPane();
    EXPECT_FALSE(count->isVisible());
    QTest::keyClicks(Field(layout::ColTitle), QStringLiteral("BLU"));
    EXPECT_EQ(ShownRows(), (std::vector<int> { 3, 10, 17 }));
    EXPECT_TRUE(count->isVisible());
    EXPECT_EQ(count->text(), QStringLiteral("3 / 20 행"));
    QTest::keyClicks(Field(layout::ColLevelE), QStringLiteral(">5"));
    EXPECT_EQ(ShownRows(), (std::vector<int> { 10, 17 }));
    EXPECT_EQ(count->text(), QStringLiteral("2 / 20 행"));

    // A malformed expression: said, and the rows stay as the last good one left them.
    QTest::keyClicks(Field(layout::ColLevelE), QStringLiteral(".."));
    EXPECT_EQ(ShownRows(), (std::vector<int> { 10, 17 }));
    EXPECT_NE(Frame().statusBar()->currentMessage().indexOf(QStringLiteral("Level E")), -1)
        << Frame().statusBar()->currentMessage().toStdString();
    EXPECT_FALSE(Field(layout::ColLevelE)->toolTip().isEmpty());
    QTest::keyClicks(Field(layout::ColLevelE), QStringLiteral("12"));   // ">5..12"? still malformed
    QTest::keyClick(Field(layout::ColLevelE), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Field(layout::ColLevelE), QStringLiteral("5..12"));   // the selection typed over
    EXPECT_EQ(ShownRows(), (std::vector<int> { 10 }));
    EXPECT_TRUE(Field(layout::ColLevelE)->toolTip().isEmpty());

    // The keys in the grid move over the rows shown.
    Grid()->setFocus();
    View().FocusCell(10, layout::ColTitle);
    QTest::keyClick(Grid(), Qt::Key_Down);
    EXPECT_EQ(View().Grid().GetFocusRow(), 10);   // no shown row below it

    // Hidden again, the row keeps the filter and the count; the menu item shows it again.
    QTest::keyClick(Grid(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(Grid()->IsFilterRowVisible());
    EXPECT_EQ(ShownRows(), (std::vector<int> { 10 }));
    EXPECT_TRUE(count->isVisible());
    item->trigger();
    EXPECT_TRUE(Grid()->IsFilterRowVisible());
    EXPECT_EQ(Field(layout::ColTitle)->text(), QStringLiteral("BLU"));

    // An open empties the fields and shows every row.
    OpenList(listPath);
    EXPECT_EQ(ShownRows().size(), 20u);
    EXPECT_TRUE(Field(layout::ColTitle)->text().isEmpty());
    EXPECT_FALSE(count->isVisible());
}

} // namespace
