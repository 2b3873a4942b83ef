// Edited marks and the unsaved state of the view: marks follow their records through a sort and go with
// a fill or apply; the question before a command that would lose work, and its Save, which is Save.
#include "view_test_helpers.h"

#include "view/grid_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

namespace fs = std::filesystem;

namespace {

using Answer = Shell::SaveAnswer;

// Types UTF-8 text into a cell as the user's editor does.
void Edit(CTrakdexView& view, int row, int column, const std::string& utf8)
{
    ASSERT_TRUE(Accepted(view.TypeCellText(row, column, utf8)));
}

// The record with the given id in a list file's bytes.
std::optional<ChartHeader> RecordInList(const std::string& bytes, std::int32_t id)
{
    std::int32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    for (std::int32_t i = 0; i < count; ++i) {
        ChartHeader record;
        std::memcpy(&record, bytes.data() + 4 + i * sizeof record, sizeof record);
        if (record.songId == id)
            return record;
    }
    return std::nullopt;
}

class UnsavedStateTest : public ::testing::Test {
protected:
    UnsavedStateTest() { router.AddTarget(&view); }

    // Songs 7 and 9 with dates; only 7 has a price entry.
    std::string WriteList(const std::string& path)
    {
        WriteFileBytes(path, ListFileImage({ MakeRecord(7, "Seven"), MakeRecord(9, "Nine") }, {}, { { 7, 100, 5, 0 } },
                                           { MakeDate(7, "2005-05-05"), MakeDate(9, "2005-05-09") }));
        return path;
    }

    // A folder of two charts, ids 9 and 7.
    std::string WriteCharts(const std::string& name)
    {
        fs::create_directories(dir / name);
        WriteFileBytes(dir / (name + "/a.qnt"), RecordBytes(MakeRecord(9, "Nine")));
        WriteFileBytes(dir / (name + "/b.qnt"), RecordBytes(MakeRecord(7, "Seven")));
        return dir / name;
    }

    TempWorkDir dir;
    FakeShell shell;
    CTrakdexView view { shell };
    CommandRouter router { shell };
};

TEST_F(UnsavedStateTest, MarksBelongToRecordsAndGoWithAFillOrApply)
{
    shell.openAnswers = { WriteList(dir / "songs.dat") };
    ASSERT_EQ(router.Execute(cmd::FileOpen), Outcome::Done);
    EXPECT_FALSE(view.IsModified());
    EXPECT_EQ(view.SaveTarget(), dir / "Trakdex.dat");

    Edit(view, 2, layout::ColTitle, "Nine!");      // song 9, a record column
    Edit(view, 1, layout::ColWonPrice, "100");     // the text it already shows: no change
    EXPECT_TRUE(view.IsCellEdited(2, layout::ColTitle));
    EXPECT_FALSE(view.IsCellEdited(1, layout::ColWonPrice));
    EXPECT_EQ(view.EditMarks().Count(), 1u);

    // A sort by title puts "Nine!" first: the mark moves with its row.
    ASSERT_TRUE(view.OnHeaderClick(0, layout::ColTitle));
    ASSERT_EQ(view.Grid().GetCellText(1, layout::ColTitle), "Nine!");
    EXPECT_TRUE(view.IsCellEdited(1, layout::ColTitle));
    EXPECT_FALSE(view.IsCellEdited(2, layout::ColTitle));

    // An undo puts the mark back as it was, after the sort too; a redo marks the cell again.
    view.Undo();
    EXPECT_FALSE(view.IsCellEdited(1, layout::ColTitle));
    EXPECT_FALSE(view.IsModified());
    view.Redo();
    EXPECT_TRUE(view.IsCellEdited(1, layout::ColTitle));
    EXPECT_TRUE(view.IsModified());

    // Apply writes every cell: no mark is left, and the catalogue now differs from the file.
    ASSERT_EQ(router.Execute(cmd::ApplyEdits), Outcome::Done);
    EXPECT_TRUE(view.EditMarks().Empty());
    EXPECT_TRUE(view.IsModified());

    // A price typed and saved is kept: nothing is unsaved, and the cell keeps its mark.
    Edit(view, 1, layout::ColGemPrice, "8");
    EXPECT_TRUE(view.IsModified());
    ASSERT_EQ(router.Execute(cmd::FileSave), Outcome::Done);
    EXPECT_FALSE(view.IsModified());
    EXPECT_TRUE(view.IsCellEdited(1, layout::ColGemPrice));

    // A fill forgets the marks.
    Edit(view, 2, layout::ColArtist, "Someone");
    view.FillCatalogueGrid();
    EXPECT_TRUE(view.EditMarks().Empty());
    EXPECT_FALSE(view.IsModified());
}

// The question's Save keeps a typed title and a price typed for a song without a price entry, both after
// an open and after a scan (when apply is not even enabled), and writes both files.
TEST_F(UnsavedStateTest, QuestionSaveKeepsEveryTypedCell)
{
    for (bool afterScan : { false, true }) {
        SCOPED_TRACE(afterScan ? "after a scan" : "after an open");
        shell.questions.clear();
        const fs::path folder = dir.path() / (afterScan ? "scanned" : "opened");
        fs::create_directories(folder);
        if (afterScan) {
            fs::current_path(folder);
            shell.folderAnswers = { WriteCharts("charts") };
            ASSERT_EQ(router.Execute(cmd::FileNew), Outcome::Done);
            EXPECT_FALSE(view.OnUpdateApplyEdits());
        } else {
            shell.openAnswers = { WriteList((folder / "songs.dat").string()) };
            ASSERT_EQ(router.Execute(cmd::FileOpen), Outcome::Done);
        }
        ASSERT_EQ(fs::current_path(), folder);
        const int nine = RowOfId(view.Grid(), 9);
        ASSERT_GT(nine, 0);
        Edit(view, nine, layout::ColTitle, "아홉");
        Edit(view, nine, layout::ColGemPrice, "300");

        // Cancel leaves everything as it was.
        const std::string listBefore = afterScan ? ReadFileBytes((folder / "Trakdex.dat").string()) : std::string();
        shell.questionAnswers = { Answer::Cancel };
        shell.messages.clear();
        ASSERT_EQ(router.Execute(cmd::FileNew), Outcome::Cancelled);
        ASSERT_EQ(shell.questions.size(), 1u);
        EXPECT_EQ(shell.questions.back(), "변경 내용을 " + (folder / "Trakdex.dat").string() + " 파일에 저장하시겠습니까..");
        EXPECT_TRUE(shell.messages.empty());   // the folder picker never came
        EXPECT_EQ(view.Grid().GetCellText(nine, layout::ColTitle), Cp("아홉"));
        EXPECT_TRUE(view.IsModified());
        EXPECT_EQ(afterScan ? ReadFileBytes((folder / "Trakdex.dat").string()) : std::string(), listBefore);

        // Save: both files hold the title and the new price entry; then the command goes on (the open
        // dialog, cancelled here). It is Ctrl+S: nothing on screen changes, and a Save after it writes
        // the same bytes.
        const std::vector<std::vector<std::string>> shown = GridTexts(view.Grid());
        shell.questionAnswers = { Answer::Save };
        shell.openAnswers = { std::nullopt };
        shell.openSpecs.clear();
        ASSERT_EQ(router.Execute(cmd::FileOpen), Outcome::Cancelled);
        EXPECT_EQ(shell.questions.size(), 2u);
        EXPECT_EQ(shell.openSpecs.size(), 1u);
        const std::string list = ReadFileBytes((folder / "Trakdex.dat").string());
        std::optional<ChartHeader> saved = RecordInList(list, 9);
        ASSERT_TRUE(saved);
        EXPECT_EQ(FieldText(saved->title), Cp("아홉"));
        CSongCatalogue reread(shell);
        reread.OpenList((folder / "Trakdex.dat").string());
        bool priced = false;
        for (const PriceEntry& entry : reread.Prices())
            priced = priced || (entry.songId == 9 && entry.gemPrice == 300);
        EXPECT_TRUE(priced);
        EXPECT_EQ(reread.RegisterDates().size(), 2u);
        EXPECT_EQ(ReadFileBytes((folder / "MusicPrice.dat").string()), reread.PriceFileBytes());
        EXPECT_FALSE(view.IsModified());
        EXPECT_TRUE(shell.errors.empty());
        EXPECT_EQ(GridTexts(view.Grid()), shown);
        EXPECT_TRUE(view.IsCellEdited(nine, layout::ColTitle));
        ASSERT_EQ(router.Execute(cmd::FileSave), Outcome::Done);
        EXPECT_EQ(ReadFileBytes((folder / "Trakdex.dat").string()), list);
    }
}

// Each command that starts a new document asks while anything is unsaved; the price merge, a step that
// undo takes back, never asks. Discard lets the command go on.
TEST_F(UnsavedStateTest, WhichCommandAsksInWhichState)
{
    struct State {
        const char* name;
        std::function<void()> make;
        bool modified;
    };
    const State states[] = {
        { "opened", [] {}, false },
        { "title typed", [&] { Edit(view, 1, layout::ColTitle, "x"); }, true },
        { "price typed", [&] { Edit(view, 1, layout::ColWonPrice, "7"); }, true },
        { "price typed and saved", [&] { Edit(view, 1, layout::ColWonPrice, "7"); router.Execute(cmd::FileSave); }, false },
        // Undo back to what was last saved or opened leaves nothing unsaved; past it, or redone, it does.
        { "price typed and undone", [&] { Edit(view, 1, layout::ColWonPrice, "7"); view.Undo(); }, false },
        { "price typed, undone and redone", [&] { Edit(view, 1, layout::ColWonPrice, "7"); view.Undo(); view.Redo(); }, true },
        { "price typed, saved and undone",
          [&] { Edit(view, 1, layout::ColWonPrice, "7"); router.Execute(cmd::FileSave); view.Undo(); }, true },
        { "two prices typed, saved, undone, redone",
          [&] {
              Edit(view, 1, layout::ColWonPrice, "7");
              Edit(view, 1, layout::ColGemPrice, "8");
              router.Execute(cmd::FileSave);
              view.Undo();
              view.Redo();
          },
          false },
        { "price typed, undone, another typed", [&] {
              Edit(view, 1, layout::ColWonPrice, "7");
              router.Execute(cmd::FileSave);
              view.Undo();
              Edit(view, 1, layout::ColGemPrice, "8");   // the saved point can no longer be reached
              view.Undo();
          },
          true },
        { "title typed and saved", [&] { Edit(view, 1, layout::ColTitle, "x"); router.Execute(cmd::FileSave); }, false },
        { "title typed, saved and undone",
          [&] { Edit(view, 1, layout::ColTitle, "x"); router.Execute(cmd::FileSave); view.Undo(); }, true },
        { "applied", [&] { Edit(view, 1, layout::ColTitle, "x"); router.Execute(cmd::ApplyEdits); }, true },
        { "appended", [&] { router.Execute(cmd::AppendSong); }, true },
        { "prices merged", [&] { shell.openAnswers = { dir / "prices.dat" }; router.Execute(cmd::OpenPriceFile); }, true },
        { "applied and saved", [&] { router.Execute(cmd::ApplyEdits); router.Execute(cmd::FileSave); }, false },
    };
    struct Command {
        int id;
        bool asks;   // when anything is unsaved
    };
    const Command commands[] = { { cmd::FileNew, true }, { cmd::FileOpen, true }, { cmd::OpenPriceFile, false } };
    WriteFileBytes(dir / "prices.dat", ListFileImage({}, {}, { { 9, 1, 1, 1 } }, {}, false));
    const std::string list = WriteList(dir / "songs.dat");
    for (const State& state : states) {
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(state.name) + ", command " + std::to_string(command.id));
            shell.openAnswers = { list };
            ASSERT_EQ(router.Execute(cmd::FileOpen), Outcome::Done);
            state.make();
            EXPECT_EQ(view.IsModified(), state.modified);
            shell.questions.clear();
            shell.openAnswers = { std::nullopt };
            shell.folderAnswers = { std::nullopt };
            shell.openSpecs.clear();
            shell.folderTitles.clear();
            router.Execute(command.id);
            const bool asks = command.asks && state.modified;
            EXPECT_EQ(shell.questions.size(), asks ? 1u : 0u);
            // Discard (the default answer) lets the command go on to its dialog.
            EXPECT_EQ(shell.openSpecs.size() + shell.folderTitles.size(), 1u);
        }
    }
}

} // namespace
