// The grid in the window: its context menus, the keys of the Edit menu (Ctrl+A, Ctrl+D, Ctrl+Enter in
// the editor) and Save As's Ctrl+Shift+S, each through the widget's own event path and the window's key
// filter, and the sort items that let the keyboard sort by the focused column.
#include "app_fixture.h"

#include "app/command_set.h"
#include "app/find_bar.h"
#include "view/grid_layout.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

namespace {

using layout::ColId;
using layout::ColTitle;
using Block = std::optional<CellBlock>;

class GridWindowTest : public AppTest {
protected:
    // Three songs, ids out of order: the file's order is 3, 1, 2.
    void OpenSongs()
    {
        ASSERT_TRUE(Start());
        OpenList(WriteList("Trakdex.dat", { MakeRecord(3, "Cee"), MakeRecord(1, "Ay"), MakeRecord(2, "Bee") }));
        ASSERT_EQ(View().Grid().GetRows(), 4);
        Grid()->setFocus();
        QCoreApplication::processEvents();
    }
    QPoint Centre(int row, int column) const { return Grid()->CellRect(row, column).center(); }
    void Click(int row, int column, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, modifiers, Centre(row, column));
    }
    // A right click on the cell; the menu it opened (closed again once read), or null.
    QMenu* RightClick(int row, int column)
    {
        const QPoint pos = Centre(row, column);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, Grid()->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(Grid()->viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu)
            menu->hide();
        return menu;
    }
    QAction* Item(QMenu* menu, const char* text) const
    {
        for (QAction* action : menu->actions())
            if (action->text() == QString::fromUtf8(text))
                return action;
        ADD_FAILURE() << "no item " << text;
        return nullptr;
    }
    void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(target, key, modifiers);
        QCoreApplication::processEvents();
    }
    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> texts;
        for (int r = 1; r < View().Grid().GetRows(); ++r)
            texts.push_back(View().Grid().GetCellText(r, column));
        return texts;
    }
    using Texts = std::vector<std::string>;
};

TEST_F(GridWindowTest, TheCellMenuHoldsTheEditingCommandsAndActsOnTheBlock)
{
    OpenSongs();
    Click(1, ColTitle);
    Click(3, ColTitle, Qt::ShiftModifier);
    QMenu* menu = RightClick(2, ColTitle);   // inside the block: it stays
    ASSERT_EQ(menu, Frame().CellMenu());
    std::vector<QString> texts;
    for (QAction* action : menu->actions())
        texts.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
    const std::vector<QString> expected = {
        Frame().Action(cmd::EditCut)->text(), Frame().Action(cmd::EditCopy)->text(), Frame().Action(cmd::EditPaste)->text(),
        Frame().Action(cmd::EditClear)->text(), QStringLiteral("-"), Frame().Action(cmd::EditFillDown)->text(),
        QStringLiteral("-"), Frame().Action(cmd::RemoveSongs)->text(),
    };
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(texts[0], QString::fromUtf8("剪切(&T)\tCtrl+X"));
    for (int id : { cmd::EditCut, cmd::EditCopy, cmd::EditClear, cmd::EditFillDown })
        EXPECT_TRUE(Frame().Action(id)->isEnabled()) << id;
    EXPECT_EQ(View().Grid().SelectedBlock(), (Block { { 1, ColTitle, 3, 1 } }));

    Frame().Action(cmd::EditCopy)->trigger();
    ASSERT_TRUE(shell.GetClipboardText().has_value());
    EXPECT_EQ(shell.GetClipboardText()->utf8, "Cee\nAy\nBee\n");
    Frame().Action(cmd::EditFillDown)->trigger();
    EXPECT_EQ(Column(ColTitle), (Texts { "Cee", "Cee", "Cee" }));

    // Outside the selection a right click selects the cell first; on the row numbers, its row.
    RightClick(2, layout::ColNewMark);
    EXPECT_EQ(View().Grid().SelectedBlock(), (Block { { 2, layout::ColNewMark, 1, 1 } }));
    EXPECT_EQ(RightClick(2, 0), Frame().CellMenu());
    EXPECT_EQ(View().Grid().SelectedRows(), (std::vector<int> { 2 }));

    // 删除歌曲 there removes the row's song; undo brings it back.
    const Texts titles = Column(ColTitle);
    ASSERT_TRUE(Frame().Action(cmd::RemoveSongs)->isEnabled());
    Frame().Action(cmd::RemoveSongs)->trigger();
    EXPECT_EQ(Column(ColTitle), (Texts { titles[0], titles[2] }));
    Frame().RunCommand(cmd::EditUndo);
    EXPECT_EQ(Column(ColTitle), titles);
}

TEST_F(GridWindowTest, TheHeaderMenuSortsFitsAndSelectsTheColumnClicked)
{
    OpenSongs();
    QMenu* menu = RightClick(0, ColId);
    ASSERT_EQ(menu, Frame().HeaderMenu());
    EXPECT_EQ(Frame().HeaderMenuColumn(), ColId);
    std::vector<std::string> texts;
    for (QAction* action : menu->actions())
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    EXPECT_EQ(texts, (Texts { "升序排序(&S)", "降序排序(&O)", "文件顺序(&L)", "-", "适合列宽(&W)", "选择整列(&C)" }));
    for (QAction* action : menu->actions())
        EXPECT_TRUE(action->isSeparator() || action->isEnabled()) << action->text().toStdString();

    Item(menu, "降序排序(&O)")->trigger();
    EXPECT_EQ(Column(ColId), (Texts { "3", "2", "1" }));
    EXPECT_EQ(View().Grid().GetSortColumn(), ColId);
    EXPECT_FALSE(View().Grid().IsSortAscending());
    RightClick(0, ColTitle);
    Item(menu, "升序排序(&S)")->trigger();
    EXPECT_EQ(Column(ColTitle), (Texts { "Ay", "Bee", "Cee" }));
    Item(RightClick(0, ColTitle), "文件顺序(&L)")->trigger();
    EXPECT_EQ(Column(ColId), (Texts { "3", "1", "2" }));
    EXPECT_EQ(View().Grid().GetSortColumn(), -1);

    // Fit width: the column as wide as its texts again, following them from then on.
    Grid()->Grid().SetUserColumnPixels(ColTitle, 8);
    Item(RightClick(0, ColTitle), "适合列宽(&W)")->trigger();
    EXPECT_GT(View().Grid().GetColumnPixels(ColTitle), 8);
    EXPECT_FALSE(View().Grid().IsUserColumnWidth(ColTitle));
    EXPECT_EQ(View().Grid().GetSortColumn(), -1);

    Item(RightClick(0, ColTitle), "选择整列(&C)")->trigger();
    EXPECT_EQ(View().Grid().SelectedBlock(), (Block { { 1, ColTitle, 3, 1 } }));
    // The row numbers are no column of data to select.
    RightClick(0, 0);
    EXPECT_FALSE(Item(menu, "选择整列(&C)")->isEnabled());
    EXPECT_TRUE(Item(menu, "适合列宽(&W)")->isEnabled());
}

TEST_F(GridWindowTest, KeysOfTheEditMenuReachTheGridThroughTheWindow)
{
    OpenSongs();
    // Ctrl+A: every data cell; in the cell editor, the editor's text.
    Click(2, ColTitle);
    Key(Grid(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(View().Grid().SelectedBlock(), (Block { { 1, 1, 3, layout::kColumnCount - 1 } }));
    Click(2, ColTitle);
    Key(Grid(), Qt::Key_F2);
    ASSERT_TRUE(Grid()->IsEditing());
    Key(Grid()->Editor(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Grid()->Editor()->selectedText(), QStringLiteral("Ay"));
    EXPECT_EQ(View().Grid().SelectedBlock(), (Block { { 2, ColTitle, 1, 1 } }));

    // Ctrl+Enter in the editor: its text into every cell of the block, one step.
    Key(Grid()->Editor(), Qt::Key_Escape);
    Click(1, ColTitle);
    Click(2, ColTitle, Qt::ShiftModifier);
    Key(Grid(), Qt::Key_F2);
    Grid()->Editor()->setText(QStringLiteral("Same"));
    Key(Grid()->Editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(Grid()->IsEditing());
    EXPECT_EQ(Column(ColTitle), (Texts { "Same", "Same", "Bee" }));

    // Ctrl+D: the top of the block down the rest of it, one step; the editor's text goes in first.
    Click(1, ColTitle);
    Click(3, ColTitle, Qt::ShiftModifier);
    Key(Grid(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Column(ColTitle), (Texts { "Same", "Same", "Same" }));
    Key(Grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Column(ColTitle), (Texts { "Same", "Same", "Bee" }));
    Key(Grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Column(ColTitle), (Texts { "Cee", "Ay", "Bee" }));

    // A refusal of a cell rule keeps the editor open with the text, and changes no cell.
    Click(1, layout::ColNewMark);
    Click(2, layout::ColNewMark, Qt::ShiftModifier);
    Key(Grid(), Qt::Key_F2);
    Grid()->Editor()->setText(QStringLiteral("many"));
    Key(Grid()->Editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(Grid()->IsEditing());
    EXPECT_EQ(Grid()->Editor()->text(), QStringLiteral("many"));
    EXPECT_EQ(Column(layout::ColNewMark), (Texts { "0", "0", "0" }));
    Key(Grid()->Editor(), Qt::Key_Escape);

    // Ctrl+Shift+S: Save As and its dialog.
    Key(Grid(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shell.saveSpecs.size(), 1u);
}

// The keyboard sorts by the focused column through the Edit menu's items.
TEST_F(GridWindowTest, TheEditMenuSortsByTheFocusedColumn)
{
    OpenSongs();
    EXPECT_FALSE(Frame().Router().IsEnabled(cmd::SortAscending));   // no focused cell yet
    Click(1, ColId);
    Frame().UpdateCommandUI();
    ASSERT_TRUE(Frame().Action(cmd::SortDescending)->isEnabled());
    Frame().Action(cmd::SortDescending)->trigger();
    EXPECT_EQ(Column(ColId), (Texts { "3", "2", "1" }));
    EXPECT_EQ(View().Grid().GetFocusColumn(), ColId);   // still on its song
    Frame().Action(cmd::SortAscending)->trigger();
    EXPECT_EQ(Column(ColId), (Texts { "1", "2", "3" }));
    Frame().Action(cmd::FileOrder)->trigger();
    EXPECT_EQ(Column(ColId), (Texts { "3", "1", "2" }));
}

// Ctrl+Tab leaves the grid for the window's next widget: with the find bar open, its field.
TEST_F(GridWindowTest, CtrlTabLeavesTheGridForTheFindBar)
{
    OpenSongs();
    Frame().RunCommand(cmd::EditFind);
    ASSERT_TRUE(Frame().FindBar()->isVisible());
    Click(2, ColTitle);
    ASSERT_TRUE(Grid()->hasFocus());
    Key(Grid(), Qt::Key_Tab);   // Tab stays in the grid, one cell on
    EXPECT_TRUE(Grid()->hasFocus());
    EXPECT_EQ(View().Grid().GetFocusColumn(), ColTitle + 1);
    Key(Grid(), Qt::Key_Tab, Qt::ControlModifier);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(Frame().FindBar()->isAncestorOf(focused)) << focused->metaObject()->className();
}

} // namespace
