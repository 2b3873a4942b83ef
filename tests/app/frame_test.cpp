// The main window at work: enabled states, keys that must never reach the grid's editor, a whole edit
// session through the real window, the form's size, the status bar and the print preview.
#include "app_fixture.h"

#include "app/about_box.h"
#include "app/command_set.h"
#include "app/lock_keys.h"
#include "app/trakdex_doc.h"
#include "modal_dialog.h"
#include "test_access.h"
#include "view/grid_layout.h"

#include <QAction>
#include <QClipboard>
#include <QEnterEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

using FrameTest = AppTest;

// Each case: a command and whether it is enabled before and after a list with dates is opened.
TEST_F(FrameTest, EnabledStatesBeforeAndAfterOpeningAList)
{
    struct Case {
        int id;
        bool before;
        bool after;
    };
    const Case cases[] = {
        { 57600, true, true },   { 57601, true, true },   { 57603, true, true },   { 57604, true, true },
        { 32776, true, true },   { 32777, false, true },  { 32778, true, true },   { 32779, false, true },
        { 57607, true, true },   { 57609, true, true },   { 57606, true, true },   { 57665, true, true },
        { 59392, true, true },   { 59393, true, true },   { 57664, true, true },   { 57634, false, false },
        { 57635, false, false }, { 57637, false, false }, { 57643, false, false }, { 32771, true, true },
        { 32780, true, true },   { 32781, true, true },   { 57680, false, false }, { 57681, false, false },
        { 32790, true, true },   { 32791, true, true },
    };
    ASSERT_TRUE(Start());
    auto check = [&](bool opened) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id);
            const bool expected = opened ? c.after : c.before;
            EXPECT_EQ(Frame().Router().IsEnabled(c.id), expected);
            if (QAction* action = Frame().Action(c.id)) {
                EXPECT_EQ(action->isEnabled(), expected);
            }
        }
    };
    check(false);
    OpenList(WriteList("Trakdex.dat", { MakeRecord(1, "One"), MakeRecord(2, "Two") }));
    ASSERT_EQ(View().Grid().GetRows(), 3);
    check(true);

    // Opening a menu asks the rules again.
    CSongCatalogue& catalogue = TestAccess::Catalogue(View());
    catalogue.ReplaceAll(SongListImage { {}, catalogue.NewSongs(), catalogue.Prices(), {} });
    EXPECT_TRUE(Frame().Action(32779)->isEnabled());
    emit Frame().Menus()[0]->aboutToShow();
    EXPECT_FALSE(Frame().Action(32779)->isEnabled());
    EXPECT_FALSE(Frame().Action(32777)->isEnabled());
}

// Opens the editor on the first song's title by a double-click, types text into it and leaves it open.
QLineEdit* TypeIntoTitle(CGridWidget& grid, const QString& text)
{
    QRect cell = grid.CellRect(1, layout::ColTitle);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QLineEdit* editor = grid.Editor();
    if (!grid.IsEditing() || !editor)
        return nullptr;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);   // not a command key: selects all in the editor
    // Hangul arrives from the input method as a commit; other text as keys.
    bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        QTest::keyClicks(editor, text);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(editor, &commit);
    }
    return editor;
}

TEST_F(FrameTest, TextKeysWorkInsideTheCellEditorAndOtherCommandsCommitItFirst)
{
    ASSERT_TRUE(Start());
    OpenList(WriteList("Trakdex.dat", { MakeRecord(1, "One"), MakeRecord(2, "Two") }));
    CGridWidget* grid = Grid();
    ASSERT_NE(grid, nullptr);
    QLineEdit* editor = TypeIntoTitle(*grid, QStringLiteral("abc"));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->text(), QStringLiteral("abc"));

    // Each key on "abc" with the cursor at its end and the last two letters selected by Shift+Left.
    struct Case {
        QKeyCombination key;
        QString text;        // the editor's text afterwards
        QString clipboard;   // the desktop clipboard afterwards
    };
    const QString sentinel = QStringLiteral("sentinel");
    const Case cases[] = {
        { Qt::CTRL | Qt::Key_C, QStringLiteral("abc"), QStringLiteral("bc") },
        { Qt::CTRL | Qt::Key_Insert, QStringLiteral("abc"), QStringLiteral("bc") },
        { Qt::CTRL | Qt::Key_X, QStringLiteral("a"), QStringLiteral("bc") },
        { Qt::SHIFT | Qt::Key_Delete, QStringLiteral("a"), QStringLiteral("bc") },
        { Qt::CTRL | Qt::Key_V, QStringLiteral("asentinel"), sentinel },
        { Qt::SHIFT | Qt::Key_Insert, QStringLiteral("asentinel"), sentinel },
        { QKeyCombination(Qt::Key_Delete), QStringLiteral("a"), sentinel },
        { QKeyCombination(Qt::Key_Home), QStringLiteral("abc"), sentinel },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        QApplication::clipboard()->setText(sentinel);
        editor->setText(QStringLiteral("abc"));
        editor->end(false);
        QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
        ASSERT_EQ(editor->selectedText(), QStringLiteral("bc"));
        QTest::keyClick(editor, c.key.key(), c.key.keyboardModifiers());
        EXPECT_TRUE(grid->IsEditing());
        EXPECT_EQ(editor->text(), c.text);
        EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard);
    }
    // Home and End move the cursor; Ctrl+Z undoes the editor's own typing.
    editor->setText(QStringLiteral("abc"));
    QTest::keyClick(editor, Qt::Key_Home);
    EXPECT_EQ(editor->cursorPosition(), 0);
    QTest::keyClick(editor, Qt::Key_End);
    EXPECT_EQ(editor->cursorPosition(), 3);
    QTest::keyClicks(editor, QStringLiteral("d"));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("abc"));
    EXPECT_EQ(View().Grid().GetCellText(1, layout::ColTitle), "One");   // nothing was committed
    EXPECT_FALSE(View().CanUndo());
    EXPECT_FALSE(shell.GetClipboardText()) << "no grid command ran";

    // Keys of commands nobody handles never reach the editor and change nothing.
    for (QKeyCombination key : { QKeyCombination(Qt::Key_F6), Qt::SHIFT | Qt::Key_F6 }) {
        QTest::keyClick(editor, key.key(), key.keyboardModifiers());
        EXPECT_TRUE(grid->IsEditing());
        EXPECT_EQ(editor->text(), QStringLiteral("abc"));
    }
    // Another command's key commits the editor first, then runs: the typing is one undo step.
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(View().Grid().GetCellText(1, layout::ColTitle), "abc");
    EXPECT_TRUE(View().CanUndo());
    EXPECT_TRUE(shell.saveSpecs.empty());
}

// Copy, paste, cut, delete, undo and redo on the grid through the window's keys, menu and buttons.
TEST_F(FrameTest, EditingCommandsOnTheGridThroughKeysMenuAndButtons)
{
    ASSERT_TRUE(Start());
    OpenList(WriteList("Trakdex.dat", { MakeRecord(1, "One"), MakeRecord(2, "Two"), MakeRecord(3, "Three") }));
    CGridWidget* grid = Grid();
    ASSERT_NE(grid, nullptr);
    const CGridCtrl& cells = View().Grid();
    emit Frame().Menus()[1]->aboutToShow();
    for (int id : { 57634, 57635, 57637, 57643, 57644 })
        EXPECT_FALSE(Frame().Action(id)->isEnabled()) << id;

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, layout::ColTitle).center());
    emit Frame().Menus()[1]->aboutToShow();
    for (int id : { 57634, 57635, 57637 })
        EXPECT_TRUE(Frame().Action(id)->isEnabled()) << id;
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(shell.GetClipboardText());
    EXPECT_EQ(shell.GetClipboardText()->utf8, "One");

    // Paste a block onto row 2, then undo it from the menu, redo it with Ctrl+Y.
    QTest::keyClick(grid, Qt::Key_Down);
    shell.SetClipboardText("x\t1\nz\t2\n");
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cells.GetCellText(2, layout::ColTitle), "x");
    EXPECT_EQ(cells.GetCellText(3, layout::ColTitle + 1), "2");
    emit Frame().Menus()[1]->aboutToShow();
    ASSERT_TRUE(Frame().Action(57643)->isEnabled());
    EXPECT_FALSE(Frame().Action(57644)->isEnabled());
    Frame().Action(57643)->trigger();
    EXPECT_EQ(cells.GetCellText(2, layout::ColTitle), "Two");
    EXPECT_EQ(cells.GetCellText(3, layout::ColTitle), "Three");
    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(cells.GetCellText(3, layout::ColTitle), "z");

    // Delete on the grid empties the focused cell; Alt+Backspace undoes it; the cut button empties and copies.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(2, layout::ColTitle).center());
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(cells.GetCellText(2, layout::ColTitle), "");
    QTest::keyClick(grid, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(cells.GetCellText(2, layout::ColTitle), "x");
    shell.SetClipboardText("kept");
    Frame().Action(57635)->trigger();
    EXPECT_EQ(cells.GetCellText(2, layout::ColTitle), "");
    EXPECT_EQ(shell.GetClipboardText()->utf8, "x");
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);   // nothing to redo
    EXPECT_EQ(cells.GetCellText(2, layout::ColTitle), "");
    EXPECT_TRUE(shell.messages.size() == 1);   // only the open's count message
}

TEST_F(FrameTest, CtrlAGoesToTheEditorAndNeverStartsSaveAs)
{
    ASSERT_TRUE(Start());
    OpenList(WriteList("Trakdex.dat", { MakeRecord(1, "One") }));
    QLineEdit* editor = TypeIntoTitle(*Grid(), QStringLiteral("xyz"));
    ASSERT_NE(editor, nullptr);
    editor->deselect();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("xyz"));
    EXPECT_TRUE(shell.saveSpecs.empty());

    // Without an editor the key reaches the grid, and still no command runs.
    QTest::keyClick(Grid()->Editor(), Qt::Key_Escape);
    ASSERT_FALSE(Grid()->IsEditing());
    QTest::keyClick(Grid(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(shell.saveSpecs.empty());
}

// A text field of the window (a find bar, say) that is not the grid's cell editor: the keys with which
// text fields copy, cut, paste and undo are its own; the other accelerators still run their commands.
TEST_F(FrameTest, TextFieldsOfTheWindowKeepTheirEditingKeys)
{
    ASSERT_TRUE(Start());
    auto* field = new QLineEdit(&Frame());
    Frame().statusBar()->addWidget(field);
    field->show();
    Frame().activateWindow();
    field->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClicks(field, QStringLiteral("abc"));

    field->selectAll();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abc"));
    QApplication::clipboard()->setText(QStringLiteral("xyz"));
    field->end(false);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("abcxyz"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abc"));
    QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(field->text(), QStringLiteral("abc"));

    // Save is no text key: Ctrl+S in the field still saves (here: nothing to save yet).
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0], "저장 할 내용이 없습니다..");
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
}

// A value its field cannot hold, typed in the window: the editor stays open with it, the status bar and a
// tip at the cell say why, and nothing changes; a value that fits then closes the editor.
TEST_F(FrameTest, AValueItsFieldCannotHoldStaysInTheEditorAndTheWindowSaysWhy)
{
    ASSERT_TRUE(Start());
    OpenList(WriteList("Trakdex.dat", { MakeRecord(1, "One") }));
    View().FocusCell(1, layout::ColLevelE);
    QTest::keyClick(Grid(), Qt::Key_F2);
    QLineEdit* editor = Grid()->Editor();
    ASSERT_TRUE(Grid()->IsEditing());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("70000"));
    QTest::keyClick(editor, Qt::Key_Return);

    const QString why = QString::fromUtf8("1행 Level E 칸: 0부터 65535까지의 정수만 넣을 수 있습니다..");
    EXPECT_TRUE(Grid()->IsEditing());
    EXPECT_EQ(editor->text(), QStringLiteral("70000"));
    EXPECT_EQ(Frame().statusBar()->currentMessage(), why);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), why);
    EXPECT_EQ(View().Grid().GetCellText(1, layout::ColLevelE), "1");
    EXPECT_FALSE(View().IsModified());

    editor->setText(QStringLiteral("700"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(Grid()->IsEditing());
    EXPECT_EQ(View().Grid().GetCellText(1, layout::ColLevelE), "700");
    EXPECT_EQ(Frame().statusBar()->currentMessage(), QString());
}

// Typing that the code page cannot hold, in the real window: refused by the view, the text stays in the
// editor, and the grid says why at the editor.
TEST_F(FrameTest, TypedTextOutsideTheCodePageStaysInTheEditor)
{
    ASSERT_TRUE(Start());
    OpenList(WriteList("Trakdex.dat", { MakeRecord(1, "One") }));
    QSignalSpy refused(Grid(), &CGridWidget::editRefused);
    QLineEdit* editor = TypeIntoTitle(*Grid(), QString::fromUtf8("a\u0E01b"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(Grid()->IsEditing());
    EXPECT_EQ(editor->text(), QString::fromUtf8("a\u0E01b"));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused[0][0].toString(), QString::fromUtf8("1행 Title 칸: CP949 코드 페이지에 없는 글자는 넣을 수 없습니다.."));
    EXPECT_EQ(View().Grid().GetCellText(1, layout::ColTitle), "One");

    editor->setText(QString::fromUtf8("한글"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(Grid()->IsEditing());
    EXPECT_EQ(View().Grid().GetCellText(1, layout::ColTitle), Cp("한글"));
}

// A whole session through the window: Ctrl+O, an edit in the grid's editor, the apply command from the
// menu while the editor is still open, Ctrl+S, and the bytes on disk.
TEST_F(FrameTest, ScriptedSessionOpensEditsAppliesAndSaves)
{
    ASSERT_TRUE(Start());
    const std::string path = WriteList("Trakdex.dat", { MakeRecord(7, "Seven"), MakeRecord(9, "Nine") });
    const std::string before = ReadFileBytes(path);

    shell.openAnswers.push_back(path);
    QTest::keyClick(Frame().Form(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(shell.openSpecs.size(), 1u);
    EXPECT_EQ(shell.openSpecs[0].filter, "Trakdex.dat (*.dat)|*.dat||");
    ASSERT_EQ(View().Grid().GetRows(), 3);
    EXPECT_EQ(View().Grid().GetCellText(1, layout::ColTitle), "Seven");

    QLineEdit* editor = TypeIntoTitle(*Grid(), QString::fromUtf8("새 노래"));
    ASSERT_NE(editor, nullptr);
    // The command commits the open editor first: the typed title is applied, not lost.
    Frame().Action(32777)->trigger();
    EXPECT_FALSE(Grid()->IsEditing());
    EXPECT_EQ(FieldText(View().Catalogue().Records()[0].title), Cp("새 노래"));

    QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
    const std::string after = ReadFileBytes(path);
    ASSERT_EQ(after.size(), before.size());
    ChartHeader first;
    std::memcpy(&first, after.data() + 4, sizeof first);
    EXPECT_EQ(FieldText(first.title), Cp("새 노래"));

    // The same steps without a window give the same two files, byte for byte.
    std::filesystem::create_directory(dir.path() / "headless");
    const std::string copy = (dir.path() / "headless" / "Trakdex.dat").string();
    WriteFileBytes(copy, before);
    FakeShell headlessShell;
    CTrakdexView headless(headlessShell);
    CommandRouter router(headlessShell);
    router.AddTarget(&headless);
    headlessShell.openAnswers.push_back(copy);
    ASSERT_EQ(router.Execute(57601), Outcome::Done);
    ASSERT_EQ(headless.TypeCellText(1, layout::ColTitle, "새 노래"), CellEdit::Stored);
    ASSERT_EQ(router.Execute(32777), Outcome::Done);
    ASSERT_EQ(router.Execute(57603), Outcome::Done);
    EXPECT_EQ(after, ReadFileBytes(copy));
    EXPECT_EQ(ReadFileBytes(dir / "MusicPrice.dat"), ReadFileBytes((dir.path() / "headless" / "MusicPrice.dat").string()));
    EXPECT_TRUE(shell.errors.empty());
}

TEST_F(FrameTest, FileErrorsReachTheStandardMessage)
{
    ASSERT_TRUE(Start());
    shell.openAnswers.push_back(dir / "missing.dat");
    Frame().RunCommand(57601);
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_NE(shell.errors[0].find("missing.dat"), std::string::npos);
    // The window goes on working.
    EXPECT_TRUE(Frame().Action(57601)->isEnabled());
}

TEST_F(FrameTest, FormShrinksTheFrameToFitAndTheGridFollowsEveryResize)
{
    InstallGridWidgetFactory();
    CTrakdexDoc document;
    const QSize form = CMainFrame::FormSize();
    {
        // A frame bigger than the form shrinks until the form fits exactly.
        CMainFrame frame(shell, document, nullptr);
        frame.resize(form.width() + 400, form.height() + 400);
        ASSERT_TRUE(frame.Create());
        frame.InitialUpdate();
        EXPECT_EQ(frame.Form()->size(), form);
    }
    CMainFrame frame(shell, document, nullptr);
    frame.resize(form.width() / 2, form.height() + 400);
    ASSERT_TRUE(frame.Create());
    frame.InitialUpdate();
    // Only shrinking: the narrow frame keeps its width.
    EXPECT_LT(frame.Form()->width(), form.width());
    EXPECT_EQ(frame.Form()->height(), form.height());
    frame.show();
    QCoreApplication::processEvents();

    CGridWidget* grid = frame.GridWidget();
    ASSERT_NE(grid, nullptr);
    auto covers = [&] { return grid->geometry() == QRect(-1, -1, frame.Form()->width(), frame.Form()->height()); };
    EXPECT_TRUE(covers());
    for (QSize size : { QSize(500, 400), QSize(900, 700), QSize(320, 240) }) {
        frame.resize(size);
        QCoreApplication::processEvents();
        EXPECT_TRUE(covers()) << size.width() << "x" << size.height();
    }
}

TEST_F(FrameTest, CaptionStatusPromptsAndToggles)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Vantu - Trakdex"));
    QLabel* pane = Frame().MessagePane();
    EXPECT_EQ(pane->text(), QString::fromUtf8("준비"));

    // Hovering a button shows the first part of its prompt; leaving it, the idle text again.
    auto* button = qobject_cast<QToolButton*>(Frame().ToolBar()->widgetForAction(Frame().Action(57601)));
    ASSERT_NE(button, nullptr);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), button->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(pane->text(), QString::fromUtf8("기존 문서를 엽니다"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(pane->text(), QString::fromUtf8("준비"));
    EXPECT_EQ(button->toolTip(), QString::fromUtf8("Trakdex.dat 파일 열기"));

    // Inside an open menu an item without a prompt leaves the pane empty.
    QMenu* file = Frame().Menus()[0];
    file->popup(Frame().mapToGlobal(QPoint(0, 0)));
    QCoreApplication::processEvents();
    file->setActiveAction(Frame().Action(57603));
    EXPECT_EQ(pane->text(), QString::fromUtf8("현재 열린 문서를 저장합니다"));
    file->setActiveAction(Frame().Action(32776));
    EXPECT_EQ(pane->text(), QString());
    file->hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->text(), QString::fromUtf8("준비"));

    // Three indicators, each showing its name while its lock is on; all greyed, with their names, while
    // the lock state cannot be read (as offscreen).
    const LockKeyState locks = ReadLockKeys();
    const bool on[3] = { locks.caps, locks.num, locks.scroll };
    const char* names[3] = { "CAP", "NUM", "SCRL" };
    for (int i = 0; i < 3; ++i) {
        QLabel* indicator = Frame().Indicator(i);
        ASSERT_NE(indicator, nullptr);
        EXPECT_EQ(indicator->isEnabled(), locks.known);
        EXPECT_EQ(indicator->text(), !locks.known || on[i] ? QString::fromLatin1(names[i]) : QString());
    }

    // The toggles hide and show the bars, and their check marks follow.
    QAction* toolbarToggle = Frame().Action(59392);
    QAction* statusToggle = Frame().Action(59393);
    EXPECT_TRUE(toolbarToggle->isChecked());
    EXPECT_TRUE(statusToggle->isChecked());
    toolbarToggle->trigger();
    EXPECT_FALSE(Frame().ToolBar()->isVisible());
    EXPECT_FALSE(toolbarToggle->isChecked());
    statusToggle->trigger();
    EXPECT_FALSE(Frame().statusBar()->isVisible());
    EXPECT_FALSE(statusToggle->isChecked());
    toolbarToggle->trigger();
    statusToggle->trigger();
    EXPECT_TRUE(Frame().ToolBar()->isVisible());
    EXPECT_TRUE(toolbarToggle->isChecked());
    EXPECT_TRUE(Frame().statusBar()->isVisible());
    EXPECT_TRUE(statusToggle->isChecked());
}

TEST_F(FrameTest, PrintPreviewShowsTheGridsPagesAndRemembersTheLayout)
{
    ASSERT_TRUE(Start());
    std::vector<ChartHeader> records;
    for (int id = 1; id <= 120; ++id)
        records.push_back(MakeRecord(id, "Song " + std::to_string(id)));
    OpenList(WriteList("Trakdex.dat", records));

    int pages = 0;
    OnModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
        auto* preview = dialog->findChild<QPrintPreviewWidget*>();
        if (!preview) {
            ADD_FAILURE() << "no preview widget";
            dialog->reject();
            return;
        }
        preview->updatePreview();
        pages = preview->pageCount();
        preview->setViewMode(QPrintPreviewWidget::FacingPagesView);
        dialog->reject();
    });
    Frame().RunCommand(57609);
    EXPECT_GT(pages, 1);   // 121 rows do not fit one page
    EXPECT_EQ(app->PreviewPages(), 2);

    app->ExitInstance();
    EXPECT_EQ(Profile()->value(QStringLiteral("Settings/PreviewPages")).toInt(), 2);
}

// Ctrl+P goes to the grid's own print dialog (also with an empty grid), print setup to the page setup
// of the application's printer, and the last toolbar button to the about box.
TEST_F(FrameTest, PrintSetupAndAboutReachTheirDialogs)
{
    ASSERT_TRUE(Start());
    bool printDialog = false, pageSetup = false, about = false;
    OnModal<QPrintDialog>([&](QPrintDialog* dialog) {
        printDialog = true;
        dialog->reject();
    });
    QTest::keyClick(Frame().Form(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(printDialog);

    OnModal<QPageSetupDialog>([&](QPageSetupDialog* dialog) {
        pageSetup = dialog->printer() == &app->Printer();
        dialog->reject();
    });
    Frame().Action(57606)->trigger();
    EXPECT_TRUE(pageSetup);

    OnModal<CAboutBox>([&](CAboutBox* box) {
        about = box->parentWidget() == &Frame();
        box->OkButton()->click();
    });
    QTest::mouseClick(Frame().ToolBar()->widgetForAction(Frame().Action(57664)), Qt::LeftButton);
    EXPECT_TRUE(about);
}

} // namespace
