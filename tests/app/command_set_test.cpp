// The command set as the window shows it: the menu tree with every text and separator, the prompts
// (status text and tooltip), the toolbar's buttons and the accelerator keys, each against a table of its
// own here.
#include "app_fixture.h"

#include "app/command_set.h"
#include "app/toolbar_images.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <set>

namespace {

// One expected entry of a menu, told apart by its id: the tests look for zero first, then for a
// negative id, and take the rest as commands. A prompt holds two parts split by a newline, the
// status text and then the tooltip. A separator's text and prompt are not read.
struct ExpectedItem {
    int id;             // 0: separator; -1: a submenu (kLanguageItems)
    const char* text;
    const char* prompt; // nullptr: none
};

// A menu of the menu bar with its entries in display order. Entries are matched by index, so an
// item put in or taken out of the program's menu needs the same change at the same place here.
struct ExpectedMenu {
    const char* title;
    std::vector<ExpectedItem> items;
};

// Written out as literals and not read from the command set, so a changed text, id or order there
// shows up as a failure. Whatever follows a tab in a text is the key hint. The recent list entries
// have empty texts because the profile starts without any.
const std::vector<ExpectedMenu> kMenu = {
    { "文件(&F)",
      {
          { 57600, "Trakdex.dat 查找(&N)\tCtrl+N", "새 문서를 작성합니다\nTrakdex.dat 파일 만들기" },
          { 57601, "Trakdex.dat 打开(&O)...\tCtrl+O", "기존 문서를 엽니다\nTrakdex.dat 파일 열기" },
          { 57603, "Trakdex.dat 保存(&S)\tCtrl+S", "현재 열린 문서를 저장합니다\nTrakdex.dat 파일 저장" },
          { 57604, "文件另存为(&A)\tCtrl+Shift+S", "현재 열린 문서를 다른 이름으로 저장합니다\n다른 이름으로 저장" },
          { 0, nullptr, nullptr },
          { 32776, "MusicPrice.dat  打开(&M)", nullptr },
          { 0, nullptr, nullptr },
          { 32777, "收缩(&U)..", nullptr },
          { 0, nullptr, nullptr },
          { 32778, "排列(&D)", nullptr },
          { 32820, "添加谱面(&G)...", "고른 qnt 파일이나 폴더의 곡을 목록에 더하고, ID 가 같은 곡은 새 qnt 로 바꿉니다\n곡 묶음 추가" },
          { 32779, "导出为文本(&T)", nullptr },
          { 32800, "导出为 CSV(&E)...", "표 전체를 CSV 파일로 내보냅니다\nCSV로 내보내기" },
          { 32801, "导入 CSV(&I)...", "CSV 파일에서 바뀐 값을 표에 가져옵니다\nCSV 가져오기" },
          { 32790, "检查(&K)...", "목록에서 겹치는 ID, 곡이 없는 항목, 잘못된 날짜와 텍스트를 찾습니다\n목록 검사" },
          { 32791, "比较(&C)...", "현재 목록을 다른 목록 파일과 비교합니다\n목록 비교" },
          { 0, nullptr, nullptr },
          { 57607, "打印(&P)...\tCtrl+P", "현재 열린 문서를 인쇄합니다\n인쇄" },
          { 57609, "打印预览(&V)", "쪽 전체를 표시합니다\n인쇄 미리 보기" },
          { 57606, "打印设置(&R)...", "프린터와 인쇄 옵션을 변경합니다\n인쇄 설정" },
          { 0, nullptr, nullptr },
          // The recent lists, hidden while the profile has none (texts follow the list).
          { 57616, "", nullptr },
          { 57617, "", nullptr },
          { 57618, "", nullptr },
          { 57619, "", nullptr },
          { 0, nullptr, nullptr },
          { 57665, "退出(&X)", "응용 프로그램을 종료하기 위해 문서를 저장할 것인지 묻습니다\n종료" },
      } },
    { "编辑(&E)",
      {
          { 57643, "撤销(&U)\tCtrl+Z", "마지막으로 한 동작을 취소합니다\n실행 취소" },
          { 57644, "重做(&R)\tCtrl+Y", "마지막으로 취소한 동작을 다시 실행합니다\n다시 실행" },
          { 0, nullptr, nullptr },
          { 57635, "剪切(&T)\tCtrl+X", "선택 부분을 잘라내어 클립보드에 넣습니다\n잘라내기" },
          { 57634, "复制(&C)\tCtrl+C", "선택 부분을 복사하여 클립보드에 넣습니다\n복사" },
          { 57637, "粘贴(&P)\tCtrl+V", "클립보드의 내용을 붙여 넣습니다\n붙여넣기" },
          { 57632, "删除(&D)\tDel", "선택 부분을 지웁니다\n지우기" },
          { 57642, "全选(&A)\tCtrl+A", "표의 모든 칸을 선택합니다\n모두 선택" },
          { 32802, "向下填充(&I)\tCtrl+D", "선택 부분의 맨 위 칸을 아래 칸들에 채웁니다\n아래로 채우기" },
          { 32813, "删除歌曲(&M)\tCtrl+-", "선택한 행의 곡을 목록에서 지웁니다\n곡 삭제" },
          { 0, nullptr, nullptr },
          { 32771, "查找(&F)...\tCtrl+F", "목록에서 지정한 텍스트를 찾습니다\n찾기" },
          { 32780, "查找下一个(&N)\tF3", "지정한 텍스트를 다음 칸에서 찾습니다\n다음 찾기" },
          { 32781, "查找上一个(&V)\tShift+F3", "지정한 텍스트를 이전 칸에서 찾습니다\n이전 찾기" },
          { 32810, "替换(&H)...\tCtrl+H", "목록에서 지정한 텍스트를 찾아 다른 텍스트로 바꿉니다\n바꾸기" },
          { 0, nullptr, nullptr },
          { 32803, "升序排序(&S)", "현재 열의 값으로 행을 오름차순 정렬합니다\n오름차순 정렬" },
          { 32804, "降序排序(&O)", "현재 열의 값으로 행을 내림차순 정렬합니다\n내림차순 정렬" },
          { 32805, "文件顺序(&L)", "행을 목록 파일의 순서로 되돌립니다\n파일 순서" },
      } },
    { "视图(&V)",
      {
          { 59392, "按钮(&T)", "도구 모음을 보이거나 감춥니다\n도구 모음 전환" },
          { 59393, "状态栏(&S)", "상태 표시줄을 표시하거나 감춥니다\n상태 표시줄 전환" },
          { 59394, "筛选行(&F)\tCtrl+Shift+L", "열마다 필터 칸이 있는 줄을 표 머리글 아래에 보이거나 감춥니다\n필터 줄 전환" },
          { -1, "语言(&L)", nullptr },
      } },
    { "帮助(&H)",
      {
          { 57664, "Trakdex 关于(&A)...", "프로그램 정보와 버전 정보, 저작권 정보를 표시합니다\n정보" },
      } },
};

// The Language submenu of the View menu: items that are checked as they are chosen.
const std::vector<ExpectedItem> kLanguageItems = {
    { 59395, "内置文字(&B)", "창의 글자를 기본 글자로 보입니다\n기본 글자" },
    { 59396, "English(&E)", "창의 글자를 영어로 보입니다\n영어" },
};

// Toolbar: command per button, 0 for a separator.
const std::vector<int> kToolbar = { 57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 0, 57664 };

// Gives part 0, the status text, or part 1, the tooltip, of a prompt. A null prompt, or a part
// that is not there, gives an empty string, so an item without a prompt is expected to have an
// empty status text.
QString Part(const char* prompt, int part)
{
    if (!prompt)
        return {};
    return QString::fromUtf8(prompt).split(QLatin1Char('\n')).value(part);
}

using CommandSetTest = AppTest;

TEST_F(CommandSetTest, MenuTreeTextsSeparatorsAndPrompts)
{
    ASSERT_TRUE(Start());
    const std::vector<QMenu*>& menus = Frame().Menus();
    const QList<QAction*> bar = Frame().menuBar()->actions();
    // The sizes are asserted before the loops because both lists are indexed with the same
    // numbers; a missing menu would otherwise be read past the end.
    ASSERT_EQ(menus.size(), kMenu.size());
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(kMenu.size()));
    for (std::size_t m = 0; m < kMenu.size(); ++m) {
        SCOPED_TRACE(kMenu[m].title);
        EXPECT_EQ(bar[static_cast<qsizetype>(m)]->menu(), menus[m]);
        EXPECT_EQ(menus[m]->title(), QString::fromUtf8(kMenu[m].title));
        const QList<QAction*> items = menus[m]->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(kMenu[m].items.size()));
        for (std::size_t i = 0; i < kMenu[m].items.size(); ++i) {
            const ExpectedItem& expected = kMenu[m].items[i];
            QAction* action = items[static_cast<qsizetype>(i)];
            // With the menu title traced above, a failure names the menu and the position of the
            // item in it.
            SCOPED_TRACE(i);
            if (!expected.id) {
                EXPECT_TRUE(action->isSeparator());
                continue;
            }
            // Tested after zero and before the command checks: -1 is only a mark in the table, and
            // no action could be looked up by it. The submenu's own items are compared with
            // kLanguageItems.
            if (expected.id < 0) {
                ASSERT_NE(action->menu(), nullptr);
                EXPECT_EQ(action->menu()->title(), QString::fromUtf8(expected.text));
                const QList<QAction*> subitems = action->menu()->actions();
                ASSERT_EQ(subitems.size(), static_cast<qsizetype>(kLanguageItems.size()));
                for (std::size_t s = 0; s < kLanguageItems.size(); ++s) {
                    const ExpectedItem& language = kLanguageItems[s];
                    QAction* item = subitems[static_cast<qsizetype>(s)];
                    // The same object and not just the same text: the menu has to show the action
                    // the frame keeps for the id, or its checked and enabled state would not
                    // follow.
                    EXPECT_EQ(item, Frame().Action(language.id));
                    EXPECT_EQ(item->text(), QString::fromUtf8(language.text));
                    EXPECT_EQ(item->statusTip(), Part(language.prompt, 0));
                    EXPECT_EQ(item->toolTip(), Part(language.prompt, 1));
                    EXPECT_TRUE(item->isCheckable());
                    EXPECT_EQ(item->isChecked(), language.id == 59395);   // the built-in texts by default
                }
                continue;
            }
            EXPECT_FALSE(action->isSeparator());
            EXPECT_EQ(action, Frame().Action(expected.id));
            EXPECT_EQ(action->text(), QString::fromUtf8(expected.text));
            // A key hint after the tab is text only: no action carries a shortcut of Qt's.
            EXPECT_TRUE(action->shortcut().isEmpty());
            EXPECT_EQ(action->statusTip(), Part(expected.prompt, 0));
            // Without a prompt the tooltip is left alone, because a QAction with no tooltip set
            // derives one from its text and so does not return an empty string.
            if (expected.prompt) {
                EXPECT_EQ(action->toolTip(), Part(expected.prompt, 1));
            }
            // Only the three items that show or hide a part of the window are checkable here; the
            // language items, checkable too, were handled in the submenu branch.
            EXPECT_EQ(action->isCheckable(), expected.id == 59392 || expected.id == 59393 || expected.id == 59394);
        }
    }
}

TEST_F(CommandSetTest, ToolbarButtonsInOrderWithImagesPromptsAndTheUnhandledOnesGreyed)
{
    ASSERT_TRUE(Start());
    QToolBar* toolBar = Frame().ToolBar();
    const QList<QAction*> actions = toolBar->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(kToolbar.size()));
    EXPECT_EQ(toolBar->iconSize(), QSize(16, 15));
    EXPECT_TRUE(toolBar->isMovable());
    EXPECT_TRUE(toolBar->isFloatable());
    EXPECT_EQ(toolBar->allowedAreas(), Qt::AllToolBarAreas);
    EXPECT_EQ(Frame().toolBarArea(toolBar), Qt::TopToolBarArea);

    // Asserted because the loop takes one image for each button: the eleven entries of kToolbar
    // less three separators make eight.
    ASSERT_EQ(ToolbarImageCount(), 8);
    // Counts buttons and not entries, so separators use up no image. The fifth entry, 57635, comes
    // after three buttons and a separator and takes image 3.
    int image = 0;
    for (std::size_t i = 0; i < kToolbar.size(); ++i) {
        SCOPED_TRACE(i);
        QAction* action = actions[static_cast<qsizetype>(i)];
        if (!kToolbar[i]) {
            EXPECT_TRUE(action->isSeparator());
            continue;
        }
        EXPECT_EQ(action, Frame().Action(kToolbar[i]));
        QPixmap pixmap = ToolbarImage(image++);
        EXPECT_EQ(pixmap.size(), QSize(16, 15));
        EXPECT_FALSE(action->icon().isNull());
        // The cast gives null when the toolbar made some other kind of widget for the action,
        // which the assertion then reports.
        auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->autoRaise());   // flat
        // Cut, copy and paste are expected to be greyed right after the start, and every other
        // button enabled.
        const bool unhandled = kToolbar[i] == 57635 || kToolbar[i] == 57634 || kToolbar[i] == 57637;
        EXPECT_EQ(button->isEnabled(), !unhandled);
    }
}

// The letter an item's text gives it ("&&" is an ampersand); nothing when the text has none or several.
QChar Mnemonic(const QString& text)
{
    QChar letter;
    int count = 0;
    // Stops one short of the end, so text[i + 1] is always valid; an ampersand as the last
    // character counts for nothing.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&')) {
            // Upper case, so that "&n" and "&N" count as the same letter when a menu is searched
            // for doubles.
            letter = text[i + 1].toUpper();
            ++count;
        }
        // Steps over the character after the ampersand. In "A&&B" the second ampersand would
        // otherwise be read as the start of "&B" and give a mnemonic that the menu does not have.
        ++i;
    }
    // The null character stands for both failures, no letter and several, so callers need a single
    // test.
    return count == 1 ? letter : QChar();
}

// Every item of every menu, the context menus' and the submenus' too, is reached by a letter of its own in
// its menu, and the menus by letters of their own on the menu bar; the key an item shows after its tab runs
// it. So in either language.
TEST_F(CommandSetTest, EveryItemHasAMnemonicOfItsOwnAndShowsTheKeyThatRunsIt)
{
    ASSERT_TRUE(Start());
    // Two recent files make two of the hidden entries visible, so that their mnemonics are checked
    // with the rest of the menu.
    app->AddToRecentFileList((dir.path() / "a.dat").string());
    app->AddToRecentFileList((dir.path() / "b.dat").string());
    // A std::function captured by reference, because the lambda calls itself for submenus and
    // needs a name with a type to do so.
    std::function<void(const QString&, const QList<QAction*>&)> checkMenu = [&checkMenu](const QString& name,
                                                                                       const QList<QAction*>& items) {
        SCOPED_TRACE(name.toStdString());
        // A new set for each call: a letter has to be unique within its own menu, while a submenu
        // may use it again.
        std::set<QChar> letters;
        for (QAction* action : items) {
            // Hidden entries cannot be reached by a letter, so the recent entries left unused are
            // no conflict.
            if (action->isSeparator() || !action->isVisible())
                continue;
            const QString text = action->text();
            SCOPED_TRACE(text.toStdString());
            // Only the part before the tab is searched: "Trakdex.dat 保存(&S)\tCtrl+S" gives S, and
            // the rest is checked as a key below.
            const QChar letter = Mnemonic(text.section(QLatin1Char('\t'), 0, 0));
            ASSERT_FALSE(letter.isNull()) << "no mnemonic, or more than one";
            EXPECT_TRUE(letters.insert(letter).second) << "mnemonic used twice in the menu";
            const QString hint = text.section(QLatin1Char('\t'), 1);
            if (!hint.isEmpty()) {
                // Portable text reads the hint the same way in any locale. "Ctrl+-" becomes Ctrl
                // with the minus key, which the accelerator table must map to the id stored in the
                // action's data.
                const QKeySequence key = QKeySequence::fromString(hint, QKeySequence::PortableText);
                ASSERT_EQ(key.count(), 1);
                EXPECT_EQ(appres::CommandForKey(key[0]), action->data().toInt()) << "the hint names another key";
            }
            // The item that opens the submenu has been checked as part of this menu; its contents
            // are then checked as a menu of their own.
            if (action->menu())
                checkMenu(action->menu()->title(), action->menu()->actions());
        }
    };
    // English first and the built-in texts last, so the window ends in the language it started
    // with.
    for (int language : { 59396, 59395 }) {
        Frame().RunCommand(language);
        SCOPED_TRACE(language);
        std::set<QChar> titles;
        for (QMenu* menu : Frame().Menus()) {
            // Sent by hand because the menus are never opened here, and the recent entries are
            // filled in only when their menu is about to show.
            emit menu->aboutToShow();   // the recent lists take their texts
            EXPECT_TRUE(titles.insert(Mnemonic(menu->title())).second) << menu->title().toStdString();
            checkMenu(menu->title(), menu->actions());
        }
        // A single title without a mnemonic would still be inserted without a clash, as a null
        // character, so it is looked for separately.
        EXPECT_FALSE(titles.count(QChar()));
        // Hidden items are skipped above, so without this check the recent entries could go
        // untested unnoticed.
        EXPECT_TRUE(Frame().Action(57616)->isVisible());   // the recent lists were among them, &1 and &2
        // The two context menus do not hang on the menu bar, so the loop over Menus() does not
        // reach them.
        checkMenu(QStringLiteral("cell menu"), Frame().CellMenu()->actions());
        checkMenu(QStringLiteral("header menu"), Frame().HeaderMenu()->actions());
        for (QAction* action : Frame().HeaderMenu()->actions())
            EXPECT_TRUE(action->isSeparator() || !action->statusTip().isEmpty()) << action->text().toStdString();
    }
}

// Looks keys up directly, without a window. A key has to match with exactly its modifiers: F3 and
// Shift+F3 have commands, while Ctrl+F3 must give 0 and not fall back to plain F3.
TEST(CommandKeys, AcceleratorTableWithExactModifiers)
{
    struct Case {
        QKeyCombination key;
        int id;   // 0: not in the table
    };
    // Several keys may run one command, as Ctrl+C and Ctrl+Insert both give 57634. The ids 57680
    // and 57681 have keys here but no item in kMenu.
    const Case cases[] = {
        { Qt::CTRL | Qt::Key_N, 57600 },
        { Qt::CTRL | Qt::Key_O, 57601 },
        { Qt::CTRL | Qt::Key_S, 57603 },
        { Qt::CTRL | Qt::Key_P, 57607 },
        { Qt::CTRL | Qt::Key_C, 57634 },
        { Qt::CTRL | Qt::Key_Insert, 57634 },
        { Qt::CTRL | Qt::Key_X, 57635 },
        { Qt::SHIFT | Qt::Key_Delete, 57635 },
        { Qt::CTRL | Qt::Key_V, 57637 },
        { Qt::SHIFT | Qt::Key_Insert, 57637 },
        { Qt::CTRL | Qt::Key_Z, 57643 },
        { Qt::ALT | Qt::Key_Backspace, 57643 },
        { Qt::CTRL | Qt::Key_Y, 57644 },
        { Qt::CTRL | Qt::SHIFT | Qt::Key_Z, 57644 },
        { QKeyCombination(Qt::Key_Delete), 57632 },
        { Qt::CTRL | Qt::Key_F, 32771 },
        { QKeyCombination(Qt::Key_F3), 32780 },
        { Qt::SHIFT | Qt::Key_F3, 32781 },
        { Qt::CTRL | Qt::Key_F3, 0 },
        { QKeyCombination(Qt::Key_F6), 57680 },
        { Qt::SHIFT | Qt::Key_F6, 57681 },
        { Qt::CTRL | Qt::SHIFT | Qt::Key_S, 57604 },
        { Qt::CTRL | Qt::Key_A, 57642 },
        { Qt::CTRL | Qt::Key_D, 32802 },
        { Qt::CTRL | Qt::Key_H, 32810 },
        { Qt::CTRL | Qt::Key_Minus, 32813 },
        { Qt::CTRL | Qt::SHIFT | Qt::Key_L, 59394 },
        // Other modifiers make another key.
        { Qt::CTRL | Qt::SHIFT | Qt::Key_A, 0 },
        { Qt::CTRL | Qt::SHIFT | Qt::Key_D, 0 },
        { Qt::CTRL | Qt::SHIFT | Qt::Key_C, 0 },
        { Qt::CTRL | Qt::ALT | Qt::Key_S, 0 },
        { QKeyCombination(Qt::Key_C), 0 },
        { Qt::CTRL | Qt::Key_Delete, 0 },
        { QKeyCombination(Qt::Key_Backspace), 0 },
        // The keypad's Insert is the same key.
        { QKeyCombination(Qt::ShiftModifier | Qt::KeypadModifier, Qt::Key_Insert), 57637 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        EXPECT_EQ(appres::CommandForKey(c.key), c.id);
    }
    // Catches accelerators that no case names. The cases hold 27 keys with a command, but the
    // keypad's Shift+Insert is the plain one again, which leaves 26 entries. A new accelerator
    // needs a case above and a higher count here.
    EXPECT_EQ(appres::Accelerators().size(), 26u);
}

} // namespace
