// Rows re-ordered by a header click: every read-back finds each row's own record, so sorting, editing,
// then applying and saving gives the same files as the same edits on the unsorted grid.
#include "commands_fixture.h"

#include <functional>

namespace {

struct Edit {
    std::int32_t songId;
    int column;
    std::string text;
};

// Ids out of order, entries for some songs, a date per song.
void ShowSongs(CTrakdexView& view)
{
    ShowCatalogue(view,
                  { MakeRecord(5, "echo"), MakeRecord(3, "charlie"), MakeRecord(9, "india"), MakeRecord(1, "alpha"),
                    MakeRecord(7, "golf") },
                  { { 3, 1, 0, 0 }, { 9, 2, 2, 2 } }, { { 5, 100, 0, 0 }, { 1, 50, 60, 70 } },
                  { MakeDate(5, "2001-05-05"), MakeDate(3, "2001-03-03"), MakeDate(9, "2001-09-09"),
                    MakeDate(1, "2001-01-01"), MakeDate(7, "2001-07-07") });
}

const std::vector<Edit> kEdits = {
    { 9, 3, "India!" }, { 9, 7, "999" }, { 9, 24, "2010-01-01" }, { 9, 5, "4" },
    { 1, 15, "12" }, { 1, 10, "Frost fan" }, { 1, 19, "133.7" },
    { 7, 8, "30" }, { 3, 24, "" }, { 5, 4, "1" }, { 5, 7, "0" },
};

enum class Then { Save, ApplySave, ApplySortSave, AppendSave };

// Runs one session in its own folder and returns the list file and the price file it saved.
std::string Session(const std::vector<int>& sortColumns, Then then)
{
    TempWorkDir dir;
    FakeShell shell;
    CTrakdexView view(shell);
    CommandRouter router(shell);
    router.AddTarget(&view);
    ShowSongs(view);
    for (int column : sortColumns)
        EXPECT_TRUE(view.OnHeaderClick(0, column));
    for (const Edit& edit : kEdits) {
        int row = RowOfId(view.Grid(), edit.songId);
        EXPECT_GT(row, 0);
        Type(view, row, edit.column, edit.text);
    }
    if (then == Then::ApplySave || then == Then::ApplySortSave) {
        EXPECT_EQ(router.Execute(cmd::ApplyEdits), Outcome::Done);
    }
    if (then == Then::ApplySortSave) {
        EXPECT_TRUE(view.OnHeaderClick(0, 24));
    }
    if (then == Then::AppendSave) {
        EXPECT_EQ(router.Execute(cmd::AppendSong), Outcome::Done);
    }
    EXPECT_EQ(router.Execute(cmd::FileSave), Outcome::Done);
    EXPECT_TRUE(shell.errors.empty());
    return ReadFileBytes(dir / "Trakdex.dat") + "|" + ReadFileBytes(dir / "MusicPrice.dat");
}

TEST(SortedRowsTest, SortingBeforeEditingChangesNoSavedByte)
{
    const std::vector<std::vector<int>> sorts = { { 3 }, { 1, 1 }, { 24 }, { 10, 3 }, { 0, 0 } };
    for (Then then : { Then::Save, Then::ApplySave, Then::ApplySortSave, Then::AppendSave }) {
        const std::string unsorted = Session({}, then);
        for (const std::vector<int>& sort : sorts) {
            SCOPED_TRACE("then " + std::to_string(int(then)) + ", sorted by column " + std::to_string(sort[0]) +
                         " x" + std::to_string(sort.size()));
            EXPECT_EQ(Session(sort, then), unsorted);
        }
    }
}

TEST(SortedRowsTest, EachRowGoesIntoItsOwnRecordAndDatesStayWithTheirSongs)
{
    TempWorkDir dir;
    FakeShell shell;
    CTrakdexView view(shell);
    ShowSongs(view);
    const std::vector<ChartHeader> before = view.Catalogue().Records();
    view.OnHeaderClick(0, 3);   // by title: alpha, charlie, echo, golf, india
    ASSERT_EQ(view.Grid().GetCellText(1, 1), "1");
    Type(view, RowOfId(view.Grid(), 9), 3, "India!");
    view.OnApplyEdits();

    // The rows stay where the sort put them; each one's record is the one it showed.
    EXPECT_EQ(view.Grid().GetCellText(5, 3), "India!");
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(view.Grid().GetCellText(r, 0), std::to_string(r));
    std::vector<ChartHeader> expected = before;
    StoreFieldText(expected[2].title, "India!");   // and nothing else (a BPM of 120.5 shown as 120 stays)
    EXPECT_TRUE(SameBytes(view.Catalogue().Records(), expected));

    view.OnFileSave();
    const auto& dates = view.Catalogue().RegisterDates();
    ASSERT_EQ(dates.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(dates[k].songId, expected[k].songId) << "entry " << k;
    EXPECT_EQ(std::string(dates[2].registerDate), "2001-09-09");
}

} // namespace
