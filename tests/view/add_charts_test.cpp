// Adding a song pack: new ids become songs at the end, a known id updates its song and keeps its marks,
// prices and date, an unchanged chart changes nothing; one step, undone and redone byte for byte in both
// saved files; the report's table and where its lines lead; and every refusal changes nothing.
#include "view_test_helpers.h"

#include "view/grid_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

using layout::ColArtist;
using layout::ColId;
using layout::ColNewMark;
using layout::ColRegisterDate;
using layout::ColTitle;
using layout::ColWonPrice;

using Snapshot = ViewSnapshot;

class AddChartsTest : public ::testing::Test {
protected:
    AddChartsTest() { router.AddTarget(&view); }

    // Songs 10, 20 and 30 with dates of their own; 20 marked new, 10 priced. Song 30's artist is an alias
    // that the fill makes canonical.
    void Open()
    {
        listRecords = { MakeRecord(10, "One"), MakeRecord(20, "Two"), MakeRecord(30, "Three", "KT") };
        WriteFileBytes(dir / "Trakdex.dat",
                       ListFileImage(listRecords, { { 20, 1, 0, 0 } }, { { 10, 100, 5, 0 } },
                                     { SavedDate(10, "2001-01-10"), SavedDate(20, "2001-01-20"), SavedDate(30, "2001-01-30") }));
        view.OpenListFile(dir / "Trakdex.dat");
    }

    std::string WriteChart(const std::string& name, const ChartHeader& record, std::size_t bytes = sizeof(ChartHeader))
    {
        WriteFileBytes(dir / name, RecordBytes(record).substr(0, bytes));
        return fs::path(dir / name).lexically_normal().string();
    }

    Snapshot Take() const { return SnapshotOf(view); }

    // The files Save writes now.
    std::pair<std::string, std::string> Saved()
    {
        EXPECT_EQ(router.Execute(cmd::FileSave), Outcome::Done);
        return { ReadFileBytes(dir / "Trakdex.dat"), ReadFileBytes(dir / "MusicPrice.dat") };
    }

    Outcome Add(std::vector<std::string> paths)
    {
        shell.chartAnswers.push_back(std::move(paths));
        return router.Execute(cmd::AddCharts);
    }

    TempWorkDir dir;
    FakeShell shell;
    CTrakdexView view { shell };
    CommandRouter router { shell };
    std::vector<ChartHeader> listRecords;
};

TEST_F(AddChartsTest, NewIdsAreAddedKnownIdsUpdatedAndAllIsOneStepUndoneByteForByte)
{
    Open();
    const auto savedBefore = Saved();
    // The rows sorted the other way round, and a title typed into the row of the song the pack updates.
    ASSERT_TRUE(view.OnHeaderClick(0, ColId));
    ASSERT_TRUE(view.OnHeaderClick(0, ColId));
    ASSERT_EQ(RowOfId(view.Grid(), 20), 2);
    Type(view, 2, ColTitle, "typed");
    const Snapshot before = Take();
    const std::size_t steps = view.Stack().StepCount();

    fs::create_directory(dir / "pack");
    ChartHeader update = MakeRecord(20, "Two, again");
    update.level[2] = 12;
    WriteChart("pack/kiro20.qnt", update);
    WriteChart("pack/kiro40.qnt", MakeRecord(40, "Forty", "Frost"));
    WriteChart("pack/kiro5.QNT", MakeRecord(5, "Five"));
    WriteChart("pack/kiro30.qnt", listRecords[2]);   // as stored before the fill made its artist canonical
    WriteChart("pack/notes.txt", MakeRecord(77));    // not a chart's name: not taken from a folder
    EXPECT_EQ(Add({ dir / "pack" }), Outcome::Done);
    EXPECT_EQ(shell.chartTitles, std::vector<std::string> { "添加谱面" });
    EXPECT_EQ(view.Stack().StepCount(), steps + 1);

    // The new songs at the end in id order, with a date of today; the update in place.
    std::vector<ChartHeader> expected = { listRecords[0], update, listRecords[2], MakeRecord(5, "Five"), MakeRecord(40, "Forty", "Frost") };
    for (ChartHeader& record : expected)
        columns::RewriteAsFilled(record);
    EXPECT_TRUE(SameBytes(view.Catalogue().Records(), expected));
    EXPECT_TRUE(SameBytes(view.Catalogue().RegisterDates(),
                          std::vector<RegisterDateEntry> { SavedDate(10, "2001-01-10"), SavedDate(20, "2001-01-20"),
                                                           SavedDate(30, "2001-01-30"), SavedDate(5, "2006-03-07"),
                                                           SavedDate(40, "2006-03-07") }));
    const CGridCtrl& grid = view.Grid();
    ASSERT_EQ(grid.GetRows(), 6);
    EXPECT_EQ(RowTexts(grid, 4)[ColId], "5");
    EXPECT_EQ(RowTexts(grid, 5)[ColArtist], "Frostmere");
    EXPECT_EQ(RowTexts(grid, 5)[ColNewMark], "0");
    EXPECT_EQ(RowTexts(grid, 5)[ColRegisterDate], "2006-03-07");
    // The updated row keeps its place, its marks and its date; the typed title gave way to the chart's.
    EXPECT_EQ(grid.GetCellText(2, ColTitle), "Two, again");
    EXPECT_EQ(grid.GetCellText(2, layout::ColLevelH), "12");
    EXPECT_EQ(grid.GetCellText(2, ColNewMark), "1");
    EXPECT_EQ(grid.GetCellText(2, ColRegisterDate), "2001-01-20");
    EXPECT_FALSE(view.IsCellEdited(2, ColTitle));

    // The report: counts, then the added, the update's fields, the unchanged; rows as the grid numbers
    // them (the rows are sorted by id, descending, with the new ones after them).
    ASSERT_EQ(shell.tables.size(), 1u);
    const FakeShell::ShownTable& report = shell.tables[0];
    EXPECT_EQ(report.title, "添加谱面");
    EXPECT_EQ(report.summary, "곡 2 개를 추가하고 1 개를 갱신했습니다. 1 개는 바뀌지 않았습니다..");
    EXPECT_EQ(report.header, (std::vector<std::string> { "变更", "行", "谱面文件", "ID", "列", "旧值", "新值" }));
    const std::string pack = (dir.path() / "pack").string();
    EXPECT_EQ(report.rows, (std::vector<std::vector<std::string>> {
                               { "添加", "4", pack + "/kiro5.QNT", "5", "", "", "" },
                               { "添加", "5", pack + "/kiro40.qnt", "40", "", "", "" },
                               { "更新", "2", pack + "/kiro20.qnt", "20", "Title", "Two", "Two, again" },
                               { "更新", "2", pack + "/kiro20.qnt", "20", "Level H", "9", "12" },
                               { "未变", "1", pack + "/kiro30.qnt", "30", "", "", "" },
                           }));
    // Each line as one text too, as trakdex-cli prints it.
    ASSERT_EQ(shell.lists.size(), 1u);
    EXPECT_EQ(shell.lists[0].lines, (std::vector<std::string> {
                                        "added 4 5 \"" + pack + "/kiro5.QNT\"",
                                        "added 5 40 \"" + pack + "/kiro40.qnt\"",
                                        "updated 2 20 \"" + pack + "/kiro20.qnt\" \"Title\" \"Two\" \"Two, again\"",
                                        "updated 2 20 \"" + pack + "/kiro20.qnt\" \"Level H\" \"9\" \"12\"",
                                        "unchanged 1 30 \"" + pack + "/kiro30.qnt\"",
                                    }));

    const Snapshot after = Take();
    const auto savedAfter = Saved();
    EXPECT_EQ(savedAfter.first, ListFileImage(expected, { { 20, 1, 0, 0 } }, { { 10, 100, 5, 0 } }, view.Catalogue().RegisterDates()));

    view.Undo();
    EXPECT_EQ(Take().grid, before.grid);
    EXPECT_EQ(Take().marks, before.marks);
    EXPECT_TRUE(view.IsCellEdited(RowOfId(grid, 20), ColTitle));
    view.Redo();
    EXPECT_EQ(Take(), after);
    view.Undo();
    view.Undo();   // the typed title too: the list as it was opened
    EXPECT_EQ(Saved(), savedBefore);
    view.Redo();
    view.Redo();
    EXPECT_EQ(Saved(), savedAfter);
}

// Charts picked one by one, whatever their names: a short chart is taken as the scan takes it (zeros after
// its end), and a list whose date table is not one entry per record gets no dates.
TEST_F(AddChartsTest, PickedFilesAreTakenAndShortChartsEndInZeros)
{
    WriteFileBytes(dir / "Trakdex.dat", ListFileImage({ MakeRecord(1, "One"), MakeRecord(2, "Two") }, {}, {}, { SavedDate(1, "2001-01-01") }));
    view.OpenListFile(dir / "Trakdex.dat");
    const ChartHeader whole = MakeRecord(9, "Nine");
    const std::string shortChart = WriteChart("short.bin", whole, 120);
    const std::string other = WriteChart("two.qnt", MakeRecord(2, "Two"));
    EXPECT_EQ(Add({ shortChart, other }), Outcome::Done);

    ChartHeader taken {};
    std::memcpy(&taken, &whole, 120);
    ASSERT_EQ(view.Catalogue().Records().size(), 3u);
    EXPECT_TRUE(SameBytes(view.Catalogue().Records()[2], taken));
    EXPECT_EQ(view.Catalogue().RegisterDates().size(), 1u);
    EXPECT_EQ(shell.tables.back().summary, "곡 1 개를 추가하고 0 개를 갱신했습니다. 1 개는 바뀌지 않았습니다..");

    // Nothing but unchanged charts: a report and no step.
    const std::size_t steps = view.Stack().StepCount();
    EXPECT_EQ(Add({ other }), Outcome::Done);
    EXPECT_EQ(view.Stack().StepCount(), steps);
    EXPECT_EQ(shell.tables.back().summary, "곡 0 개를 추가하고 0 개를 갱신했습니다. 1 개는 바뀌지 않았습니다..");
    // A cancelled pick does nothing.
    EXPECT_EQ(router.Execute(cmd::AddCharts), Outcome::Cancelled);
}

TEST_F(AddChartsTest, ALineLeadsToItsRowAndTheColumnItChanged)
{
    Open();
    ASSERT_TRUE(view.OnHeaderClick(0, ColId));
    ASSERT_TRUE(view.OnHeaderClick(0, ColId));   // song 20 stays in row 2, song 10 is row 3
    view.FocusCell(1, ColWonPrice);
    ChartHeader update = listRecords[0];
    StoreFieldText(update.title, "Uno");
    std::vector<std::pair<int, int>> focused;
    shell.onList = [&](const std::string&, const std::vector<std::string>& lines, const std::function<void(std::size_t)>& activate) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            activate(i);
            focused.emplace_back(view.Grid().GetFocusRow(), view.Grid().GetFocusColumn());
        }
    };
    EXPECT_EQ(Add({ WriteChart("a.qnt", MakeRecord(50, "New")), WriteChart("b.qnt", update) }), Outcome::Done);
    // The added song's line keeps the focused column; the update's goes to the title.
    EXPECT_EQ(focused, (std::vector<std::pair<int, int>> { { 4, ColWonPrice }, { 3, ColTitle } }));
}

// Each refusal names what it refuses and leaves the list, the grid and the history as they were.
TEST_F(AddChartsTest, RefusalsNameTheIdOrTheFileAndChangeNothing)
{
    Open();
    Type(view, 1, ColTitle, "typed");
    // A second song with id 20 (typed into the list, then applied).
    const std::string shared = WriteChart("shared.qnt", MakeRecord(20, "Twenty"));
    fs::create_directories(dir / "twins");
    const std::string twinA = WriteChart("twins/a.qnt", MakeRecord(60, "A"));
    const std::string twinB = WriteChart("twins/b.qnt", MakeRecord(60, "B"));
    const std::string empty = WriteChart("empty.qnt", MakeRecord(61), 0);
    fs::create_directories(dir / "bare");
    WriteChart("bare/readme.txt", MakeRecord(62));
    fs::create_symlink(dir / "nowhere", dir / "dangling.qnt");
    const std::string good = WriteChart("good.qnt", MakeRecord(63, "Good"));
    const std::string full = fs::path(dir.path()).lexically_normal().string();

    struct Case {
        const char* name;
        std::vector<std::string> paths;
        std::string message;
    };
    const std::string nothing = " 아무 곡도 추가하지 않았습니다..";
    const Case cases[] = {
        { "two charts with one id", { dir / "twins" }, "" },
        { "an empty chart", { good, empty }, empty + " 파일이 비어 있습니다." + nothing },
        { "a chart that cannot be opened", { good, dir / "dangling.qnt" }, full + "/dangling.qnt 파일을 읽을 수 없습니다." + nothing },
        { "a file that is not there", { dir / "missing.qnt" }, full + "/missing.qnt 파일을 읽을 수 없습니다." + nothing },
        { "a folder without charts", { dir / "bare" }, full + "/bare 폴더에 qnt 파일이 없습니다." + nothing },
    };
    const Snapshot before = Take();
    const std::size_t steps = view.Stack().StepCount();
    for (const Case& c : cases) {
        shell.messages.clear();
        EXPECT_EQ(Add(c.paths), Outcome::Refused) << c.name;
        ASSERT_EQ(shell.messages.size(), 1u) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(shell.messages[0], c.message) << c.name;
        } else {   // the folder lists the twins in an order of its own
            const std::string& text = shell.messages[0];
            EXPECT_TRUE(text == twinA + " 파일과 " + twinB + " 파일의 곡 ID 가 60 로 같습니다." + nothing ||
                        text == twinB + " 파일과 " + twinA + " 파일의 곡 ID 가 60 로 같습니다." + nothing)
                << text;
        }
        EXPECT_EQ(Take(), before) << c.name;
        EXPECT_EQ(view.Stack().StepCount(), steps) << c.name;
        EXPECT_TRUE(shell.tables.empty()) << c.name;
    }

    // An id that two songs of the list share: which one the chart updates is unknown.
    Type(view, 3, ColId, "20");
    ASSERT_EQ(router.Execute(cmd::ApplyEdits), Outcome::Done);
    const Snapshot twoTwenties = Take();
    shell.messages.clear();
    EXPECT_EQ(Add({ good, shared }), Outcome::Refused);
    EXPECT_EQ(shell.messages, std::vector<std::string> { "곡 ID 20 인 곡이 목록에 2 개 있어 " + shared + " 파일로 바꿀 곡을 알 수 없습니다." + nothing });
    EXPECT_EQ(Take(), twoTwenties);
}

TEST_F(AddChartsTest, NoListNoAddition)
{
    EXPECT_FALSE(router.IsEnabled(cmd::AddCharts));
    EXPECT_EQ(view.AddCharts({ WriteChart("a.qnt", MakeRecord(1)) }), Outcome::Refused);
    EXPECT_EQ(shell.messages, std::vector<std::string> { "Trakdex.dat 파일을 먼저 열어주세요.." });
    EXPECT_TRUE(view.Catalogue().Records().empty());
}

} // namespace
