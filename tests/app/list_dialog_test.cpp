// The dialogs of the check and the compare, through the window: the File menu's command, the desktop
// shell's list dialog, and a line that leads to its row in a sorted grid.
#include "app_fixture.h"

#include "app/list_dialog.h"
#include "app/qt_shell.h"
#include "framework/commands.h"
#include "modal_dialog.h"
#include "view/grid_layout.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using ListDialogTest = AppTest;

// Lists go to the desktop shell's dialog, owned by the main window, as in the editor.
void ShowListsInTheRealDialog(FakeShell& shell, QWidget* owner)
{
    shell.onList = [owner](const std::string& title, const std::vector<std::string>& lines,
                           const std::function<void(std::size_t)>& activate) {
        QtShell desktop;
        desktop.SetOwner(owner);
        desktop.ShowList(title, lines, activate);
    };
}

TEST_F(ListDialogTest, CheckFindingsLeadToTheirRows)
{
    ASSERT_TRUE(Start());
    std::vector<ChartHeader> records = { MakeRecord(1, "One"), MakeRecord(2, "Two"), MakeRecord(3, "Three") };
    records[0].genre = 40;
    OpenList(WriteList("Trakdex.dat", records));
    ASSERT_TRUE(View().OnHeaderClick(0, layout::ColId));
    ASSERT_TRUE(View().OnHeaderClick(0, layout::ColId));   // descending: song 1 is row 3
    ShowListsInTheRealDialog(shell, &Frame());

    bool seen = false;
    OnModal<CListDialog>([&](CListDialog* dialog) {
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("检查"));
        EXPECT_EQ(dialog->parentWidget(), &Frame());
        ASSERT_EQ(dialog->List()->count(), 1);
        EXPECT_TRUE(dialog->List()->item(0)->text().startsWith(QString::fromUtf8("3 행, ID 1: 장르 번호 40")));
        EXPECT_TRUE(dialog->CountLabel()->text().startsWith(QString::fromUtf8("1 개")));
        // Enter on the current line goes to its row; the dialog stays for the next line.
        dialog->List()->setFocus();
        QTest::keyClick(dialog->List(), Qt::Key_Return);
        EXPECT_EQ(View().Grid().GetFocusRow(), 3);
        EXPECT_TRUE(View().Grid().IsCellSelected(3, View().Grid().GetFocusColumn()));
        EXPECT_TRUE(dialog->isVisible());
        dialog->Buttons()->button(QDialogButtonBox::Close)->click();
    });
    Frame().RunCommand(cmd::CheckList);
    EXPECT_TRUE(seen);
    ASSERT_EQ(shell.lists.size(), 1u);
}

TEST_F(ListDialogTest, CompareShowsTheChangesAndKeepsTheFolder)
{
    ASSERT_TRUE(Start());
    std::vector<ChartHeader> records = { MakeRecord(1, "One"), MakeRecord(2, "Two") };
    OpenList(WriteList("Trakdex.dat", records));
    std::filesystem::create_directory(dir.path() / "other");
    records[1] = MakeRecord(2, "Deux");
    records.push_back(MakeRecord(5, "Five"));
    const std::string other = WriteList("other/Trakdex.dat", records);
    ShowListsInTheRealDialog(shell, &Frame());

    bool seen = false;
    OnModal<CListDialog>([&](CListDialog* dialog) {
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), QString::fromStdString("比较: " + other));
        ASSERT_EQ(dialog->List()->count(), 2);
        EXPECT_EQ(dialog->List()->item(0)->text(), QStringLiteral("added - 3 5"));
        EXPECT_EQ(dialog->List()->item(1)->text(), QStringLiteral("changed 2 2 2 \"Title\" \"Two\" \"Deux\""));
        dialog->List()->setFocus();
        QTest::keyClick(dialog->List(), Qt::Key_Down);
        QTest::keyClick(dialog->List(), Qt::Key_Return);
        EXPECT_EQ(View().Grid().GetFocusRow(), 2);
        dialog->reject();
    });
    shell.openAnswers.push_back(other);
    Frame().RunCommand(cmd::CompareList);
    EXPECT_TRUE(seen);
    EXPECT_EQ(std::filesystem::current_path(), dir.path());
    EXPECT_TRUE(shell.errors.empty());
}

} // namespace
