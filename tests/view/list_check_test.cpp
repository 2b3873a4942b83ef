// The list check: each kind of inconsistency once, in a small list that has nothing else wrong, and a
// clean list with none; the command's list and where its lines lead.
#include "view/list_check.h"

#include "view/grid_layout.h"
#include "view_test_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using Kind = CheckFinding::Kind;

// As it stands, nothing to find in it.
using List = ThreeSongList;

class ListCheckTest : public ::testing::Test {
protected:
    void SetUp() override { codepage::SetCurrent(codepage::kDefault); }
    std::vector<CheckFinding> Check(const List& list)
    {
        CSongCatalogue catalogue(shell);
        list.Into(catalogue);
        return CheckCatalogue(catalogue);
    }
    FakeShell shell;
};

TEST_F(ListCheckTest, CleanListsHaveNoFindings)
{
    EXPECT_TRUE(Check(List()).empty());
    List noDates;   // an empty date table: no dates known, none missing
    noDates.dates.clear();
    EXPECT_TRUE(Check(noDates).empty());
    CSongCatalogue empty(shell);
    EXPECT_TRUE(CheckCatalogue(empty).empty());
}

// Each case spoils the clean list in one way and must give exactly that one finding.
TEST_F(ListCheckTest, EachInconsistencyIsFoundOnce)
{
    struct Case {
        const char* name;
        std::function<void(List&)> spoil;
        Kind kind;
        int record;
        std::int32_t songId;
        const char* textStart;
        int column;   // where its line leads in the song's row; -1: it has no row
    };
    const Case cases[] = {
        { "repeated id", [](List& l) { l.records[2].songId = 10; l.dates[2].songId = 10; },
          Kind::RepeatedId, 2, 10, "3 행, ID 10: 곡 ID 가 1 행의", layout::ColId },
        { "new-song entry without a song", [](List& l) { l.newSongs.push_back({ 99, 1, 1, 1 }); },
          Kind::NewSongNoSong, -1, 99, "신곡 항목 2, ID 99: ", -1 },
        { "repeated new-song entry", [](List& l) { l.newSongs.push_back({ 20, 0, 1, 0 }); },
          Kind::NewSongRepeated, 1, 20, "2 행, ID 20: 신곡 항목 2 ", layout::ColNewMark },
        { "price entry without a song", [](List& l) { l.prices.insert(l.prices.begin(), { 77, 1, 2, 3 }); },
          Kind::PriceNoSong, -1, 77, "가격 항목 1, ID 77: ", -1 },
        { "repeated price entry", [](List& l) { l.prices.push_back({ 10, 0, 0, 0 }); },
          Kind::PriceRepeated, 0, 10, "1 행, ID 10: 가격 항목 2 ", layout::ColWonPrice },
        { "date beyond the last song", [](List& l) { l.dates.push_back(SavedDate(40, "2006-03-07")); },
          Kind::DateBeyondLast, -1, 40, "등록일 항목 4, ID 40: ", -1 },
        { "date of another song", [](List& l) { l.dates[1].songId = 30; },
          Kind::DateOtherSong, 1, 20, "2 행, ID 20: 등록일 항목 2 의 ID 가 30", layout::ColRegisterDate },
        { "song without a date", [](List& l) { l.dates.pop_back(); },
          Kind::DateMissing, 2, 30, "3 행, ID 30: ", layout::ColRegisterDate },
        { "date not on the calendar", [](List& l) { StoreFieldText(l.dates[2].registerDate, "2006-02-29"); },
          Kind::DateNotCalendar, 2, 30, "3 행, ID 30: 등록일이", layout::ColRegisterDate },
        { "genre beyond the table", [](List& l) { l.records[0].genre = 11; },
          Kind::GenreOutside, 0, 10, "1 행, ID 10: 장르 번호 11 ", layout::ColGenre },
        { "text the code page cannot decode", [](List& l) { StoreFieldText(l.records[1].artist, "ab\xB0"); },
          Kind::Undecodable, 1, 20, "2 행, ID 20: Artist ", layout::ColArtist },
        { "text filling its field", [](List& l) { std::memset(l.records[2].editor, 'e', sizeof l.records[2].editor); },
          Kind::Unterminated, 2, 30, "3 행, ID 30: Editor ", layout::ColEditor },
        { "date filling its field", [](List& l) { std::memset(l.dates[0].registerDate, '1', 24); },
          Kind::Unterminated, 0, 10, "1 행, ID 10: Register Date ", layout::ColRegisterDate },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List list;
        c.spoil(list);
        std::vector<CheckFinding> findings = Check(list);
        if (c.kind == Kind::Unterminated && c.record == 0) {
            // A date of 24 digits is no calendar date either.
            ASSERT_EQ(findings.size(), 2u);
            EXPECT_EQ(findings[0].kind, Kind::DateNotCalendar);
            findings.erase(findings.begin());
        }
        ASSERT_EQ(findings.size(), 1u) << (findings.empty() ? "" : findings[0].text);
        EXPECT_EQ(findings[0].kind, c.kind);
        EXPECT_EQ(findings[0].record, c.record);
        EXPECT_EQ(findings[0].songId, c.songId);
        EXPECT_EQ(findings[0].column, c.column);
        EXPECT_EQ(findings[0].text.rfind(c.textStart, 0), 0u) << findings[0].text;
        EXPECT_EQ(findings[0].text.substr(findings[0].text.size() - 2), "..");
    }
}

TEST_F(ListCheckTest, FindingsComeInRowOrderAndThoseWithoutARowLast)
{
    List list;
    list.prices.push_back({ 77, 1, 1, 1 });   // no song
    list.records[2].genre = 200;
    list.records[0].genre = 12;
    list.newSongs.push_back({ 20, 0, 0, 1 });   // repeated, belongs to row 2
    std::vector<CheckFinding> findings = Check(list);
    ASSERT_EQ(findings.size(), 4u);
    EXPECT_EQ(findings[0].record, 0);
    EXPECT_EQ(findings[1].record, 1);
    EXPECT_EQ(findings[2].record, 2);
    EXPECT_EQ(findings[3].record, -1);
    EXPECT_EQ(findings[3].kind, Kind::PriceNoSong);
}

TEST(CalendarDateTest, OnlyRealDatesInTheGridsForm)
{
    const std::pair<const char*, bool> cases[] = {
        { "2006-03-07", true },  { "2004-02-29", true },  { "2000-02-29", true },  { "1900-02-29", false },
        { "2006-02-29", false }, { "2006-04-31", false }, { "2006-12-31", true },  { "2006-13-01", false },
        { "2006-00-10", false }, { "2006-01-00", false }, { "0000-01-01", false }, { "2006-3-7", false },
        { "2006/03/07", false }, { "2006-03-07 ", false }, { "", false },         { "20a6-03-07", false },
    };
    for (const auto& [text, real] : cases)
        EXPECT_EQ(IsCalendarDate(text), real) << text;
}

// The command: a list of the findings, each line leading to the row of its song even after a header sort,
// and to the column of the finding; a clean list says so in a message.
TEST_F(ListCheckTest, CommandListsFindingsAndLeadsToTheirRows)
{
    CTrakdexView view(shell);
    List list;
    list.records[0].genre = 11;
    list.records[2].genre = 11;
    list.prices.push_back({ 77, 1, 1, 1 });
    ShowCatalogue(view, list.records, list.newSongs, list.prices, list.dates);
    ASSERT_TRUE(view.OnHeaderClick(0, layout::ColId));
    ASSERT_TRUE(view.OnHeaderClick(0, layout::ColId));   // descending: ids 30, 20, 10

    view.FocusCell(2, layout::ColBpm);
    std::vector<std::pair<int, int>> focused;
    shell.onList = [&](const std::string&, const std::vector<std::string>& lines, const std::function<void(std::size_t)>& activate) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            activate(i);
            focused.emplace_back(view.Grid().GetFocusRow(), view.Grid().GetFocusColumn());
        }
    };
    EXPECT_EQ(view.OnCheckList(), Outcome::Negative);   // findings
    ASSERT_EQ(shell.lists.size(), 1u);
    EXPECT_EQ(shell.lists[0].title, "检查");
    ASSERT_EQ(shell.lists[0].lines.size(), 3u);
    // Record 2 (id 30) is row 1 now, record 0 (id 10) row 3: the lines name the rows as the grid numbers
    // them, in that order, and lead there at the genre; the entry without a song has no row: the focus
    // stays.
    EXPECT_EQ(shell.lists[0].lines[0].rfind("1 행, ID 30: ", 0), 0u);
    EXPECT_EQ(shell.lists[0].lines[1].rfind("3 행, ID 10: ", 0), 0u);
    EXPECT_EQ(focused, (std::vector<std::pair<int, int>> { { 1, layout::ColGenre }, { 3, layout::ColGenre }, { 3, layout::ColGenre } }));
    EXPECT_TRUE(view.Grid().IsCellSelected(3, view.Grid().GetFocusColumn()));
    EXPECT_TRUE(shell.messages.empty());

    ShowCatalogue(view, List().records, List().newSongs, List().prices, List().dates);
    EXPECT_EQ(view.OnCheckList(), Outcome::Done);
    EXPECT_EQ(shell.lists.size(), 1u);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0], "목록에서 문제를 찾지 못했습니다..");
}

} // namespace
