// The command stack through the view: each action is one step, undo and redo put the list, the grid and
// the marks back byte for byte (also after a sort), Save's rebuild goes with the step it saved, and the
// memory bound drops old steps and leaves the list unsaved.
#include "view_test_helpers.h"

#include "framework/csv.h"
#include "view/grid_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

using layout::ColGemPrice;
using layout::ColId;
using layout::ColRegisterDate;
using layout::ColTitle;
using layout::ColWonPrice;

using Snapshot = ViewSnapshot;

class CommandStackTest : public ::testing::Test {
protected:
    CommandStackTest() { router.AddTarget(&view); }

    // Songs 7, 9 and 4 with dates; 7 priced and marked new.
    void Open()
    {
        WriteFileBytes(dir / "songs.dat",
                       ListFileImage({ MakeRecord(7, "Seven"), MakeRecord(9, "Nine"), MakeRecord(4, "Four") }, { { 7, 1, 0, 0 } },
                                     { { 7, 100, 5, 0 } },
                                     { MakeDate(7, "2005-05-05"), MakeDate(9, "2005-05-09"), MakeDate(4, "2005-05-04") }));
        view.OpenListFile(dir / "songs.dat");
    }

    Snapshot Take() const { return SnapshotOf(view); }

    TempWorkDir dir;
    FakeShell shell;
    CTrakdexView view { shell };
    const CGridCtrl& grid = view.Grid();
    CommandRouter router { shell };
};

TEST_F(CommandStackTest, ApplyAppendAndPriceMergeAreStepsUndoneAndRedoneByteForByte)
{
    WriteFileBytes(dir / "merge.dat", ListFileImage({}, { { 9, 0, 1, 0 } }, { { 9, 300, 3, 3 }, { 4, 1, 1, 1 } },
                                                   { MakeDate(7, "2011-01-01") }, false));
    struct Case {
        const char* what;
        std::function<void()> action;
    };
    const std::vector<Case> cases = {
        { "apply", [&] { router.Execute(cmd::ApplyEdits); } },
        { "append", [&] { router.Execute(cmd::AppendSong); } },
        { "price merge", [&] { shell.openAnswers = { dir / "merge.dat" }; router.Execute(cmd::OpenPriceFile); } },
    };
    for (bool sorted : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (sorted ? ", sorted first" : ""));
            Open();
            Type(view, RowOfId(grid, 9), ColTitle, "아홉");
            Type(view, RowOfId(grid, 7), ColGemPrice, "55");
            Type(view, RowOfId(grid, 4), ColRegisterDate, "");
            if (sorted) {
                ASSERT_TRUE(view.OnHeaderClick(0, ColTitle));
            }
            const Snapshot before = Take();
            c.action();
            const Snapshot after = Take();
            ASSERT_NE(after, before);
            ASSERT_TRUE(view.IsModified());
            view.Undo();
            EXPECT_EQ(Take(), before);
            view.Redo();
            EXPECT_EQ(Take(), after);
            // Three typed cells and the action: four steps back to the list as opened.
            for (int i = 0; i < 4; ++i)
                view.Undo();
            EXPECT_FALSE(view.CanUndo());
            EXPECT_FALSE(view.IsModified());
            EXPECT_EQ(view.Catalogue().ListFileBytes(), ReadFileBytes(dir / "songs.dat"));
        }
    }
}

// After a step the rows may be sorted anew: undo still finds every record's cells.
TEST_F(CommandStackTest, UndoOfAnApplyAfterASortPutsEachRecordBack)
{
    Open();
    Type(view, RowOfId(grid, 4), ColTitle, "Zero");
    auto byRecord = [&] {   // the row number is the row's place, not its record's: left out
        std::map<int, std::vector<std::string>> rows;
        for (int r = 1; r < grid.GetRows(); ++r) {
            std::vector<std::string> texts = RowTexts(grid, r);
            texts.erase(texts.begin());
            rows[view.RecordOfRow(r)] = std::move(texts);
        }
        return rows;
    };
    const auto before = byRecord();
    const std::string list = view.Catalogue().ListFileBytes();
    router.Execute(cmd::ApplyEdits);
    ASSERT_TRUE(view.OnHeaderClick(0, ColTitle));
    ASSERT_TRUE(view.OnHeaderClick(0, ColTitle));
    view.Undo();
    EXPECT_EQ(byRecord(), before);
    EXPECT_EQ(view.Catalogue().ListFileBytes(), list);
    EXPECT_TRUE(view.IsCellEdited(view.RowOfRecord(2), ColTitle));
}

TEST_F(CommandStackTest, OneImportIsOneStep)
{
    Open();
    const Snapshot before = Take();
    // The export with every title changed and one price: four cells on three lines.
    csv::ReadResult read = csv::Read(view.GridText());
    ASSERT_TRUE(read.Ok());
    std::string csv;
    for (std::size_t i = 0; i < read.records.size(); ++i) {
        std::vector<std::string>& fields = read.records[i].fields;
        if (i > 0)
            fields[ColTitle] += "!";
        if (i == 1)
            fields[ColWonPrice] = "101";
        csv::AppendRecord(csv, fields);
    }
    const CsvImportResult result = view.ImportCsv(csv);
    ASSERT_FALSE(result.refused) << result.refusal;
    EXPECT_EQ(result.cellsChanged, 4);
    const Snapshot after = Take();
    view.Undo();
    EXPECT_EQ(Take(), before);
    EXPECT_FALSE(view.CanUndo());
    EXPECT_FALSE(view.IsModified());
    view.Redo();
    EXPECT_EQ(Take(), after);
}

// Save rebuilds the side tables: the change goes with the step it saved, so undo puts the tables back
// and redo comes back to what the files hold, with nothing unsaved.
TEST_F(CommandStackTest, SavesRebuildGoesWithTheSavedStep)
{
    Open();
    const std::string opened = view.Catalogue().PriceFileBytes();
    Type(view, RowOfId(grid, 9), ColWonPrice, "900");   // a song without a price entry
    router.Execute(cmd::FileSave);
    const std::string saved = ReadFileBytes(dir / "MusicPrice.dat");
    ASSERT_EQ(view.Catalogue().PriceFileBytes(), saved);
    ASSERT_NE(saved, opened);
    view.Undo();
    EXPECT_EQ(view.Catalogue().PriceFileBytes(), opened);
    EXPECT_TRUE(view.IsModified());
    view.Redo();
    EXPECT_EQ(view.Catalogue().PriceFileBytes(), saved);
    EXPECT_FALSE(view.IsModified());
}

TEST_F(CommandStackTest, TheMemoryBoundDropsOldStepsAndLeavesTheListUnsaved)
{
    Open();
    view.SetUndoMemoryBound(1);   // room for the newest step only
    Type(view, 1, ColTitle, "a");
    Type(view, 2, ColTitle, "b");
    Type(view, 3, ColTitle, "c");
    EXPECT_EQ(view.Stack().StepCount(), 1u);
    view.Undo();
    EXPECT_FALSE(view.CanUndo());
    EXPECT_EQ(grid.GetCellText(2, ColTitle), "b") << "the older steps are gone";
    EXPECT_TRUE(view.IsModified()) << "the opened state can no longer be reached";

    // After a save the newest step alone leads back to the saved point.
    router.Execute(cmd::ApplyEdits);
    router.Execute(cmd::FileSave);
    EXPECT_FALSE(view.IsModified());
    Type(view, 1, ColWonPrice, "1");
    view.Undo();
    EXPECT_FALSE(view.IsModified());

    // With the default bound, a hundred steps are all kept.
    view.SetUndoMemoryBound(CCommandStack::kDefaultMemoryBound);
    for (int i = 0; i < 100; ++i)
        Type(view, 1 + i % 3, ColWonPrice, std::to_string(i));
    EXPECT_EQ(view.Stack().StepCount(), 100u);
    EXPECT_LT(view.Stack().Bytes(), 100u * 1024) << "a typed cell costs its texts, not the list";
}

} // namespace
