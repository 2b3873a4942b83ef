// The filter's expressions: what a column's expression passes, text columns and number columns, and the
// malformed ones with their reasons.
#include "view_test_helpers.h"

#include "view/row_filter.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

// Each case: a column, an expression as typed, and the cells it passes and fails; or, with no cells,
// an expression the column refuses.
struct ExpressionCase {
    const char* what;
    int column;
    // Given as typed, in plain text; Korean cells go through Cp() instead, so reading the
    // expression has to bring the two together.
    std::string expression;
    std::vector<std::string> passes;
    std::vector<std::string> fails;
    // Set when Read() must give a reason instead of a filter; the two cell lists are then not
    // looked at.
    bool refused = false;
};

// Filters are tried on cell texts alone, with no grid. The column's entry in columns::kTable
// decides how an expression is understood: the same = looks for that character in a title but for
// an empty cell in a price.
TEST(ColumnFilterTest, ExpressionsPassTheCellsTheySay)
{
    codepage::SetCurrent(codepage::kDefault);
    using namespace layout;
    // Number columns compare values, not texts: 040 and +40 equal 40, and 1.10 equals 1.1. A cell
    // that is not wholly a number, such as x40 or an empty one, fails even <40. Both ends of a
    // range belong to it, so 7..7 passes 7, but 20..10 is refused. The bound 1e39 is refused
    // because the largest float is about 3.4e38.
    const ExpressionCase cases[] = {
        // Text columns: the cell contains the text, Latin letters in either case.
        { "text contains", ColTitle, "wind", { "Blue Wind", "WINDOW", "wind" }, { "Blue", "", "win d" } },
        { "Korean text", ColArtist, "노래", { Cp("사랑의 노래"), Cp("노래") }, { "Blue", Cp("노") } },
        { "text spaces count", ColTitle, "e w", { "Blue Wind" }, { "BlueWind" } },
        { "= is text in a text column", ColTitle, "=", { "a=b" }, { "", "ab" } },
        { "a genre by its name", ColGenre, "rock", { "Rock" }, { "Jazz", "1" } },
        { "an empty expression passes all", ColTitle, "", { "", "x" }, {} },
        // Number columns: the value the cell shows.
        { "equals", ColLevelE, "40", { "40", " 40", "+40", "040" }, { "41", "4", "", "x40" } },
        { "= with a number equals", ColLevelE, "=40", { "40" }, { "39" } },
        { "spaces around", ColLevelE, "  40 ", { "40" }, { "41" } },
        { "less", ColLevelE, "<40", { "39", "-5", "0" }, { "40", "41", "" } },
        { "greater", ColLevelE, ">40", { "41", "65535" }, { "40", "", "abc" } },
        { "at most", ColLevelE, "<=40", { "40", "1" }, { "41" } },
        { "at least", ColLevelE, ">= 40", { "40", "99" }, { "39" } },
        { "range inclusive", ColLevelE, "10..20", { "10", "15", "20" }, { "9", "21", "" } },
        { "range of one", ColLevelE, "7..7", { "7" }, { "6", "8" } },
        { "negative range", ColId, "-5..-1", { "-5", "-1" }, { "0", "-6" } },
        { "range with spaces", ColLevelE, " 10 .. 20 ", { "12" }, { "30" } },
        { "= alone: empty cells", ColWonPrice, "=", { "" }, { "0", "100" } },
        { "= with spaces", ColWonPrice, " = ", { "" }, { "0" } },
        { "decimal column, shown value", ColBpm, "149", { "149" }, { "150" } },
        { "decimal bound", ColVer, "1.1", { "1.10", "1.1" }, { "1.11", "1.09" } },
        { "decimal below", ColVer, "<1.1", { "1.09" }, { "1.10" } },
        { "decimal in an integer column", ColLevelE, ">39.5", { "40" }, { "39" } },
        { "row numbers", ColRow, "2..3", { "2", "3" }, { "1", "4" } },
        // Malformed number expressions.
        { "word", ColLevelE, "abc", {}, {}, true },
        { "comparison without a number", ColLevelE, "<", {}, {}, true },
        { "two comparisons", ColLevelE, "<>4", {}, {}, true },
        { "==", ColLevelE, "==4", {}, {}, true },
        { "open range", ColLevelE, "10..", {}, {}, true },
        { "range from nothing", ColLevelE, "..10", {}, {}, true },
        { "reversed range", ColLevelE, "20..10", {}, {}, true },
        { "three dots", ColLevelE, "1...2", {}, {}, true },
        { "two signs", ColLevelE, "--4", {}, {}, true },
        { "number and text", ColLevelE, "4x", {}, {}, true },
        { "not finite", ColLevelE, "inf", {}, {}, true },
        { "beyond a float", ColBpm, ">1e39", {}, {}, true },
    };
    for (const ExpressionCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::variant<ColumnFilter, std::string> read = ColumnFilter::Read(columns::kTable[c.column], c.expression);
        if (c.refused) {
            // Must stop the test on failure, since the std::get on the next line throws when the
            // variant holds a filter.
            ASSERT_TRUE(std::holds_alternative<std::string>(read));
            EXPECT_FALSE(std::get<std::string>(read).empty());
            continue;
        }
        // The streamed reason is fetched only when the check fails, and then the variant does hold
        // the string.
        ASSERT_TRUE(std::holds_alternative<ColumnFilter>(read)) << std::get<std::string>(read);
        // Refers into the variant, so it is valid only for this turn of the loop.
        const ColumnFilter& filter = std::get<ColumnFilter>(read);
        for (const std::string& cell : c.passes)
            EXPECT_TRUE(filter.Passes(cell)) << "cell \"" << cell << "\"";
        for (const std::string& cell : c.fails)
            EXPECT_FALSE(filter.Passes(cell)) << "cell \"" << cell << "\"";
    }
}

TEST(RowFilterTest, ColumnsCombineWithAndAndAMalformedExpressionChangesNothing)
{
    FakeShell shell;
    CTrakdexView view(shell);
    // Four rows are the header in row 0 and three data rows, hence the loops from 1 to 3 and the r
    // - 1 into the array.
    view.LayOutGrid(CTrakdexView::TitleSet::Catalogue, 4);
    CGridCtrl& grid = TestAccess::Grid(view);
    const char* rows[3][2] = { { "Blue", "40" }, { "Blue Wind", "10" }, { "Red", "40" } };
    for (int r = 1; r <= 3; ++r) {
        TestAccess::SetCellText(grid, r, layout::ColTitle, rows[r - 1][0]);
        TestAccess::SetCellText(grid, r, layout::ColLevelE, rows[r - 1][1]);
    }
    // Asks the filter anew on each call, so every check below sees the state the last Set() or
    // Clear() left.
    const auto passing = [&](const RowFilter& filter) {
        std::vector<int> shown;
        for (int r = 1; r <= 3; ++r)
            if (filter.Passes(grid, r))
                shown.push_back(r);
        return shown;
    };

    RowFilter filter;
    EXPECT_FALSE(filter.IsOn());
    EXPECT_EQ(passing(filter), (std::vector<int> { 1, 2, 3 }));
    // Set() returns nothing when it takes an expression and the reason when it refuses one.
    EXPECT_EQ(filter.Set(layout::ColTitle, "blue"), std::nullopt);
    EXPECT_EQ(passing(filter), (std::vector<int> { 1, 2 }));
    // Row 2 drops out with its level of 10. Row 3 has level 40 but stays out because its title is
    // Red, which shows that both columns must pass.
    EXPECT_EQ(filter.Set(layout::ColLevelE, ">=40"), std::nullopt);
    EXPECT_EQ(passing(filter), (std::vector<int> { 1 }));
    EXPECT_TRUE(filter.IsOn());

    // An expression has to be read in full before the old one is replaced; otherwise the typing
    // error would drop >=40 and let row 2 back in.
    EXPECT_NE(filter.Set(layout::ColLevelE, ">=4x"), std::nullopt);   // refused: the filter stays
    EXPECT_EQ(filter.Text(layout::ColLevelE), ">=40");
    EXPECT_EQ(passing(filter), (std::vector<int> { 1 }));

    // Row 3 comes back, as only its title kept it out, while row 2 still fails on its level.
    EXPECT_EQ(filter.Set(layout::ColTitle, ""), std::nullopt);   // cleared: the other column alone
    EXPECT_EQ(filter.Text(layout::ColTitle), "");
    EXPECT_EQ(passing(filter), (std::vector<int> { 1, 3 }));
    filter.Clear();
    EXPECT_FALSE(filter.IsOn());
    EXPECT_EQ(filter.Text(layout::ColLevelE), "");
    EXPECT_EQ(passing(filter), (std::vector<int> { 1, 2, 3 }));
}

} // namespace
