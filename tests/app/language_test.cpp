// The window's language: the View menu's Language items switch every text at once (menus, prompts, the
// status bar, the grid's titles, the editor's messages and Qt's own buttons) without refilling the grid;
// the profile keeps the menu's choice, and --language chooses for one run.
#include "app_fixture.h"
#include "modal_dialog.h"

#include "app/command_set.h"
#include "app/find_bar.h"
#include "app/language.h"
#include "app/qt_shell.h"
#include "framework/commands.h"
#include "framework/messages.h"
#include "view/grid_layout.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace {

using LanguageTest = AppTest;

// What the window shows in one language.
struct Shown {
    int command;               // the Language item that chooses it
    const char* fileMenu;      // the first menu's title
    const char* openItem;      // File > Open
    const char* openTip;       // its tooltip
    const char* idle;          // the status bar when idle
    const char* latestTitle;   // the header of the new-song column titled in Chinese
    const char* findLabel;     // the find bar's field
    const char* checkClean;    // the editor's message after a check that found nothing
    const char* saveQuestion;  // the question before unsaved work is lost
    const char* saveButton;    // Qt's own Save button in that question
};

const Shown kBuiltIn { cmd::LanguageBuiltIn, "文件(&F)", "Trakdex.dat 打开(&O)...\tCtrl+O", "Trakdex.dat 파일 열기", "준비", "最新歌曲",
                       "查找:", "목록에서 문제를 찾지 못했습니다..", "변경 내용을 Trakdex.dat 파일에 저장하시겠습니까..", "저장" };
const Shown kEnglish { cmd::LanguageEnglish, "&File", "&Open Trakdex.dat...\tCtrl+O", "Open Trakdex.dat", "Ready", "Latest",
                       "Find:", "No problems were found in the list.", "Save the changes to Trakdex.dat?", "Save" };

TEST_F(LanguageTest, SwitchingReadsTheMenusTheGridHeaderAndTheMessagesInEitherLanguage)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(app->Language().HasEnglish()) << "the English translation is in the resources";
    ASSERT_TRUE(app->Language().HasQtKorean()) << "Qt's Korean translation is installed";
    OpenList(WriteList("Trakdex.dat", { MakeRecord(1, "Alpha"), MakeRecord(2, "Beta") }));
    ASSERT_EQ(View().Grid().GetRows(), 3);
    // An edit not yet applied: a refill of the grid would lose it, a switch of language must not.
    ASSERT_EQ(View().TypeCellText(1, layout::ColTitle, "Gamma"), CellEdit::Stored);

    for (const Shown& language : { kEnglish, kBuiltIn, kEnglish }) {
        SCOPED_TRACE(language.fileMenu);
        Frame().RunCommand(language.command);
        EXPECT_TRUE(Frame().Action(language.command)->isChecked());
        EXPECT_EQ(Frame().Action(cmd::LanguageBuiltIn)->isChecked(), language.command == cmd::LanguageBuiltIn);

        EXPECT_EQ(Frame().Menus().front()->title(), QString::fromUtf8(language.fileMenu));
        EXPECT_EQ(Frame().Action(cmd::FileOpen)->text(), QString::fromUtf8(language.openItem));
        EXPECT_EQ(Frame().Action(cmd::FileOpen)->toolTip(), QString::fromUtf8(language.openTip));
        EXPECT_EQ(Frame().MessagePane()->text(), QString::fromUtf8(language.idle));
        EXPECT_EQ(Frame().FindBar()->Field()->accessibleName() + QLatin1Char(':'), QString::fromUtf8(language.findLabel));
        EXPECT_EQ(codepage::ToUtf8(View().Grid().CellText(0, layout::ColLatestMark)), language.latestTitle);
        EXPECT_EQ(View().Grid().CellText(1, layout::ColTitle), "Gamma");
        EXPECT_TRUE(View().IsModified());

        Frame().RunCommand(cmd::CheckList);
        ASSERT_FALSE(shell.messages.empty());
        EXPECT_EQ(shell.messages.back(), language.checkClean);

        // A question of the editor in a message box of Qt's: its text and Qt's button in one language.
        QtShell desktop;
        bool asked = false;
        OnModal<QMessageBox>([&](QMessageBox* box) {
            asked = true;
            EXPECT_EQ(box->text(), QString::fromUtf8(language.saveQuestion));
            EXPECT_EQ(box->button(QMessageBox::Save)->text(), QString::fromUtf8(language.saveButton));
            box->button(QMessageBox::Cancel)->click();
        });
        EXPECT_EQ(desktop.AskSaveChanges(msg::Text(msg::Id::AskSaveChanges, { "Trakdex.dat" })), Shell::SaveAnswer::Cancel);
        EXPECT_TRUE(asked);
    }
    // The profile keeps the last choice.
    EXPECT_EQ(Profile()->value(QStringLiteral("Settings/Language")).toString(), QStringLiteral("en"));
}

TEST_F(LanguageTest, TheProfileKeepsTheMenusChoiceAndTheCommandLineChoosesForOneRun)
{
    // The built-in texts by default.
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame().Menus().front()->title(), QString::fromUtf8(kBuiltIn.fileMenu));
    Frame().RunCommand(cmd::LanguageEnglish);
    app->ExitInstance();
    app.reset();
    EXPECT_EQ(msg::CurrentLanguage(), msg::Language::BuiltIn) << "the application's end restores the built-in texts";

    // The profile's English at the next start; so too when the next application starts before the last
    // one has gone.
    for (int start = 0; start < 2; ++start) {
        ASSERT_TRUE(Start());
        EXPECT_EQ(Frame().Menus().front()->title(), QString::fromUtf8(kEnglish.fileMenu));
        EXPECT_EQ(msg::CurrentLanguage(), msg::Language::English);
        EXPECT_EQ(msg::Text(msg::Id::NothingToSave), "There is nothing to save.");
    }
    app.reset();

    // The command line's choice for its run, the profile's left as it was.
    Profile()->setValue(QStringLiteral("Settings/Language"), QStringLiteral("builtin"));
    const CommandLine english = ParseCommandLine({ QStringLiteral("trakdex"), QStringLiteral("--language"), QStringLiteral("en") });
    ASSERT_EQ(english.action, CommandLine::Action::Run);
    ASSERT_TRUE(Start(english.options));
    EXPECT_EQ(Frame().Menus().front()->title(), QString::fromUtf8(kEnglish.fileMenu));
    app->ExitInstance();
    EXPECT_EQ(Profile()->value(QStringLiteral("Settings/Language")).toString(), QStringLiteral("builtin"));

    for (const char* unknown : { "fr", "", "EN" }) {
        const CommandLine wrong = ParseCommandLine({ QStringLiteral("trakdex"), QStringLiteral("--language"), QString::fromUtf8(unknown) });
        EXPECT_EQ(wrong.action, CommandLine::Action::Error) << unknown;
        EXPECT_TRUE(wrong.text.contains(QStringLiteral("--language"))) << unknown;
    }
}

// The CSV export writes the titles the window shows; the import takes a header in either language.
TEST_F(LanguageTest, CsvExportWritesTheShownTitlesAndImportTakesEither)
{
    ASSERT_TRUE(Start());
    OpenList(WriteList("Trakdex.dat", { MakeRecord(1, "Alpha") }));
    Frame().RunCommand(cmd::LanguageEnglish);
    const std::string english = View().CsvText();
    EXPECT_NE(english.find(",Latest,"), std::string::npos);
    EXPECT_EQ(english.find("最新歌曲"), std::string::npos);
    Frame().RunCommand(cmd::LanguageBuiltIn);
    const std::string builtIn = View().CsvText();
    EXPECT_NE(builtIn.find(",最新歌曲,"), std::string::npos);

    for (const std::string& file : { english, builtIn }) {
        for (int language : { cmd::LanguageBuiltIn, cmd::LanguageEnglish }) {
            Frame().RunCommand(language);
            const CsvImportResult result = View().ImportCsv(file);
            EXPECT_FALSE(result.refused) << result.refusal;
        }
    }
}

// The compare's table in the window: its title, its column titles, the kinds of change and the grid's
// column a change names, in the language of the window.
TEST_F(LanguageTest, TheComparesTableSpeaksTheWindowsLanguage)
{
    ASSERT_TRUE(Start());
    const std::string list = WriteList("Trakdex.dat", { MakeRecord(1, "Alpha") });
    const std::string other = dir / "other.dat";
    WriteFileBytes(other, ListFileImage({ MakeRecord(1, "Alpha") }, { { 1, 0, 1, 0 } }, { { 1, 100, 5, 0 } },
                                        { MakeDate(1, "2005-05-05") }));
    OpenList(list);
    struct Case {
        int command;
        const char* title;
        std::vector<std::string> header;
        std::vector<std::string> change;   // the kind and the column of the one change
    };
    const Case cases[] = {
        { cmd::LanguageEnglish, "Compare: ", { "Change", "Row", "Other row", "ID", "Column", "Old value", "New value" }, { "Changed", "Latest" } },
        { cmd::LanguageBuiltIn, "比较: ", { "变更", "行", "对方行", "ID", "列", "旧值", "新值" }, { "修改", "最新歌曲" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Frame().RunCommand(c.command);
        shell.tables.clear();
        shell.openAnswers.push_back(other);
        Frame().RunCommand(cmd::CompareList);
        ASSERT_EQ(shell.tables.size(), 1u);
        EXPECT_EQ(shell.tables[0].title, c.title + other);
        EXPECT_EQ(shell.tables[0].header, c.header);
        ASSERT_EQ(shell.tables[0].rows.size(), 1u);
        EXPECT_EQ(shell.tables[0].rows[0][0], c.change[0]);
        EXPECT_EQ(shell.tables[0].rows[0][4], c.change[1]);
    }
}

} // namespace
