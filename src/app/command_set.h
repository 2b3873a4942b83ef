// The editor's command set: the menu, the accelerator keys, the toolbar buttons and the prompt of every
// command. The main frame builds its widgets from these tables.
#pragma once

#include <QKeyCombination>
#include <QString>

#include <vector>

namespace appres {

// Texts of the string table. The texts of these tables are the built-in ones, which Tr translates into
// the language in use.
extern const char* const kAppTitle;      // "Trakdex": caption, profile name, print document name
extern const char* const kUntitledName;  // "Vantu": the name of the document made at start-up
extern const char* const kIdlePrompt;    // "준비": the status bar's message pane when idle
extern const char* const kDamagedMark;   // after the caption's file name while the list was read from a damaged file
extern const char* const kListChangedOnDisk;   // the status bar's note that another program changed the list's file (%1)
extern const char* const kReopenButton;        // its button, which reopens the file
extern const char* const kShownRows;           // the status bar's count of rows while a filter is on (shown %1, all %2)

struct MenuItem {
    int id;            // 0: a separator, or a submenu
    const char* text;  // a "\t" separates the key hint, which is text only
    const std::vector<MenuItem>* submenu = nullptr;   // the items of a submenu (id 0)
};

struct Menu {
    const char* title;
    std::vector<MenuItem> items;
};

// The main menu, top-level menus in order.
const std::vector<Menu>& MainMenu();
// The Language submenu of the View menu: the built-in texts, English.
const std::vector<MenuItem>& LanguageMenu();

// A text of these tables (or of the window) in the language in use: the built-in text through Qt's
// translation, in the context "Window".
QString Tr(const char* text);

// The context menu of the grid's cells: commands of the main menu (their texts), 0 for a separator.
const std::vector<int>& CellContextMenu();

// The context menu of a column header: what each item does with the column clicked.
enum class HeaderAction { None, SortAscending, SortDescending, FileOrder, FitWidth, SelectColumn };
struct HeaderMenuItem {
    HeaderAction action;   // None: a separator
    const char* text;
    const char* prompt;    // the status bar's text while the item is hovered
};
const std::vector<HeaderMenuItem>& HeaderContextMenu();

struct Accelerator {
    QKeyCombination key;
    int id;
};

// The accelerator table. Keys compare with their Ctrl, Shift and Alt state exactly.
const std::vector<Accelerator>& Accelerators();
// The command a key runs, or 0 when the table does not list the key.
int CommandForKey(QKeyCombination key);

// The toolbar: a command per button, 0 for a separator.
const std::vector<int>& ToolbarButtons();

// The prompt of a command ("status bar text\ntooltip"), or nullptr when the command has none.
const char* PromptFor(int id);
// Its two parts; empty when there is no prompt.
QString StatusTextFor(int id);
QString ToolTipFor(int id);

} // namespace appres
