/*
 * Holds the command tables as constant data and answers lookups by key or by command id. Texts are
 * stored in their built-in form, marked for translation in the context Window, and Tr turns them
 * into the language in use at the time it is called. A key goes through CommandForKey to an id; an
 * id goes through StatusTextFor or ToolTipFor to PromptPart, which finds the prompt, translates it
 * and then splits it. The value 0 stands for a separator, a submenu or no command, so no real
 * command can have it as its id.
 */
#include "app/command_set.h"

#include "framework/commands.h"

#include <QCoreApplication>

namespace appres {

// The extern declarations in the header give these constants external linkage; without that
// include, a const pointer at namespace scope would be private to this file. The title and the
// untitled name are not marked, so Qt's translation tools do not collect them.
const char* const kAppTitle = "Trakdex";
const char* const kUntitledName = "Vantu";
const char* const kIdlePrompt = QT_TRANSLATE_NOOP("Window", "준비");
// The leading space sets the mark off from the file name it follows.
const char* const kDamagedMark = QT_TRANSLATE_NOOP("Window", " (손상된 파일)");
const char* const kListChangedOnDisk = QT_TRANSLATE_NOOP("Window", "%1 파일을 다른 프로그램이 바꾸었습니다..");
const char* const kReopenButton = QT_TRANSLATE_NOOP("Window", "重新打开");
const char* const kShownRows = QT_TRANSLATE_NOOP("Window", "%1 / %2 행");

namespace {

// Texts that two menus show: the Edit menu's sort items, by the focused column, and the header's
// context menu, by its column.
const char* const kSortAscendingText = QT_TRANSLATE_NOOP("Window", "升序排序(&S)");
const char* const kSortDescendingText = QT_TRANSLATE_NOOP("Window", "降序排序(&O)");
const char* const kFileOrderText = QT_TRANSLATE_NOOP("Window", "文件顺序(&L)");

} // namespace

QString Tr(const char* text)
{
    // The lookup happens at each call, so a text already shown keeps its old language until the
    // caller asks again. The context has to match the one in the QT_TRANSLATE_NOOP marks. Where no
    // translation is found, Qt returns the built-in text itself.
    return QCoreApplication::translate("Window", text);
}

const std::vector<MenuItem>& LanguageMenu()
{
    // Built on the first call and kept to the end of the program, which lets MainMenu store the
    // address of this vector.
    static const std::vector<MenuItem> items = {
        { cmd::LanguageBuiltIn, QT_TRANSLATE_NOOP("Window", "内置文字(&B)") },
        { cmd::LanguageEnglish, QT_TRANSLATE_NOOP("Window", "English(&E)") },
    };
    return items;
}

const std::vector<Menu>& MainMenu()
{
    // The built-in text is also the key by which its translation is found, so a reworded item
    // shows untranslated until the translation follows. The hint after the tab binds no key:
    // CommandForKey reads Accelerators, and the two have to be changed together. An entry with id
    // 0 and no text is a separator; the Language entry has id 0 too, but also a text and a
    // submenu, so the id alone does not tell them apart.
    static const std::vector<Menu> menu = {
        { QT_TRANSLATE_NOOP("Window", "文件(&F)"),
          {
              { cmd::FileNew, QT_TRANSLATE_NOOP("Window", "Trakdex.dat 查找(&N)\tCtrl+N") },
              { cmd::FileOpen, QT_TRANSLATE_NOOP("Window", "Trakdex.dat 打开(&O)...\tCtrl+O") },
              { cmd::FileSave, QT_TRANSLATE_NOOP("Window", "Trakdex.dat 保存(&S)\tCtrl+S") },
              { cmd::FileSaveAs, QT_TRANSLATE_NOOP("Window", "文件另存为(&A)\tCtrl+Shift+S") },
              { 0, nullptr },
              { cmd::OpenPriceFile, QT_TRANSLATE_NOOP("Window", "MusicPrice.dat  打开(&M)") },
              { 0, nullptr },
              { cmd::ApplyEdits, QT_TRANSLATE_NOOP("Window", "收缩(&U)..") },
              { 0, nullptr },
              { cmd::AppendSong, QT_TRANSLATE_NOOP("Window", "排列(&D)") },
              { cmd::AddCharts, QT_TRANSLATE_NOOP("Window", "添加谱面(&G)...") },
              { cmd::ExportText, QT_TRANSLATE_NOOP("Window", "导出为文本(&T)") },
              { cmd::ExportCsv, QT_TRANSLATE_NOOP("Window", "导出为 CSV(&E)...") },
              { cmd::ImportCsv, QT_TRANSLATE_NOOP("Window", "导入 CSV(&I)...") },
              { cmd::CheckList, QT_TRANSLATE_NOOP("Window", "检查(&K)...") },
              { cmd::CompareList, QT_TRANSLATE_NOOP("Window", "比较(&C)...") },
              { 0, nullptr },
              { cmd::FilePrint, QT_TRANSLATE_NOOP("Window", "打印(&P)...\tCtrl+P") },
              { cmd::FilePrintPreview, QT_TRANSLATE_NOOP("Window", "打印预览(&V)") },
              { cmd::FilePrintSetup, QT_TRANSLATE_NOOP("Window", "打印设置(&R)...") },
              { 0, nullptr },
              { cmd::AppExit, QT_TRANSLATE_NOOP("Window", "退出(&X)") },
          } },
        { QT_TRANSLATE_NOOP("Window", "编辑(&E)"),
          {
              { cmd::EditUndo, QT_TRANSLATE_NOOP("Window", "撤销(&U)\tCtrl+Z") },
              { cmd::EditRedo, QT_TRANSLATE_NOOP("Window", "重做(&R)\tCtrl+Y") },
              { 0, nullptr },
              { cmd::EditCut, QT_TRANSLATE_NOOP("Window", "剪切(&T)\tCtrl+X") },
              { cmd::EditCopy, QT_TRANSLATE_NOOP("Window", "复制(&C)\tCtrl+C") },
              { cmd::EditPaste, QT_TRANSLATE_NOOP("Window", "粘贴(&P)\tCtrl+V") },
              { cmd::EditClear, QT_TRANSLATE_NOOP("Window", "删除(&D)\tDel") },
              { cmd::EditSelectAll, QT_TRANSLATE_NOOP("Window", "全选(&A)\tCtrl+A") },
              { cmd::EditFillDown, QT_TRANSLATE_NOOP("Window", "向下填充(&I)\tCtrl+D") },
              { cmd::RemoveSongs, QT_TRANSLATE_NOOP("Window", "删除歌曲(&M)\tCtrl+-") },
              { 0, nullptr },
              { cmd::EditFind, QT_TRANSLATE_NOOP("Window", "查找(&F)...\tCtrl+F") },
              { cmd::FindNext, QT_TRANSLATE_NOOP("Window", "查找下一个(&N)\tF3") },
              { cmd::FindPrevious, QT_TRANSLATE_NOOP("Window", "查找上一个(&V)\tShift+F3") },
              { cmd::EditReplace, QT_TRANSLATE_NOOP("Window", "替换(&H)...\tCtrl+H") },
              { 0, nullptr },
              { cmd::SortAscending, kSortAscendingText },
              { cmd::SortDescending, kSortDescendingText },
              { cmd::FileOrder, kFileOrderText },
          } },
        { QT_TRANSLATE_NOOP("Window", "视图(&V)"),
          {
              { cmd::ViewToolbar, QT_TRANSLATE_NOOP("Window", "按钮(&T)") },
              { cmd::ViewStatusBar, QT_TRANSLATE_NOOP("Window", "状态栏(&S)") },
              { cmd::ViewFilterRow, QT_TRANSLATE_NOOP("Window", "筛选行(&F)\tCtrl+Shift+L") },
              { 0, QT_TRANSLATE_NOOP("Window", "语言(&L)"), &LanguageMenu() },
          } },
        { QT_TRANSLATE_NOOP("Window", "帮助(&H)"),
          {
              { cmd::AppAbout, QT_TRANSLATE_NOOP("Window", "Trakdex 关于(&A)...") },
          } },
    };
    return menu;
}

const std::vector<int>& CellContextMenu()
{
    // Each nonzero id also has an item in MainMenu, and one added here needs such an item to take
    // its text from.
    static const std::vector<int> items = { cmd::EditCut, cmd::EditCopy, cmd::EditPaste, cmd::EditClear, 0, cmd::EditFillDown, 0, cmd::RemoveSongs };
    return items;
}

const std::vector<HeaderMenuItem>& HeaderContextMenu()
{
    // The sort items share their texts with the Edit menu but not their prompts: these speak of
    // this column, the one clicked, where kPrompts speaks of the current one. They have no line
    // break, as there is no tooltip part to split off.
    static const std::vector<HeaderMenuItem> items = {
        { HeaderAction::SortAscending, kSortAscendingText, QT_TRANSLATE_NOOP("Window", "이 열의 값으로 행을 오름차순 정렬합니다") },
        { HeaderAction::SortDescending, kSortDescendingText, QT_TRANSLATE_NOOP("Window", "이 열의 값으로 행을 내림차순 정렬합니다") },
        { HeaderAction::FileOrder, kFileOrderText, QT_TRANSLATE_NOOP("Window", "행을 목록 파일의 순서로 되돌립니다") },
        { HeaderAction::None, nullptr, nullptr },
        { HeaderAction::FitWidth, QT_TRANSLATE_NOOP("Window", "适合列宽(&W)"), QT_TRANSLATE_NOOP("Window", "이 열의 너비를 가장 긴 텍스트에 맞춥니다") },
        { HeaderAction::SelectColumn, QT_TRANSLATE_NOOP("Window", "选择整列(&C)"), QT_TRANSLATE_NOOP("Window", "이 열의 모든 칸을 선택합니다") },
    };
    return items;
}

const std::vector<Accelerator>& Accelerators()
{
    // Some commands have two keys, such as Ctrl+C and Ctrl+Insert for copying; the menu hint names
    // just the first. F6 and Shift+F6 run commands that have no menu item. The combinations are
    // all different, which matters because CommandForKey stops at the first match and a repeated
    // key would never be reached.
    static const std::vector<Accelerator> keys = {
        { Qt::CTRL | Qt::Key_N, cmd::FileNew },
        { Qt::CTRL | Qt::Key_O, cmd::FileOpen },
        { Qt::CTRL | Qt::Key_S, cmd::FileSave },
        { Qt::CTRL | Qt::SHIFT | Qt::Key_S, cmd::FileSaveAs },
        { Qt::CTRL | Qt::Key_P, cmd::FilePrint },
        { Qt::CTRL | Qt::Key_C, cmd::EditCopy },
        { Qt::CTRL | Qt::Key_Insert, cmd::EditCopy },
        { Qt::CTRL | Qt::Key_X, cmd::EditCut },
        { Qt::SHIFT | Qt::Key_Delete, cmd::EditCut },
        { Qt::CTRL | Qt::Key_V, cmd::EditPaste },
        { Qt::SHIFT | Qt::Key_Insert, cmd::EditPaste },
        { Qt::CTRL | Qt::Key_Z, cmd::EditUndo },
        { Qt::ALT | Qt::Key_Backspace, cmd::EditUndo },
        { Qt::CTRL | Qt::Key_Y, cmd::EditRedo },
        { Qt::CTRL | Qt::SHIFT | Qt::Key_Z, cmd::EditRedo },
        { QKeyCombination(Qt::Key_Delete), cmd::EditClear },
        { Qt::CTRL | Qt::Key_A, cmd::EditSelectAll },
        { Qt::CTRL | Qt::Key_D, cmd::EditFillDown },
        { Qt::CTRL | Qt::Key_Minus, cmd::RemoveSongs },
        { Qt::CTRL | Qt::Key_F, cmd::EditFind },
        { Qt::CTRL | Qt::Key_H, cmd::EditReplace },
        { QKeyCombination(Qt::Key_F3), cmd::FindNext },
        { Qt::SHIFT | Qt::Key_F3, cmd::FindPrevious },
        { QKeyCombination(Qt::Key_F6), cmd::NextPane },
        { Qt::SHIFT | Qt::Key_F6, cmd::PrevPane },
        { Qt::CTRL | Qt::SHIFT | Qt::Key_L, cmd::ViewFilterRow },
    };
    return keys;
}

int CommandForKey(QKeyCombination key)
{
    // Other modifier bits are dropped before comparing. Qt flags keys of the numeric pad with
    // KeypadModifier, so Ctrl with the pad's minus would otherwise not equal the table's
    // Ctrl+Minus.
    const Qt::KeyboardModifiers relevant = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    QKeyCombination wanted(key.keyboardModifiers() & relevant, key.key());
    for (const Accelerator& accelerator : Accelerators())
        if (accelerator.key == wanted)
            return accelerator.id;
    return 0;
}

const std::vector<int>& ToolbarButtons()
{
    // Each command here has an entry in kPrompts; for one without, ToolTipFor would give an empty
    // text.
    static const std::vector<int> buttons = {
        cmd::FileNew, cmd::FileOpen, cmd::FileSave, 0, cmd::EditCut, cmd::EditCopy, cmd::EditPaste, 0, cmd::FilePrint, 0,
        cmd::AppAbout,
    };
    return buttons;
}

namespace {

// Pairs a command with its prompt in the built-in text, both parts in one string.
struct Prompt {
    int id;
    const char* text;
};

// The order does not matter, but an id should stand here once, since PromptFor takes the first
// match. Some entries, such as ReplaceNext and NextPane, belong to commands outside the main menu.
// Not every menu command is listed: ApplyEdits has no entry, so both of its parts come back empty.
const Prompt kPrompts[] = {
    { cmd::FileNew, QT_TRANSLATE_NOOP("Window", "새 문서를 작성합니다\nTrakdex.dat 파일 만들기") },
    { cmd::FileOpen, QT_TRANSLATE_NOOP("Window", "기존 문서를 엽니다\nTrakdex.dat 파일 열기") },
    { cmd::FileSave, QT_TRANSLATE_NOOP("Window", "현재 열린 문서를 저장합니다\nTrakdex.dat 파일 저장") },
    { cmd::FileSaveAs, QT_TRANSLATE_NOOP("Window", "현재 열린 문서를 다른 이름으로 저장합니다\n다른 이름으로 저장") },
    { cmd::AddCharts, QT_TRANSLATE_NOOP("Window", "고른 qnt 파일이나 폴더의 곡을 목록에 더하고, ID 가 같은 곡은 새 qnt 로 바꿉니다\n곡 묶음 추가") },
    { cmd::CheckList, QT_TRANSLATE_NOOP("Window", "목록에서 겹치는 ID, 곡이 없는 항목, 잘못된 날짜와 텍스트를 찾습니다\n목록 검사") },
    { cmd::CompareList, QT_TRANSLATE_NOOP("Window", "현재 목록을 다른 목록 파일과 비교합니다\n목록 비교") },
    { cmd::FilePrint, QT_TRANSLATE_NOOP("Window", "현재 열린 문서를 인쇄합니다\n인쇄") },
    { cmd::FilePrintPreview, QT_TRANSLATE_NOOP("Window", "쪽 전체를 표시합니다\n인쇄 미리 보기") },
    { cmd::FilePrintSetup, QT_TRANSLATE_NOOP("Window", "프린터와 인쇄 옵션을 변경합니다\n인쇄 설정") },
    { cmd::AppExit, QT_TRANSLATE_NOOP("Window", "응용 프로그램을 종료하기 위해 문서를 저장할 것인지 묻습니다\n종료") },
    { cmd::ViewToolbar, QT_TRANSLATE_NOOP("Window", "도구 모음을 보이거나 감춥니다\n도구 모음 전환") },
    { cmd::ViewStatusBar, QT_TRANSLATE_NOOP("Window", "상태 표시줄을 표시하거나 감춥니다\n상태 표시줄 전환") },
    { cmd::ViewFilterRow, QT_TRANSLATE_NOOP("Window", "열마다 필터 칸이 있는 줄을 표 머리글 아래에 보이거나 감춥니다\n필터 줄 전환") },
    { cmd::AppAbout, QT_TRANSLATE_NOOP("Window", "프로그램 정보와 버전 정보, 저작권 정보를 표시합니다\n정보") },
    { cmd::EditCut, QT_TRANSLATE_NOOP("Window", "선택 부분을 잘라내어 클립보드에 넣습니다\n잘라내기") },
    { cmd::EditCopy, QT_TRANSLATE_NOOP("Window", "선택 부분을 복사하여 클립보드에 넣습니다\n복사") },
    { cmd::EditPaste, QT_TRANSLATE_NOOP("Window", "클립보드의 내용을 붙여 넣습니다\n붙여넣기") },
    { cmd::EditUndo, QT_TRANSLATE_NOOP("Window", "마지막으로 한 동작을 취소합니다\n실행 취소") },
    { cmd::EditFind, QT_TRANSLATE_NOOP("Window", "목록에서 지정한 텍스트를 찾습니다\n찾기") },
    { cmd::FindNext, QT_TRANSLATE_NOOP("Window", "지정한 텍스트를 다음 칸에서 찾습니다\n다음 찾기") },
    { cmd::FindPrevious, QT_TRANSLATE_NOOP("Window", "지정한 텍스트를 이전 칸에서 찾습니다\n이전 찾기") },
    { cmd::EditReplace, QT_TRANSLATE_NOOP("Window", "목록에서 지정한 텍스트를 찾아 다른 텍스트로 바꿉니다\n바꾸기") },
    { cmd::ReplaceNext, QT_TRANSLATE_NOOP("Window", "찾은 칸의 텍스트를 바꾸고 다음 칸을 찾습니다\n바꾸기") },
    { cmd::ReplaceAll, QT_TRANSLATE_NOOP("Window", "범위 안의 모든 칸에서 지정한 텍스트를 바꿉니다\n모두 바꾸기") },
    { cmd::ExportCsv, QT_TRANSLATE_NOOP("Window", "표 전체를 CSV 파일로 내보냅니다\nCSV로 내보내기") },
    { cmd::ImportCsv, QT_TRANSLATE_NOOP("Window", "CSV 파일에서 바뀐 값을 표에 가져옵니다\nCSV 가져오기") },
    { cmd::EditRedo, QT_TRANSLATE_NOOP("Window", "마지막으로 취소한 동작을 다시 실행합니다\n다시 실행") },
    { cmd::EditClear, QT_TRANSLATE_NOOP("Window", "선택 부분을 지웁니다\n지우기") },
    { cmd::EditSelectAll, QT_TRANSLATE_NOOP("Window", "표의 모든 칸을 선택합니다\n모두 선택") },
    { cmd::EditFillDown, QT_TRANSLATE_NOOP("Window", "선택 부분의 맨 위 칸을 아래 칸들에 채웁니다\n아래로 채우기") },
    { cmd::RemoveSongs, QT_TRANSLATE_NOOP("Window", "선택한 행의 곡을 목록에서 지웁니다\n곡 삭제") },
    { cmd::SortAscending, QT_TRANSLATE_NOOP("Window", "현재 열의 값으로 행을 오름차순 정렬합니다\n오름차순 정렬") },
    { cmd::SortDescending, QT_TRANSLATE_NOOP("Window", "현재 열의 값으로 행을 내림차순 정렬합니다\n내림차순 정렬") },
    { cmd::FileOrder, QT_TRANSLATE_NOOP("Window", "행을 목록 파일의 순서로 되돌립니다\n파일 순서") },
    { cmd::NextPane, QT_TRANSLATE_NOOP("Window", "다음 창으로 전환합니다\n다음 창") },
    { cmd::PrevPane, QT_TRANSLATE_NOOP("Window", "이전 창으로 전환합니다\n이전 창") },
    { cmd::LanguageBuiltIn, QT_TRANSLATE_NOOP("Window", "창의 글자를 기본 글자로 보입니다\n기본 글자") },
    { cmd::LanguageEnglish, QT_TRANSLATE_NOOP("Window", "창의 글자를 영어로 보입니다\n영어") },
};

// Gives the status bar text for part 0 and the tooltip for any other value. In the built-in prompt
// of FilePrint the line break is at index 15, so part 0 is the 15 characters before it and part 1
// is "인쇄", from index 16 on.
QString PromptPart(int id, int part)
{
    const char* prompt = PromptFor(id);
    if (!prompt)
        return {};
    // Translated whole, before the split, because the two parts form one translation entry. A
    // translation therefore has to keep the line break, or the tooltip comes out empty.
    const QString text = Tr(prompt);
    const qsizetype lineBreak = text.indexOf(QLatin1Char('\n'));
    if (lineBreak < 0)
        return part == 0 ? text : QString();
    return part == 0 ? text.left(lineBreak) : text.mid(lineBreak + 1);
}

} // namespace

// The result is the built-in text and points to a string literal: it needs no freeing, stays
// valid, and has to go through Tr before it is shown.
const char* PromptFor(int id)
{
    for (const Prompt& prompt : kPrompts)
        if (prompt.id == id)
            return prompt.text;
    return nullptr;
}

QString StatusTextFor(int id)
{
    return PromptPart(id, 0);
}

QString ToolTipFor(int id)
{
    return PromptPart(id, 1);
}

} // namespace appres
