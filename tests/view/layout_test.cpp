// The grid layout every fill starts with: shape, titles, groups, settings and the header height rule.
#include "view_test_helpers.h"

#include "cli/english.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks the header and grid settings that CTrakdexView gives its grid. Expected titles and column
// groups are held as plain tables here, and the tests compare them with what the grid reports
// after a layout, a fill, an edit command, an undo or a redo. Reads go through view.Grid(), while
// changes a test makes to the grid directly go through TestAccess::Grid. Tests that measure widths
// or heights install fixed text metrics before the first layout, so the pixel numbers do not
// depend on a real font.
const std::vector<std::string> kCatalogueTitles = {
    "#**#", "ID", "FileName(QNT)", "Title", "New", "最新歌曲", "上次更新", "Won_Price", "Gem_Price", "None",
    "Artist", "Editor", "FileName(QMD)", "QNTVer.", "FileVer", "E", "N", "H", "GENRE", "BPM", "E", "N", "H",
    "Ver.", "Register Date",
};
// Differs from the catalogue titles only in columns 4 to 9, where two runs of E, N, H replace New
// to None. E, N and H occur several times, so a title does not identify a column and the tests
// compare by index.
const std::vector<std::string> kPriceTitles = {
    "#**#", "ID", "FileName(QNT)", "Title", "E", "N", "H", "E", "N", "H",
    "Artist", "Editor", "FileName(QMD)", "QNTVer.", "FileVer", "E", "N", "H", "GENRE", "BPM", "E", "N", "H",
    "Ver.", "Register Date",
};

// Both title sets must give these same groups, in this order, so the tests call this after either
// layout.
void ExpectFourGroups(const CGridCtrl& grid)
{
    const std::vector<std::pair<std::string, std::vector<int>>> expected = {
        { "New", { 4, 5, 6 } }, { "Price", { 7, 8, 9 } }, { "Level", { 15, 16, 17 } }, { "Note Count", { 20, 21, 22 } },
    };
    // A failed ASSERT leaves only this helper, not the calling test; it is here to keep the loop
    // from indexing past the end of a shorter group list.
    ASSERT_EQ(grid.ColumnGroups().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(grid.ColumnGroups()[i].groupTitle, expected[i].first);
        EXPECT_EQ(grid.ColumnGroups()[i].groupColumns, expected[i].second);
    }
}

class LayoutTest : public ::testing::Test {
protected:
    // Must stay declared before the view, which is constructed from it and is destroyed first.
    FakeShell shell;
    CTrakdexView view { shell };
};

TEST_F(LayoutTest, BothTitleSetsShapeAndSettings)
{
    struct Case {
        CTrakdexView::TitleSet titles;
        const std::vector<std::string>* expected;
    };
    for (const Case& c : { Case { CTrakdexView::TitleSet::Catalogue, &kCatalogueTitles },
                           Case { CTrakdexView::TitleSet::Price, &kPriceTitles } }) {
        SCOPED_TRACE(c.expected == &kCatalogueTitles ? "catalogue titles" : "price titles");
        // A new view for each title set, so the second pass cannot succeed on titles or settings
        // left by the first.
        CTrakdexView fresh(shell);
        const CGridCtrl& grid = fresh.Grid();
        fresh.LayOutGrid(c.titles, 3);
        // The row count passed to LayOutGrid includes the header: 3 means row 0 and two data rows.
        EXPECT_EQ(grid.GetRows(), 3);
        EXPECT_EQ(grid.GetColumns(), 25);
        EXPECT_EQ(grid.GetFixedRows(), 1);
        EXPECT_EQ(grid.GetFixedColumns(), 2);
        for (int col = 0; col < 25; ++col) {
            // Titles are kept in the records' code page, like every cell text.
            EXPECT_EQ(grid.GetCellText(0, col), Cp((*c.expected)[col])) << "column " << col;
            // Converting back as well shows that no character of a title was lost in the code
            // page, the Chinese ones included.
            EXPECT_EQ(codepage::ToUtf8(grid.GetCellText(0, col)), (*c.expected)[col]);
            EXPECT_EQ(grid.GetCellState(0, col), 8u);
            EXPECT_EQ(grid.GetCellFormat(0, col), 37u);
        }
        ExpectFourGroups(grid);
        EXPECT_TRUE(grid.IsEditingAllowed());
        EXPECT_FALSE(grid.IsDragDropAllowed());
        EXPECT_TRUE(grid.HasCellBackground());
        EXPECT_EQ(grid.GetCellBackground(), 0x00E0FFFFu);
        EXPECT_FALSE(grid.IsRowSizingAllowed());
        EXPECT_TRUE(grid.IsColumnSizingAllowed());
        EXPECT_TRUE(grid.IsRowSelectMode());
        EXPECT_FALSE(grid.IsSingleRowSelect());
        EXPECT_TRUE(grid.IsHeaderSortAllowed());
        std::string title;
        int first = -1, last = -1;
        // Column 21 is the middle of its group, so the lookup has to return the whole span 20 to
        // 22 and not just the column asked for. Column 18, tested below, comes right after the
        // Level group and belongs to none.
        ASSERT_TRUE(grid.FindColumnGroup(21, title, first, last));
        EXPECT_EQ(title, "Note Count");
        EXPECT_EQ(first, 20);
        EXPECT_EQ(last, 22);
        EXPECT_FALSE(grid.FindColumnGroup(18, title, first, last));
    }
}

// The header's titles in English (as the window chooses) and back, with the rows untouched: no refill, no
// step; a step that puts titles back (an apply's change of layout) shows them in the language of the day.
TEST_F(LayoutTest, TheTitlesFollowTheirLanguageWithoutARefillAndThroughUndo)
{
    const EnglishTable english;
    msg::SetEnglish(&english);
    // Takes the table's pointer out of msg again, even when an ASSERT ends the test early.
    // Declared after the table, it is destroyed before it, so msg is never left pointing at a dead
    // object.
    struct Restore {
        ~Restore() { msg::SetEnglish(nullptr); }
    } restore;
    // Works on its own copy of the titles; only two of them have an English form here, and the
    // rest must come through unchanged.
    auto inEnglish = [](std::vector<std::string> titles) {
        for (std::string& title : titles)
            title = title == "最新歌曲" ? "Latest" : title == "上次更新" ? "Updated" : title;
        return titles;
    };
    auto titles = [this] {
        std::vector<std::string> shown;
        for (int c = 0; c < view.Grid().GetColumns(); ++c)
            shown.push_back(codepage::ToUtf8(view.Grid().CellText(0, c)));
        return shown;
    };
    ShowCatalogue(view, { MakeRecord(1, "One"), MakeRecord(2, "Two") });
    // Gives undo one step to take back; if the language switch recorded a step too, the first Undo
    // below would leave "Uno" standing.
    ASSERT_EQ(view.TypeCellText(1, layout::ColTitle, "Uno"), CellEdit::Stored);

    view.SetTitleLanguage(msg::Language::English);
    EXPECT_EQ(titles(), inEnglish(kCatalogueTitles));
    EXPECT_EQ(view.Grid().CellText(1, layout::ColTitle), "Uno");
    // The switch is no step of its own: undo takes back the typing, redo makes it again.
    view.Undo();
    EXPECT_EQ(view.Grid().CellText(1, layout::ColTitle), "One");
    EXPECT_EQ(titles(), inEnglish(kCatalogueTitles));
    view.Redo();
    EXPECT_EQ(view.Grid().CellText(1, layout::ColTitle), "Uno");

    // An apply with the built-in titles changes to the price layout; undone after a switch to English, the
    // catalogue layout comes back in English.
    view.SetTitleLanguage(msg::Language::BuiltIn);
    EXPECT_EQ(titles(), kCatalogueTitles);
    view.OnApplyEdits();
    EXPECT_EQ(titles(), kPriceTitles);
    view.SetTitleLanguage(msg::Language::English);
    // Takes back the apply alone: the layout returns to the catalogue, while the typed "Uno" from
    // the step before it stays.
    view.Undo();
    EXPECT_EQ(titles(), inEnglish(kCatalogueTitles));
    EXPECT_EQ(view.Grid().CellText(1, layout::ColTitle), "Uno");
    view.Redo();
    // The apply ran with built-in titles, yet its redo shows English, so a step cannot simply
    // restore the title texts it saw.
    EXPECT_EQ(titles(), inEnglish(kPriceTitles));
}

TEST_F(LayoutTest, SettingsAreSetAgainOnEveryLayout)
{
    view.LayOutGrid(CTrakdexView::TitleSet::Catalogue, 1);
    // Three settings are turned away from what a layout gives, so the checks below pass only if
    // the second layout sets them again.
    TestAccess::Grid(view).AllowHeaderSort(false);
    TestAccess::Grid(view).AllowColumnSizing(false);
    TestAccess::Grid(view).SelectSingleRow(true);
    view.LayOutGrid(CTrakdexView::TitleSet::Price, 1);
    EXPECT_TRUE(view.Grid().IsHeaderSortAllowed());
    EXPECT_TRUE(view.Grid().IsColumnSizingAllowed());
    EXPECT_FALSE(view.Grid().IsSingleRowSelect());
}

TEST_F(LayoutTest, GroupsDoNotPileUpOverRefills)
{
    TempWorkDir dir;
    // Runs through fills, an apply and an append on one view. If a layout added its groups to
    // those already present, the count in ExpectFourGroups would exceed four.
    ShowCatalogue(view, { MakeRecord(1, "a"), MakeRecord(2, "b") }, {}, {}, { MakeDate(1, "x"), MakeDate(2, "y") });
    view.FillCatalogueGrid();
    view.FillPriceGrid();
    view.OnApplyEdits();
    view.OnAppendSong();
    view.FillCatalogueGrid();
    ExpectFourGroups(view.Grid());
}

// A width the user dragged stays through what refills or reorders the rows, and goes when a list is shown
// anew; the other columns follow their texts.
TEST_F(LayoutTest, UserWidthsStayAcrossRefillsUntilAListIsShownAnew)
{
    FixedTextMetrics metrics(3, 14);
    TestAccess::Grid(view).SetTextMetrics(&metrics);
    constexpr int kTitle = 3, kArtist = 10, kDragged = 222;
    // Runs before every case. The width is dragged after the list is shown, because showing a list
    // drops user widths, and the long artist text is typed last, so that a later refit has
    // something to widen.
    auto setUp = [&] {
        ShowCatalogue(view, { MakeRecord(1, "a"), MakeRecord(2, "b") }, {}, {}, { MakeDate(1, "x"), MakeDate(2, "y") });
        ASSERT_TRUE(TestAccess::Grid(view).SetUserColumnPixels(kTitle, kDragged));
        Type(view, 1, kArtist, "an artist of many letters");
    };
    struct Keeping {
        const char* what;
        std::function<void()> action;
        bool refitted;   // the column the user left alone follows the typed text (else as it was)
    };
    // Undoing an apply also brings back the artist width from before it, and redo brings the
    // fitted one again; a sort only moves rows and refits nothing.
    const std::vector<Keeping> keeping = {
        { "apply", [&] { view.OnApplyEdits(); }, true },
        { "append", [&] { view.OnAppendSong(); }, true },
        { "apply, then undo", [&] { view.OnApplyEdits(); view.Undo(); }, false },
        { "apply, undo, redo", [&] { view.OnApplyEdits(); view.Undo(); view.Redo(); }, true },
        { "sort", [&] { view.SortByColumn(kTitle, false); }, false },
    };
    for (const Keeping& k : keeping) {
        SCOPED_TRACE(k.what);
        setUp();
        // Measured after the typing, so any growth found below comes from the action and not from
        // the edit.
        const int artistBefore = view.Grid().GetColumnPixels(kArtist);
        k.action();
        EXPECT_EQ(view.Grid().GetColumnPixels(kTitle), kDragged);
        EXPECT_TRUE(view.Grid().IsUserColumnWidth(kTitle));
        if (k.refitted) {
            EXPECT_GT(view.Grid().GetColumnPixels(kArtist), artistBefore);
        } else {
            EXPECT_EQ(view.Grid().GetColumnPixels(kArtist), artistBefore);
        }
    }
    const std::vector<std::pair<const char*, std::function<void()>>> forgetting = {
        { "open (a fill of the catalogue)", [&] { view.FillCatalogueGrid(); } },
        { "price merge (a fill of the prices)", [&] { view.FillPriceGrid(); } },
    };
    for (const auto& [what, action] : forgetting) {
        SCOPED_TRACE(what);
        setUp();
        action();
        EXPECT_FALSE(view.Grid().IsUserColumnWidth(kTitle));
        // With the user width forgotten, the column is fitted to its short texts again, well under
        // 222.
        EXPECT_LT(view.Grid().GetColumnPixels(kTitle), kDragged);
    }
}

TEST_F(LayoutTest, HeaderGrowsByHalfUntilThirtyThreeAndRestartsAfterClear)
{
    FixedTextMetrics metrics(3, 14);   // default row height 14 + 2 * 3 = 20
    TestAccess::Grid(view).SetTextMetrics(&metrics);
    std::vector<int> heights;
    for (int i = 0; i < 4; ++i) {
        view.LayOutGrid(CTrakdexView::TitleSet::Catalogue, 2);
        heights.push_back(view.Grid().GetRowPixels(0));
    }
    // From the default 20: 20 * 1.5 = 30, then 30 * 1.5 = 45, and 45 is past the limit, so further
    // layouts leave it alone.
    EXPECT_EQ(heights, (std::vector<int> { 30, 45, 45, 45 }));
    EXPECT_EQ(view.Grid().GetRowPixels(1), 20);   // data rows keep the default height

    // Clearing drops the grown header height, so the next layout starts from 20 again and gives 30
    // instead of staying at 45.
    TestAccess::Grid(view).ClearGrid();
    view.LayOutGrid(CTrakdexView::TitleSet::Price, 1);
    EXPECT_EQ(view.Grid().GetRowPixels(0), 30);
    ExpectFourGroups(view.Grid());
}

TEST_F(LayoutTest, HeaderHeightTable)
{
    // h below 33 grows to h * 1.5 truncated; 33 and above stay.
    const std::pair<int, int> cases[] = { { 20, 30 }, { 21, 31 }, { 22, 33 }, { 32, 48 }, { 33, 33 }, { 40, 40 } };
    for (auto [before, after] : cases) {
        CTrakdexView fresh(shell);
        // The first layout only creates row 0 so that its height can be set; the second applies
        // the rule to that height, for example 21 * 1.5 = 31.5, kept as 31.
        fresh.LayOutGrid(CTrakdexView::TitleSet::Catalogue, 1);
        ASSERT_TRUE(TestAccess::Grid(fresh).SetRowPixels(0, before));
        fresh.LayOutGrid(CTrakdexView::TitleSet::Catalogue, 1);
        EXPECT_EQ(fresh.Grid().GetRowPixels(0), after) << "from " << before;
    }
}

TEST_F(LayoutTest, EmptyCatalogueShowsTheHeaderFittedToTheTitles)
{
    FixedTextMetrics metrics(5, 12);
    TestAccess::Grid(view).SetTextMetrics(&metrics);
    view.FillCatalogueGrid();
    ASSERT_EQ(view.Grid().GetRows(), 1);
    ExpectFourGroups(view.Grid());
    for (int col = 0; col < 25; ++col) {
        // Without data rows the title alone decides the width: its measured text plus four spaces.
        // It is measured in the code page, as the cell holds it, since the UTF-8 form can have a
        // different number of bytes.
        int expected = metrics.TextWidth(Cp(kCatalogueTitles[col]), true) + 4 * metrics.SpaceWidth();
        EXPECT_EQ(view.Grid().GetColumnPixels(col), expected) << "column " << col;
    }
}

} // namespace
