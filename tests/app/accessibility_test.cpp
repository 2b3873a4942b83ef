// The window as assistive technologies and keyboard users meet it: what the toolbar's image buttons, the
// find bar and the list dialog are called when read aloud, the order Tab visits them in, and the grid of
// a real list read as a table.
#include "app_fixture.h"

#include "accessibility_recorder.h"
#include "app/command_set.h"
#include "app/find_bar.h"
#include "app/list_dialog.h"
#include "app/qt_shell.h"
#include "framework/commands.h"
#include "modal_dialog.h"
#include "view/grid_layout.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

using AccessibilityTest = AppTest;

// Returns the name a screen reader would get. Without an interface it returns a marker text
// instead of following a null pointer, so the failed comparison tells the reason.
QString NameOf(QObject* object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

QString DescriptionOf(QObject* object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Description) : QStringLiteral("<no interface>");
}

// Tab (or Shift+Tab) from the focused widget; the widget that has the focus after it.
QWidget* TabFrom(QWidget* from, bool back = false)
{
    // Qt reports Shift+Tab as Key_Backtab with Shift held, so both the key and the modifier change
    // for the way back.
    QTest::keyClick(from, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    // Lets pending events run first, so the focus read next is the settled one.
    QCoreApplication::processEvents();
    return QApplication::focusWidget();
}

TEST_F(AccessibilityTest, ToolbarButtonsAreReadByTheirTipsAndPrompts)
{
    ASSERT_TRUE(Start());
    int buttons = 0;
    for (int id : appres::ToolbarButtons()) {
        // A zero in the button list is a separator, which has no command to look up.
        if (!id)
            continue;
        QWidget* button = Frame().ToolBar()->widgetForAction(Frame().Action(id));
        ASSERT_NE(button, nullptr) << id;
        // Checked before the name, since an empty tip and an empty name would compare as equal.
        EXPECT_FALSE(appres::ToolTipFor(id).isEmpty()) << id;
        EXPECT_EQ(NameOf(button), appres::ToolTipFor(id)) << id;
        EXPECT_EQ(DescriptionOf(button), appres::StatusTextFor(id)) << id;
        ++buttons;
    }
    // Shows that the loop really looked at the buttons: an empty list would pass every check
    // inside it.
    EXPECT_EQ(buttons, 8);
    QWidget* save = Frame().ToolBar()->widgetForAction(Frame().Action(cmd::FileSave));
    // The loop compares names with the command set's own tips; one literal text pins what such a
    // tip actually says.
    EXPECT_EQ(NameOf(save), QString::fromUtf8("Trakdex.dat 파일 저장"));
}

TEST_F(AccessibilityTest, TheFindBarIsNamedAndTabVisitsItInOrder)
{
    ASSERT_TRUE(Start());
    // QApplication::focusWidget() reports a widget only in the active window, so the frame is
    // activated before any focus check.
    QApplication::setActiveWindow(&Frame());
    Frame().RunCommand(cmd::EditFind);
    CFindBar* bar = Frame().FindBar();
    ASSERT_TRUE(bar->Field()->hasFocus());

    auto* close = bar->findChild<QToolButton*>(QStringLiteral("closeFindBar"));
    ASSERT_NE(close, nullptr);
    // The button shows only a cross, which says nothing when read aloud, so its accessible name
    // has to differ from its text.
    ASSERT_EQ(close->text(), QString::fromUtf8("×"));
    EXPECT_EQ(NameOf(bar->Field()), QString::fromUtf8("查找"));
    EXPECT_EQ(NameOf(bar->NextButton()), QString::fromUtf8("下一个"));
    EXPECT_EQ(NameOf(bar->PreviousButton()), QString::fromUtf8("上一个"));
    EXPECT_EQ(NameOf(close), QString::fromUtf8("关闭"));
    EXPECT_EQ(DescriptionOf(bar->NextButton()), appres::StatusTextFor(cmd::FindNext));


    // Field, next, previous, the options, close, then back round to the grid; Shift+Tab goes back the
    // same way. With replacing, the replacement row follows.
    auto visits = [&](const std::vector<QWidget*>& order) {
        // Each Tab is sent to the stop before the expected one, then the walk is repeated
        // backwards from the last stop. Eight stops make seven presses each way. The order must
        // hold at least one stop, as size() - 1 is unsigned.
        for (std::size_t i = 1; i < order.size(); ++i)
            EXPECT_EQ(TabFrom(order[i - 1]), order[i]) << "Tab from stop " << i - 1;
        for (std::size_t i = order.size() - 1; i > 0; --i)
            EXPECT_EQ(TabFrom(order[i], true), order[i - 1]) << "Shift+Tab from stop " << i;
    };
    visits({ bar->Field(), bar->NextButton(), bar->PreviousButton(), bar->MatchCaseBox(), bar->WholeCellBox(), bar->ScopeBox(),
             close, Grid() });
    // The walk before ended with Shift+Tab into the search field; opening the replacement row must
    // leave the focus there and not move it to the new field.
    Frame().RunCommand(cmd::EditReplace);
    ASSERT_TRUE(bar->Field()->hasFocus());
    EXPECT_EQ(NameOf(bar->ReplacementField()), QString::fromUtf8("替换为"));
    EXPECT_EQ(DescriptionOf(bar->ReplaceAllButton()), appres::StatusTextFor(cmd::ReplaceAll));
    visits({ bar->Field(), bar->NextButton(), bar->PreviousButton(), bar->MatchCaseBox(), bar->WholeCellBox(), bar->ScopeBox(),
             close, bar->ReplacementField(), bar->ReplaceButton(), bar->ReplaceAllButton(), Grid() });
}

TEST_F(AccessibilityTest, TheListDialogIsNamedAndTabGoesBetweenTheListAndClose)
{
    ASSERT_TRUE(Start());
    // Two records share id 1, so the check has something to report and brings up its list.
    std::vector<ChartHeader> records = { MakeRecord(1, "One"), MakeRecord(1, "Again") };   // a doubled id
    OpenList(WriteList("Trakdex.dat", records));
    // The scripted shell passes the list on to a real QtShell owned by the frame, so the names and
    // the Tab order are those of the real dialog.
    shell.onList = [this](const std::string& title, const std::vector<std::string>& lines,
                          const std::function<void(std::size_t)>& activate) {
        QtShell desktop;
        desktop.SetOwner(&Frame());
        desktop.ShowList(title, lines, activate);
    };

    // The checks below run only if the dialog appears; without this flag the test would pass when
    // it never did.
    bool seen = false;
    // Set up before the command is run, because the command does not come back until the dialog is
    // closed.
    OnModal<CListDialog>([&](CListDialog* dialog) {
        seen = true;
        QListView* list = dialog->List();
        QPushButton* close = dialog->Buttons()->button(QDialogButtonBox::Close);
        EXPECT_EQ(NameOf(dialog), QString::fromUtf8("检查"));
        EXPECT_EQ(NameOf(list), QString::fromUtf8("检查"));
        EXPECT_EQ(DescriptionOf(list), dialog->CountLabel()->text());
        // Active (at once, however loaded the machine), the dialog has the lines focused first.
        QApplication::setActiveWindow(dialog);
        ASSERT_EQ(QApplication::focusWidget(), list);
        // The dialog has two stops, so Tab from the button wraps round to the list, and Shift+Tab
        // from the list reaches the button too.
        EXPECT_EQ(TabFrom(list), close);
        EXPECT_EQ(TabFrom(close), list);
        EXPECT_EQ(TabFrom(list, true), close);
        // Ends the modal dialog, which lets RunCommand below return.
        close->click();
    });
    Frame().RunCommand(cmd::CheckList);
    EXPECT_TRUE(seen);
}

TEST_F(AccessibilityTest, TheCompareTableIsNamedAndTabGoesBetweenTheTableAndClose)
{
    ASSERT_TRUE(Start());
    OpenList(WriteList("Trakdex.dat", { MakeRecord(1, "One") }));
    // The same id with another title, so that the two lists differ in one song and the comparison
    // has a row to show.
    const std::string other = WriteList("other.dat", { MakeRecord(1, "Uno") });
    shell.onTable = [this](const std::string& title, const ReportTable& table, const std::function<void(std::size_t)>& activate) {
        QtShell desktop;
        desktop.SetOwner(&Frame());
        desktop.ShowTable(title, table, activate);
    };

    bool seen = false;
    OnModal<CListDialog>([&](CListDialog* dialog) {
        seen = true;
        QTableView* table = dialog->Table();
        // Asserted because the dialog is also used for plain lines, and the table is dereferenced
        // by the checks that follow.
        ASSERT_NE(table, nullptr);
        QPushButton* close = dialog->Buttons()->button(QDialogButtonBox::Close);
        EXPECT_EQ(NameOf(table), QString::fromStdString("比较: " + other));
        EXPECT_EQ(DescriptionOf(table), dialog->CountLabel()->text());
        QApplication::setActiveWindow(dialog);
        ASSERT_EQ(QApplication::focusWidget(), table);
        EXPECT_EQ(TabFrom(table), close);
        EXPECT_EQ(TabFrom(close), table);
        EXPECT_EQ(TabFrom(table, true), close);
        close->click();
    });
    // The answer to the file question of the compare command. It is queued after OpenList, which
    // has already used the answer it pushed for itself.
    shell.openAnswers.push_back(other);
    Frame().RunCommand(cmd::CompareList);
    EXPECT_TRUE(seen);
}

TEST_F(AccessibilityTest, TheGridOfAListIsReadAsATableOfSongs)
{
    AccessibilityRecorder recorder;
    ASSERT_TRUE(Start());
    // The second title is stored as code page bytes, so reading it back below also covers the
    // conversion to Unicode.
    OpenList(WriteList("Trakdex.dat", { MakeRecord(11, "One"), MakeRecord(12, Cp("봄날의 노래")) }));
    QApplication::setActiveWindow(&Frame());
    Grid()->setFocus();
    // The view counts its header as row 0, so row 1 is the first song. The accessible table counts
    // songs only: the same cell is row 0 there.
    View().FocusCell(1, layout::ColTitle);

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(Grid());
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->rowCount(), 2);
    EXPECT_EQ(cells->columnCount(), layout::kColumnCount);
    EXPECT_EQ(cells->columnDescription(layout::ColTitle), QStringLiteral("Title"));
    EXPECT_EQ(cells->columnDescription(layout::ColLevelH), QStringLiteral("Level H"));
    EXPECT_EQ(cells->rowDescription(1), QStringLiteral("2"));   // the row number heads the row
    EXPECT_EQ(cells->cellAt(0, layout::ColTitle)->text(QAccessible::Name), QStringLiteral("One"));

    // Start-up, loading and FocusCell may have left events behind; clearing them makes the count
    // below that of the key press alone.
    recorder.events.clear();
    QTest::keyClick(Grid(), Qt::Key_Down);
    ASSERT_NE(table->focusChild(), nullptr);
    EXPECT_EQ(table->focusChild()->text(QAccessible::Name), QString::fromUtf8("봄날의 노래"));
    const std::vector<RecordedAccessibleEvent> focus = recorder.Of(QAccessible::Focus);
    // Exactly one focus event for one key press: a second one would make a screen reader speak the
    // cell twice.
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].name, QString::fromUtf8("봄날의 노래"));
    EXPECT_EQ(cells->selectedCellCount(), 1);   // the cell the key moved to, selected alone
    EXPECT_TRUE(table->focusChild()->state().selected);
}

} // namespace
