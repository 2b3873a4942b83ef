// The diff of two lists: pairs that differ in one thing each, a list against itself, the line form, and
// the compare command through the view.
#include "view/list_diff.h"

#include "view/grid_layout.h"
#include "view_test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using List = ThreeSongList;

// Fixture whose Diff() turns two plain lists into the lines a comparison prints: each list goes
// into its own catalogue, DiffCatalogues() compares the two, and ChangeLine() writes each
// difference as text. The first argument is the open list, so its places and values come first in
// a line and the other list's second. Tests that need the ListChange values themselves, or lists
// read from files, build the two catalogues on their own.
class ListDiffTest : public ::testing::Test {
protected:
    // Korean titles are stored as code page bytes while the expected lines are plain literals, so
    // the page has to be fixed before a record is made or a line is written. The setting outlives
    // a single test.
    void SetUp() override { codepage::SetCurrent(codepage::kDefault); }
    std::vector<std::string> Diff(const List& open, const List& other)
    {
        CSongCatalogue a(shell), b(shell);
        open.Into(a);
        other.Into(b);
        std::vector<std::string> lines;
        // The order of the changes is kept, because the tests compare whole vectors and so pin the
        // order of the lines too.
        for (const ListChange& change : DiffCatalogues(a, b))
            lines.push_back(ChangeLine(change));
        return lines;
    }
    FakeShell shell;
};

using Lines = std::vector<std::string>;

TEST_F(ListDiffTest, AListAgainstItselfHasNoChanges)
{
    EXPECT_EQ(Diff(List(), List()), Lines {});
    // Entries no song reads are alike when both lists have them, whatever their places.
    List orphans, moved;
    // The price table already has an entry for id 10, and the first entry of an id is the one a
    // song reads. Both entries added here are therefore spare: 77 belongs to no song, and the
    // second 10 is hidden behind the first.
    orphans.prices.push_back({ 77, 1, 2, 3 });
    orphans.prices.push_back({ 10, 9, 9, 9 });
    // Two inserts at the front give 77, spare 10, original 10; the swap makes that 77, original
    // 10, spare 10. Without the swap, song 10 would read 9, 9, 9 on this side and the lists would
    // really differ.
    moved.prices.insert(moved.prices.begin(), { 10, 9, 9, 9 });
    moved.prices.insert(moved.prices.begin(), { 77, 1, 2, 3 });
    std::swap(moved.prices[1], moved.prices[2]);   // the entry id 10 reads stays first of its id
    EXPECT_EQ(Diff(orphans, moved), Lines {});
    // The fill rewrites artists to their canonical names in the open list; the stored list still has the
    // aliases. That is no change; a different canonical name is.
    List filled, stored;
    // Artists are compared by the name they resolve to: "band KT live" and "KT's" both come out as
    // KT's, and "Frost" as Frostmere, which is why the last expected line quotes a name neither
    // record holds.
    StoreFieldText(stored.records[0].artist, "band KT live");
    filled = stored;
    StoreFieldText(filled.records[0].artist, "KT's");   // as the fill rewrites it: the bytes after stay
    EXPECT_EQ(Diff(filled, stored), Lines {});
    StoreFieldText(stored.records[0].artist, "Frost");
    EXPECT_EQ(Diff(filled, stored), Lines { "changed 1 1 10 \"Artist\" \"KT's\" \"Frostmere\"" });
}

// The short form a scan writes (no register-date count) and the full form a save writes are one list.
TEST_F(ListDiffTest, TheShortAndTheFullFormOfAListAreTheSame)
{
    TempWorkDir work;
    List list;
    list.newSongs.clear();
    list.prices.clear();
    list.dates.clear();
    std::string shortForm = list.FileBytes();
    // With its tables emptied the file ends in zero counts. This is checked before the last four
    // bytes, the register-date count, are cut off to make the short form.
    ASSERT_EQ(shortForm.substr(shortForm.size() - 12), std::string(12, '\0'));
    shortForm.resize(shortForm.size() - 4);
    WriteFileBytes(work / "short.dat", shortForm);
    WriteFileBytes(work / "full.dat", list.FileBytes());
    CSongCatalogue a(shell), b(shell);
    a.LoadList(work / "short.dat");
    b.LoadList(work / "full.dat");
    // Two empty catalogues would also compare as equal, so the record count shows first that the
    // short form was really read.
    ASSERT_EQ(a.Records().size(), 3u);
    EXPECT_TRUE(DiffCatalogues(a, b).empty());
    EXPECT_TRUE(DiffCatalogues(b, a).empty());
}

// Each case changes the other list in one way and must give exactly these lines.
TEST_F(ListDiffTest, EachDifferenceGivesItsLines)
{
    struct Case {
        const char* name;
        // Edits a fresh default list, which then plays the other list; the open list stays as
        // built.
        std::function<void(List&)> change;
        // A line that ends in a space is matched as a prefix. That serves the case whose flipped
        // bytes have values the test does not spell out.
        Lines expected;
    };
    // Places count from 1, with a dash for the side that lacks the song: removing the second song
    // gives 2 - 20, appending a fourth gives - 4 40. A difference no column shows is written as
    // @offset and hex bytes. Writing 'x' into title[60] gives @168 and 78, so the title starts at
    // byte 108 of the record; changing a date's id from 20 to 30 gives @0 14 and @0 1e. Moving
    // such a field within its struct changes the expected offsets.
    const Case cases[] = {
        { "title", [](List& l) { StoreFieldText(l.records[1].title, Cp("새 노래")); },
          { "changed 2 2 20 \"Title\" \"노래\" \"새 노래\"" } },
        { "level H (a title that repeats gets its group)", [](List& l) { l.records[0].level[2] = 10; },
          { "changed 1 1 10 \"Level H\" \"9\" \"10\"" } },
        { "note count E", [](List& l) { l.records[2].noteCount[0] = 101; },
          { "changed 3 3 30 \"Note Count E\" \"100\" \"101\"" } },
        { "genre by name", [](List& l) { l.records[0].genre = 6; },
          { "changed 1 1 10 \"GENRE\" \"Rock\" \"Jazz\"" } },
        { "two fields of one song, in column order", [](List& l) { l.records[0].ver = 2.5f; StoreFieldText(l.records[0].editor, "me"); },
          { "changed 1 1 10 \"Editor\" \"ed\" \"me\"", "changed 1 1 10 \"Ver.\" \"1.25\" \"2.50\"" } },
        { "a value whose text rounds the change away", [](List& l) { l.records[0].bpm = 120.75f; },
          { "changed 1 1 10 \"(other bytes)\" \"@17 00\" \"@17 80\"" } },
        { "bytes no column shows", [](List& l) { l.records[2].opaque52[1] ^= 0xFF; l.records[2].opaque52[3] ^= 0xFF; },
          { "changed 3 3 30 \"(other bytes)\" \"@53 " + std::string() } },
        { "new-song mark", [](List& l) { l.newSongs[0].latestMark = 1; },
          { "changed 2 2 20 \"最新歌曲\" \"0\" \"1\"" } },
        { "a new-song entry appears", [](List& l) { l.newSongs.push_back({ 30, 1, 0, 0 }); },
          { "changed 3 3 30 \"New\" \"0\" \"1\"" } },
        { "price", [](List& l) { l.prices[0].gemPrice = 6; },
          { "changed 1 1 10 \"Gem_Price\" \"5\" \"6\"" } },
        { "register date", [](List& l) { StoreFieldText(l.dates[2].registerDate, "2006-03-08"); },
          { "changed 3 3 30 \"Register Date\" \"2006-03-07\" \"2006-03-08\"" } },
        { "no dates at all", [](List& l) { l.dates.clear(); },
          { "changed 1 1 10 \"Register Date\" \"2006-03-07\" \"\"", "changed 2 2 20 \"Register Date\" \"2006-03-07\" \"\"",
            "changed 3 3 30 \"Register Date\" \"2006-03-07\" \"\"" } },
        { "song removed", [](List& l) { l.records.erase(l.records.begin() + 1); l.dates.erase(l.dates.begin() + 1); },
          { "removed 2 - 20" } },
        { "song added", [](List& l) { l.records.push_back(MakeRecord(40)); l.dates.push_back(SavedDate(40, "2006-03-07")); },
          { "added - 4 40" } },
        { "song moved, its date with it", [](List& l) { std::swap(l.records[0], l.records[1]); std::swap(l.dates[0], l.dates[1]); },
          { "moved 1 2 10" } },
        // What no column shows, and what a save would drop, still makes the lists differ.
        { "bytes after a title's NUL", [](List& l) { l.records[0].title[60] = 'x'; },
          { "changed 1 1 10 \"(other bytes)\" \"@168 a1\" \"@168 78\"" } },
        { "bytes after a title's NUL beside a changed title", [](List& l) { StoreFieldText(l.records[0].title, "Uno"); l.records[0].title[60] = 'x'; },
          { "changed 1 1 10 \"Title\" \"One\" \"Uno\"", "changed 1 1 10 \"(other bytes)\" \"@168 a1\" \"@168 78\"" } },
        { "bytes after a date's NUL", [](List& l) { l.dates[0].registerDate[20] = 'y'; },
          { "changed 1 1 10 \"(Register Date entry)\" \"@24 00\" \"@24 79\"" } },
        { "a date entry with another song's id", [](List& l) { l.dates[1].songId = 30; },
          { "changed 2 2 20 \"(Register Date entry)\" \"@0 14\" \"@0 1e\"" } },
        { "a price entry of zeros beside none", [](List& l) { l.prices.push_back({ 20, 0, 0, 0 }); },
          { "changed 2 2 20 \"(Price entry)\" \"(none)\" \"@0 14000000000000000000000000000000\"" } },
        { "a price entry of no song", [](List& l) { l.prices.push_back({ 99, 1, 2, 3 }); },
          { "added-entry - 2 99 \"Price\" \"\" \"1 2 3\"" } },
        { "a repeated new-song entry", [](List& l) { l.newSongs.insert(l.newSongs.begin(), { 20, 1, 0, 0 }); l.newSongs[1].updateMark = 5; },
          { "added-entry - 2 20 \"New\" \"\" \"1 0 5\"" } },
        { "a date past the last song", [](List& l) { l.dates.push_back(SavedDate(40, "2006-03-08")); },
          { "added-entry - 4 40 \"Register Date\" \"\" \"2006-03-08\"" } },
        { "two entries of no song", [](List& l) { l.prices.push_back({ 99, 1, 2, 3 }); l.prices.push_back({ 99, 4, 5, 6 }); },
          { "added-entry - 2 99 \"Price\" \"\" \"1 2 3\"", "added-entry - 3 99 \"Price\" \"\" \"4 5 6\"" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List other;
        // Dates belong to records by place, so a case that removes, adds or swaps a record does
        // the same to its date. Otherwise date lines would join the expected ones.
        c.change(other);
        Lines lines = Diff(List(), other);
        // The loop below uses one index for both vectors, so their sizes must agree first. A
        // failure here leaves the whole test, and the cases after it do not run.
        ASSERT_EQ(lines.size(), c.expected.size()) << (lines.empty() ? "" : lines[0]);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (c.expected[i].back() == ' ')   // a prefix only
                EXPECT_EQ(lines[i].rfind(c.expected[i], 0), 0u) << lines[i];
            else
                EXPECT_EQ(lines[i], c.expected[i]);
        }
    }
}

// Entries only the open list has are removed; with entries of both lists, the open list's come first.
TEST_F(ListDiffTest, EntriesNoSongReadsAreListedAfterTheSongsTableByTable)
{
    List open, other;
    // The default price table has one entry, so this one and its counterpart in the other list are
    // both in place 2. They differ only in the last number, yet give a removed and an added line
    // instead of a changed one.
    open.prices.push_back({ 99, 1, 2, 3 });
    open.dates.push_back(SavedDate(40, "2006-03-08"));
    other.prices.push_back({ 99, 1, 2, 4 });
    other.newSongs.push_back({ 77, 0, 0, 1 });
    other.records[0].genre = 2;
    // The tables come in the order New, Price, Register Date. A place here is the entry's place in
    // its own table, hence 2 for the price and 4 for the date.
    EXPECT_EQ(Diff(open, other), (Lines {
                                     "changed 1 1 10 \"GENRE\" \"Rock\" \"Dance\"",
                                     "added-entry - 2 77 \"New\" \"\" \"0 0 1\"",
                                     "removed-entry 2 - 99 \"Price\" \"1 2 3\" \"\"",
                                     "added-entry - 2 99 \"Price\" \"\" \"1 2 4\"",
                                     "removed-entry 4 - 40 \"Register Date\" \"2006-03-08\" \"\"",
                                 }));
}

// The ids run 10, 20, 30, 10 in the open list and 10, 20, 30, 10, 10 in the other. The first 10
// pairs with the first and the second with the second, at places 1 and 4; the third finds no
// partner and is added at 5.
TEST_F(ListDiffTest, RepeatedIdsPairInTurnAndSectionsFollowOneAnother)
{
    List open, other;
    open.records.push_back(MakeRecord(10, "second ten"));
    open.dates.push_back(SavedDate(10, "2006-03-07"));
    other.records.push_back(MakeRecord(10, "second 10"));
    other.dates.push_back(SavedDate(10, "2006-03-07"));
    other.records.push_back(MakeRecord(10, "third ten"));
    other.dates.push_back(SavedDate(10, "2006-03-07"));
    other.prices[0].wonPrice = 1;          // the first song with id 10, and the second through the same entry
    // Prices are found by id but dates by place: the one changed price gives a line for songs 1
    // and 4, the one changed date a line for song 1 alone.
    StoreFieldText(other.dates[0].registerDate, "2007-01-01");
    other.records[0].genre = 2;
    // Added songs come first, then the record fields song by song, then prices, then dates. Song 1
    // therefore appears three times, its changes spread over the sections.
    EXPECT_EQ(Diff(open, other), (Lines {
                                     "added - 5 10",
                                     "changed 1 1 10 \"GENRE\" \"Rock\" \"Dance\"",
                                     "changed 4 4 10 \"Title\" \"second ten\" \"second 10\"",
                                     "changed 1 1 10 \"Won_Price\" \"100\" \"1\"",
                                     "changed 4 4 10 \"Won_Price\" \"100\" \"1\"",
                                     "changed 1 1 10 \"Register Date\" \"2006-03-07\" \"2007-01-01\"",
                                 }));
}

TEST_F(ListDiffTest, LinesQuoteTheirTextsAndTheTableKeepsThemPlain)
{
    List other;
    // Holds a quote, a backslash, a tab and the byte 1. ChangeLine() must escape them, or a quote
    // inside a text would look like its end; ChangeFields() returns each text as a string of its
    // own and needs no escapes.
    StoreFieldText(other.records[0].title, "a\"b\\c\td\x01");
    CSongCatalogue a(shell), b(shell);
    List().Into(a);
    other.Into(b);
    std::vector<ListChange> changes = DiffCatalogues(a, b);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(ChangeLine(changes[0]), "changed 1 1 10 \"Title\" \"One\" \"a\\\"b\\\\c\\td\\x01\"");
    EXPECT_EQ(ChangeFields(changes[0]), (std::vector<std::string> { "changed", "1", "1", "10", "Title", "One", "a\"b\\c\td\x01" }));
    EXPECT_EQ(ChangeTableHeader().size(), ChangeFields(changes[0]).size());
    // Places in a ListChange count from 0 and -1 means none, so 2 is shown as 3 and -1 as an empty
    // cell, where the line form writes a dash.
    ListChange removed { ListChange::Kind::Removed, 2, -1, 20, {}, {}, {} };
    EXPECT_EQ(ChangeFields(removed), (std::vector<std::string> { "removed", "3", "", "20", "", "", "" }));
    // For an entry no song reads, both song places are -1 and the last two members give its place
    // in its own table for each side. Here these are -1 and 4, so only the other list's place is
    // filled, with 5.
    ListChange entry { ListChange::Kind::EntryAdded, -1, -1, 99, "Price", "", "1 2 3", -1, 4 };
    EXPECT_EQ(ChangeFields(entry), (std::vector<std::string> { "added-entry", "", "5", "99", "Price", "", "1 2 3" }));
}

// The command: the other list is read as stored and the current directory stays; the open list is compared
// as it stands, not as the grid shows it.
TEST_F(ListDiffTest, CommandComparesWithTheChosenFileAndLeavesTheFolder)
{
    TempWorkDir work;
    // The files to compare lie in a subfolder, so a command that moved the current directory to
    // the chosen file would be noticed.
    std::filesystem::create_directory(work.path() / "other");
    const std::string same = work / "other/same.dat", changed = work / "other/changed.dat";
    WriteFileBytes(same, List().FileBytes());
    List other;
    other.prices[0].gemPrice = 7;
    WriteFileBytes(changed, other.FileBytes());

    CTrakdexView view(shell);
    List open;
    ShowCatalogue(view, open.records, open.newSongs, open.prices, open.dates);
    // This title is in the grid but not in the record. The first comparison must still find the
    // lists equal, and the second must report the price alone.
    Type(view, 1, layout::ColTitle, "typed, not applied");
    const auto before = view.Catalogue().Prices();

    shell.openAnswers.push_back(same);
    EXPECT_EQ(view.OnCompareList(), Outcome::Done);
    EXPECT_EQ(std::filesystem::current_path(), work.path());
    EXPECT_TRUE(shell.openSpecs.back().keepCurrentDirectory);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0], same + " 파일과 목록이 같습니다..");

    // After both clicks the rows run 30, 20, 10, while id 10 is still the first record. Activating
    // its line must therefore look up the row that shows the record, not take place 1 for a row
    // number.
    ASSERT_TRUE(view.OnHeaderClick(0, layout::ColId));
    ASSERT_TRUE(view.OnHeaderClick(0, layout::ColId));   // descending: id 10 is row 3
    std::vector<std::pair<int, int>> focused;
    // Stands for a user picking the first line: activate(0) runs while the list is being shown,
    // and the focus it leaves is noted for the check below.
    shell.onList = [&](const std::string&, const std::vector<std::string>&, const std::function<void(std::size_t)>& activate) {
        activate(0);
        focused.emplace_back(view.Grid().GetFocusRow(), view.Grid().GetFocusColumn());
    };
    shell.openAnswers.push_back(changed);
    EXPECT_EQ(view.OnCompareList(), Outcome::Negative);   // differences
    EXPECT_EQ(std::filesystem::current_path(), work.path());
    // Only this comparison opened a list; the equal one before it gave just a message.
    ASSERT_EQ(shell.lists.size(), 1u);
    EXPECT_EQ(shell.lists[0].title, "比较: " + changed);
    EXPECT_EQ(shell.lists[0].lines, Lines { "changed 1 1 10 \"Gem_Price\" \"5\" \"7\"" });
    // In the window a table, the kind of change in the menus' words; the line leads to the row and the
    // column that changed.
    ASSERT_EQ(shell.tables.size(), 1u);
    EXPECT_EQ(shell.tables[0].header, (Lines { "变更", "行", "对方行", "ID", "列", "旧值", "新值" }));
    EXPECT_EQ(shell.tables[0].rows, (std::vector<Lines> { Lines { "修改", "1", "1", "10", "Gem_Price", "5", "7" } }));
    EXPECT_EQ(focused, (std::vector<std::pair<int, int>> { { 3, layout::ColGemPrice } }));
    EXPECT_TRUE(SameBytes(view.Catalogue().Prices(), before));

    // A file that cannot be read: the standard report, the catalogue untouched.
    shell.openAnswers.push_back(work / "missing.dat");
    CommandRouter router(shell);
    router.AddTarget(&view);
    EXPECT_EQ(router.Execute(cmd::CompareList), Outcome::FileError);
    EXPECT_EQ(shell.errors.size(), 1u);
    EXPECT_EQ(view.Catalogue().Records().size(), 3u);
    EXPECT_EQ(shell.lists.size(), 1u);
}

} // namespace
