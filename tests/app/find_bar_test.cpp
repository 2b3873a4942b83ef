// The find bar through the window: Ctrl+F, Enter, F3, Shift+F3 and Escape, the status bar's notes, the
// found cell focused and scrolled into view, and the text keys inside its field.
#include "app_fixture.h"

#include "app/find_bar.h"
#include "view/grid_layout.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace {

class FindBarTest : public AppTest {
protected:
    // Sixty songs: "Blue" in the titles of rows 2, 30 and 58, Korean titles elsewhere.
    void OpenSongs()
    {
        ASSERT_TRUE(Start());
        std::vector<ChartHeader> records;
        for (int i = 1; i <= 60; ++i)
            records.push_back(MakeRecord(1000 + i, i % 28 == 2 ? "Blue " + std::to_string(i) : Cp("사랑의 노래")));
        OpenList(WriteList("Trakdex.dat", records));
        ASSERT_EQ(View().Grid().GetRows(), 61);
        bar = Frame().FindBar();
        ASSERT_NE(bar, nullptr);
        field = bar->Field();
    }

    void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(target, key, modifiers);
        QCoreApplication::processEvents();
    }

    // Where the grid's focus is, and that it is shown.
    void ExpectFocusOn(int row, int column)
    {
        EXPECT_EQ(View().Grid().GetFocusRow(), row);
        EXPECT_EQ(View().Grid().GetFocusColumn(), column);
        EXPECT_TRUE(View().Grid().IsCellSelected(row, column));
        const QRect cell = Grid()->CellRect(row, column);
        EXPECT_TRUE(Grid()->viewport()->rect().contains(cell)) << row << "," << column;
    }

    QString Note() const { return Frame().statusBar()->currentMessage(); }

    CFindBar* bar = nullptr;
    QLineEdit* field = nullptr;
};

TEST_F(FindBarTest, EnterF3ShiftF3AndEscape)
{
    OpenSongs();
    EXPECT_FALSE(bar->isVisible());

    // Ctrl+F while a cell is being edited: the typing is kept, then the bar opens with the keys.
    ASSERT_TRUE(Grid()->OpenEditor(5, layout::ColTitle, QStringLiteral("Blues typed")));
    Key(Grid()->Editor(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(Grid()->IsEditing());
    EXPECT_EQ(View().Grid().GetCellText(5, layout::ColTitle), "Blues typed");
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(field->hasFocus());

    QTest::keyClicks(field, QStringLiteral("BLUE"));
    View().FocusCell(10, layout::ColTitle);
    Key(field, Qt::Key_Return);   // from the focused cell on
    ExpectFocusOn(30, layout::ColTitle);
    EXPECT_TRUE(Note().isEmpty());
    EXPECT_TRUE(field->hasFocus());   // Enter again finds the next one

    Key(field, Qt::Key_Enter);
    ExpectFocusOn(58, layout::ColTitle);
    Key(field, Qt::Key_F3);   // round the end
    ExpectFocusOn(2, layout::ColTitle);
    EXPECT_EQ(Note(), CFindBar::WrappedNote(FindDirection::Forward));
    Key(field, Qt::Key_F3);
    ExpectFocusOn(5, layout::ColTitle);
    EXPECT_TRUE(Note().isEmpty());
    Key(field, Qt::Key_F3, Qt::ShiftModifier);
    ExpectFocusOn(2, layout::ColTitle);
    Key(field, Qt::Key_F3, Qt::ShiftModifier);   // round the start
    ExpectFocusOn(58, layout::ColTitle);
    EXPECT_EQ(Note(), CFindBar::WrappedNote(FindDirection::Backward));

    // Korean text, and text found nowhere: the focus stays, the status bar says so.
    field->setText(QString::fromUtf8("의 노"));
    Key(field, Qt::Key_Return);
    ExpectFocusOn(59, layout::ColTitle);
    field->setText(QStringLiteral("green"));
    Key(field, Qt::Key_Return);
    ExpectFocusOn(59, layout::ColTitle);
    EXPECT_EQ(Note(), CFindBar::NotFoundNote(QStringLiteral("green")));
    EXPECT_EQ(Note(), QString::fromUtf8("\"green\" 을(를) 찾을 수 없습니다.."));

    // Escape closes the bar; the keys are the grid's again, and F3 still finds the last text.
    Key(field, Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(Grid()->hasFocus());
    Key(Grid(), Qt::Key_Down);
    ExpectFocusOn(60, layout::ColTitle);
    field->setText(QStringLiteral("blue"));
    Key(Grid(), Qt::Key_F3, Qt::ShiftModifier);
    ExpectFocusOn(58, layout::ColTitle);
    EXPECT_FALSE(bar->isVisible());

    // The buttons run the same commands; Ctrl+F again selects the field's text for a new one.
    bar->PreviousButton()->click();
    ExpectFocusOn(30, layout::ColTitle);
    bar->NextButton()->click();
    ExpectFocusOn(58, layout::ColTitle);
    Key(Grid(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), QStringLiteral("blue"));
}

// Ctrl+H opens the bar with its replacement field; Enter there replaces the focused match and finds the
// next; Replace All changes every match in the scope as one step and says in the status bar how many.
TEST_F(FindBarTest, CtrlHReplacesAndReplaceAllIsOneStep)
{
    OpenSongs();
    constexpr int T = layout::ColTitle;
    Key(Grid(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(bar->IsReplacing());
    EXPECT_FALSE(bar->ReplacementField()->isVisible());
    Key(field, Qt::Key_Escape);
    Key(Grid(), Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(bar->IsReplacing());
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("blue"));
    QTest::keyClicks(bar->ReplacementField(), QStringLiteral("Red"));

    QLineEdit* replacement = bar->ReplacementField();
    Key(replacement, Qt::Key_Return);   // nothing focused: finds the first match
    ExpectFocusOn(2, T);
    EXPECT_EQ(View().Grid().GetCellText(2, T), "Blue 2");
    Key(replacement, Qt::Key_Return);   // replaces it and finds the next
    EXPECT_EQ(View().Grid().GetCellText(2, T), "Red 2");
    ExpectFocusOn(30, T);

    bar->MatchCaseBox()->setChecked(true);   // no "blue" in lower case
    bar->ReplaceAllButton()->click();
    EXPECT_EQ(Note(), CFindBar::NotFoundNote(QStringLiteral("blue")));
    bar->MatchCaseBox()->setChecked(false);
    bar->ScopeBox()->setCurrentIndex(static_cast<int>(FindScope::FocusedColumn));
    bar->ReplaceAllButton()->click();
    EXPECT_EQ(Note(), QString::fromUtf8("모두 바꾸기: 바뀐 칸 2 개.."));
    EXPECT_EQ(View().Grid().GetCellText(30, T), "Red 30");
    EXPECT_EQ(View().Grid().GetCellText(58, T), "Red 58");
    EXPECT_TRUE(View().IsCellEdited(58, T));

    Frame().RunCommand(57643);   // undo: Replace All was one step
    EXPECT_EQ(View().Grid().GetCellText(30, T), "Blue 30");
    EXPECT_EQ(View().Grid().GetCellText(58, T), "Blue 58");
    EXPECT_EQ(View().Grid().GetCellText(2, T), "Red 2");
    Frame().RunCommand(57643);
    EXPECT_EQ(View().Grid().GetCellText(2, T), "Blue 2");
}

TEST_F(FindBarTest, AFoundCellAnchorsTheNextShiftSelection)
{
    OpenSongs();
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, Grid()->CellRect(2, layout::ColTitle).center());
    Key(Grid(), Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(View().Grid().SelectedBlock(), (CellBlock { 2, layout::ColTitle, 2, 1 }));

    // The match is focused away from the grid: Shift extends from it, not from row 2.
    Frame().RunCommand(32771);
    field->setText(QStringLiteral("blue"));
    Key(field, Qt::Key_Return);
    ExpectFocusOn(30, layout::ColTitle);
    Key(field, Qt::Key_Escape);
    Key(Grid(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(View().Grid().SelectedBlock(), (CellBlock { 30, layout::ColTitle, 2, 1 }));

    // So does the view's focus operation (a line of the check's list, undo).
    View().FocusCell(45, layout::ColTitle);
    Key(Grid(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(View().Grid().SelectedBlock(), (CellBlock { 44, layout::ColTitle, 2, 1 }));
}

TEST_F(FindBarTest, F3WithNothingToFindOpensTheBar)
{
    OpenSongs();
    Key(Grid(), Qt::Key_F3);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(View().Grid().GetFocusRow(), -1);
}

TEST_F(FindBarTest, TextKeysWorkInsideTheField)
{
    OpenSongs();
    Key(Grid(), Qt::Key_F, Qt::ControlModifier);
    QApplication::clipboard()->setText(QStringLiteral("Wind"));
    QTest::keyClicks(field, QStringLiteral("Blue"));

    Key(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), QStringLiteral("Blue"));
    Key(field, Qt::Key_End);
    Key(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("BlueWind"));
    Key(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("Blue"));
    Key(field, Qt::Key_Home);
    Key(field, Qt::Key_Right, Qt::ShiftModifier);
    Key(field, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(field->selectedText(), QStringLiteral("Bl"));
    Key(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Bl"));
    Key(field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("ue"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Bl"));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(View().Grid().GetFocusRow(), -1);   // no key reached the grid or a command
    EXPECT_TRUE(shell.saveSpecs.empty());
}

} // namespace
