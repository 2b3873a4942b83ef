// Never losing work through the window: which command asks in which state and what the title says, a
// failed save that keeps the window open, and the lists opened from the command line, the recent lists
// and a drop, with the current directory following each.
#include "app_fixture.h"

#include "app/command_set.h"
#include "view/grid_layout.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

using Answer = Shell::SaveAnswer;

class UnsavedTest : public AppTest {
protected:
    // Types UTF-8 text into a data cell as the cell editor does.
    void Edit(int row, int column, const char* utf8)
    {
        ASSERT_EQ(View().TypeCellText(row, column, utf8), CellEdit::Stored);
        QCoreApplication::processEvents();
    }

    // Drops a file on the window, as a file manager does.
    void Drop(const std::string& path)
    {
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(QString::fromStdString(path)) });
        // A drop reaches the window only after it accepted the drag's entry.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &drop);
        QCoreApplication::processEvents();
    }

    std::vector<std::string> AllTexts() const
    {
        std::vector<std::string> texts;
        for (int r = 0; r < View().Grid().GetRows(); ++r)
            for (int c = 0; c < View().Grid().GetColumns(); ++c)
                texts.push_back(View().Grid().GetCellText(r, c));
        return texts;
    }

    QString Title(const fs::path& folder, bool modified) const
    {
        return QString::fromStdString((folder / "Trakdex.dat").string()) + (modified ? "*" : "") + " - Trakdex";
    }
};

// Each command x state: whether the question comes (answered Cancel here, which leaves all as it was),
// and the title of the state; the message pane has no note about unsaved cells.
TEST_F(UnsavedTest, WhichCommandAsksInWhichStateAndTheTitle)
{
    const std::string list = WriteList("songs.dat", { MakeRecord(7, "Seven"), MakeRecord(9, "Nine") });
    const std::string prices = dir / "prices.dat";
    WriteFileBytes(prices, ListFileImage({}, {}, { { 9, 1, 1, 1 } }, {}, false));

    struct State {
        const char* name;
        std::function<void()> make;   // after the list was opened, unless `fresh`
        bool fresh;
        bool modified;                // the commands that start a new document ask; the price merge never does
    };
    const State states[] = {
        { "nothing opened", [] {}, true, false },
        { "opened", [] {}, false, false },
        { "title typed", [&] { Edit(1, layout::ColTitle, "x"); }, false, true },
        { "price typed", [&] { Edit(2, layout::ColWonPrice, "5"); }, false, true },
        { "price typed, saved", [&] { Edit(2, layout::ColWonPrice, "5"); Frame().RunCommand(cmd::FileSave); }, false, false },
        { "title typed, saved", [&] { Edit(1, layout::ColTitle, "x"); Frame().RunCommand(cmd::FileSave); }, false, false },
        { "applied", [&] { Frame().RunCommand(cmd::ApplyEdits); }, false, true },
        { "prices merged", [&] { shell.openAnswers = { prices }; Frame().RunCommand(cmd::OpenPriceFile); }, false, true },
    };
    enum Way { Exit, Close, New, Open, PriceFile, Recent, Dropped };
    const char* const wayNames[] = { "exit", "close", "new", "open", "price file", "recent", "drop" };

    for (const State& state : states) {
        for (Way way : { Exit, Close, New, Open, PriceFile, Recent, Dropped }) {
            SCOPED_TRACE(std::string(state.name) + ", " + wayNames[way]);
            fs::current_path(dir.path());
            ASSERT_TRUE(Start());
            if (!state.fresh)
                OpenList(list);
            state.make();
            EXPECT_EQ(Frame().windowTitle(), state.fresh ? QStringLiteral("Vantu - Trakdex") : Title(dir.path(), state.modified));
            EXPECT_EQ(Frame().MessagePane()->text(), QString::fromUtf8(appres::kIdlePrompt));

            shell.questions.clear();
            shell.questionAnswers = { Answer::Cancel };
            shell.openSpecs.clear();
            shell.folderTitles.clear();
            const std::vector<std::string> before = AllTexts();
            switch (way) {
            case Exit: Frame().RunCommand(cmd::AppExit); break;
            case Close: Frame().close(); break;
            case New: Frame().RunCommand(cmd::FileNew); break;
            case Open: Frame().RunCommand(cmd::FileOpen); break;
            case PriceFile: Frame().RunCommand(cmd::OpenPriceFile); break;
            case Recent: Frame().RunCommand(cmd::FileMru1); break;
            case Dropped: Drop(list); break;
            }
            QCoreApplication::processEvents();
            const bool asks = way != PriceFile && state.modified;
            ASSERT_EQ(shell.questions.size(), asks ? 1u : 0u);
            if (asks) {
                // Cancel: the command stopped before anything happened.
                EXPECT_EQ(shell.questions[0], "변경 내용을 " + (dir.path() / "Trakdex.dat").string() + " 파일에 저장하시겠습니까..");
                EXPECT_TRUE(Frame().isVisible());
                EXPECT_TRUE(shell.openSpecs.empty());
                EXPECT_TRUE(shell.folderTitles.empty());
                EXPECT_EQ(AllTexts(), before);
                EXPECT_EQ(Frame().windowTitle(), Title(dir.path(), true));
            } else if (way == Exit || way == Close) {
                EXPECT_FALSE(Frame().isVisible());
            }
            app.reset();
            shell.messages.clear();
        }
    }
}

// Typing in the cell editor marks the cell and the title gets its "*"; typing the text the cell already
// shows changes nothing. Ctrl+S then writes the typed title, and the grid stays as it is.
TEST_F(UnsavedTest, TypingInTheCellEditorMarksTheCell)
{
    ASSERT_TRUE(Start());
    OpenList(WriteList("songs.dat", { MakeRecord(7, "Seven"), MakeRecord(9, "Nine") }));
    auto type = [&](const char* text) {
        QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Grid()->CellRect(1, layout::ColTitle).center());
        ASSERT_TRUE(Grid()->IsEditing());
        QTest::keyClick(Grid()->Editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Grid()->Editor(), QString::fromUtf8(text));
        QTest::keyClick(Grid()->Editor(), Qt::Key_Return);
        ASSERT_FALSE(Grid()->IsEditing());
    };
    type("Seven");
    EXPECT_FALSE(View().IsModified());
    EXPECT_EQ(Frame().windowTitle(), Title(dir.path(), false));
    type("Eight");
    EXPECT_TRUE(View().IsCellEdited(1, layout::ColTitle));
    EXPECT_EQ(Frame().windowTitle(), Title(dir.path(), true));
    const std::vector<std::string> shown = AllTexts();
    QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Frame().windowTitle(), Title(dir.path(), false));
    EXPECT_EQ(Frame().MessagePane()->text(), QString::fromUtf8(appres::kIdlePrompt));
    EXPECT_EQ(AllTexts(), shown);
    EXPECT_TRUE(View().IsCellEdited(1, layout::ColTitle));
    CSongCatalogue saved(shell);
    saved.OpenList(dir / "Trakdex.dat");
    ASSERT_EQ(saved.Records().size(), 2u);
    EXPECT_EQ(FieldText(saved.Records()[0].title), "Eight");
}

// The question's Save, when the save fails, keeps the window open with every edit; Discard then closes.
TEST_F(UnsavedTest, AFailedSaveKeepsTheWindowOpenWithTheEdits)
{
    ASSERT_TRUE(Start());
    OpenList(WriteList("songs.dat", { MakeRecord(7, "Seven"), MakeRecord(9, "Nine") }));
    Edit(1, layout::ColTitle, "새 제목");
    Edit(2, layout::ColGemPrice, "40");
    fs::create_directory(dir / "Trakdex.dat");   // Save cannot write its file

    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "close" : "exit");
        shell.questionAnswers = { Answer::Save };
        shell.errors.clear();
        if (way == 0)
            Frame().close();
        else
            Frame().RunCommand(cmd::AppExit);
        EXPECT_TRUE(Frame().isVisible());
        ASSERT_EQ(shell.errors.size(), 1u);
        EXPECT_NE(shell.errors[0].find("Trakdex.dat"), std::string::npos);
        EXPECT_EQ(View().Grid().GetCellText(1, layout::ColTitle), Cp("새 제목"));
        EXPECT_EQ(View().Grid().GetCellText(2, layout::ColGemPrice), "40");
        EXPECT_TRUE(View().IsModified());
        EXPECT_TRUE(Frame().windowTitle().endsWith(QStringLiteral("Trakdex.dat* - Trakdex")));
    }

    shell.questionAnswers = { Answer::Discard };
    Frame().close();
    EXPECT_FALSE(Frame().isVisible());
    EXPECT_TRUE(fs::is_directory(dir / "Trakdex.dat"));
}

// The command line, a recent list and a dropped file open the list as Open does: its messages, the grid,
// the current directory moved to the file's folder, the title and the recent lists.
TEST_F(UnsavedTest, CommandLineRecentAndDroppedListsOpenAsOpenDoes)
{
    enum Way { CommandLine, Recent, Dropped };
    for (Way way : { CommandLine, Recent, Dropped }) {
        SCOPED_TRACE(way == CommandLine ? "command line" : way == Recent ? "recent" : "drop");
        const fs::path folder = dir.path() / ("lists" + std::to_string(way));
        fs::create_directories(folder);
        fs::current_path(dir.path());
        const std::string list = WriteList("songs.dat", { MakeRecord(7, "Seven"), MakeRecord(9, "Nine") });
        const std::string path = (folder / "songs.dat").string();
        fs::rename(list, path);
        {
            auto profile = Profile();
            profile->clear();
            profile->setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("/old/1.dat"));
            if (way == Recent)
                profile->setValue(QStringLiteral("Recent File List/File2"), QString::fromStdString(path));
        }
        shell.messages.clear();

        StartupOptions options;
        if (way == CommandLine)
            options.file = fs::relative(path, dir.path()).string();   // relative to where it starts
        ASSERT_TRUE(Start(options));
        if (way == Recent) {
            QMenu* file = Frame().Menus()[0];
            emit file->aboutToShow();
            QAction* second = Frame().Action(cmd::FileMru1 + 1);
            ASSERT_TRUE(second->isVisible());
            EXPECT_EQ(second->text(), QStringLiteral("&2 ") + QString::fromStdString(path));
            EXPECT_FALSE(Frame().Action(cmd::FileMru1 + 2)->isVisible());
            const QList<QAction*> items = file->actions();
            EXPECT_LT(items.indexOf(second), items.indexOf(Frame().Action(cmd::AppExit)));
            second->trigger();
        } else if (way == Dropped) {
            Drop(path);
        }

        EXPECT_EQ(View().Grid().GetRows(), 3);
        EXPECT_EQ(shell.messages, (std::vector<std::string> { "가격이 정해진 곡이 1 개 있습니다.." }));
        EXPECT_TRUE(shell.errors.empty());
        EXPECT_EQ(fs::current_path(), folder);
        EXPECT_EQ(Frame().windowTitle(), Title(folder, false));
        EXPECT_EQ(app->RecentFiles().front(), path);
        EXPECT_EQ(app->RecentFiles().size(), 2u);
        app.reset();
    }
}

TEST_F(UnsavedTest, ACommandLineFileThatCannotBeReadLeavesTheEditorEmpty)
{
    ASSERT_TRUE(Start({ dir / "nowhere.dat", std::nullopt }));
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_NE(shell.errors[0].find("nowhere.dat"), std::string::npos);
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(View().Grid().GetRows(), 0);
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Vantu - Trakdex"));
    EXPECT_TRUE(app->RecentFiles().empty());
}

// Save As and a scan enter the lists they write.
TEST_F(UnsavedTest, ListsWrittenEnterTheRecentLists)
{
    ASSERT_TRUE(Start());
    fs::create_directories(dir / "charts");
    const ChartHeader chart = MakeRecord(4);
    WriteFileBytes(dir / "charts/a.qnt", std::string(reinterpret_cast<const char*>(&chart), sizeof chart));
    shell.folderAnswers = { dir / "charts" };
    Frame().RunCommand(cmd::FileNew);
    ASSERT_EQ(View().Grid().GetRows(), 2);
    EXPECT_EQ(app->RecentFiles(), (std::vector<std::string> { dir / "Trakdex.dat" }));
    EXPECT_EQ(Frame().windowTitle(), Title(dir.path(), false));

    fs::create_directories(dir / "out");
    shell.saveAnswers = { dir / "out/Other" };
    Frame().RunCommand(cmd::FileSaveAs);
    EXPECT_EQ(app->RecentFiles(), (std::vector<std::string> { dir / "out/Other.dat", dir / "Trakdex.dat" }));
    // The dialog moved the current directory: Save now writes there, and the title says so.
    EXPECT_EQ(Frame().windowTitle(), Title(dir.path() / "out", false));
}

} // namespace
