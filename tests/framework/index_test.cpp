// The general-purpose lookups: the first entry of an id, and the longest increasing subsequence.
#include "framework/first_match.h"
#include "framework/increasing_subsequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Entry {
    std::int32_t songId;
    int tag;
};

TEST(FirstMatchIndexTest, FindsTheEarliestEntryOfEachId)
{
    // Ids that differ only in high bits, negative ids, repeats, and enough entries to fill many slots.
    std::vector<Entry> table { { 5, 0 }, { 5 + (1 << 20), 1 }, { -3, 2 }, { 5, 3 }, { 0, 4 }, { -3, 5 } };
    for (int i = 0; i < 200; ++i)
        table.push_back({ 1000 + i * 64, 6 + i });
    const FirstMatchIndex<Entry> index(table);
    EXPECT_EQ(index.IndexOf(5), 0);
    EXPECT_EQ(index.IndexOf(5 + (1 << 20)), 1);
    EXPECT_EQ(index.IndexOf(-3), 2);
    EXPECT_EQ(index.IndexOf(0), 4);
    EXPECT_EQ(index.Find(1000 + 199 * 64)->tag, 6 + 199);
    EXPECT_EQ(index.IndexOf(7), -1);
    EXPECT_EQ(index.Find(7), nullptr);
    EXPECT_EQ(FirstMatchIndex<Entry>(std::vector<Entry> {}).Find(0), nullptr);
}

TEST(IncreasingSubsequenceTest, MarksOneLongestRunAndSkipsNegatives)
{
    struct Case {
        std::vector<int> values;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        { {}, {} },
        { { 0, 1, 2 }, { true, true, true } },
        { { 2, 1, 0 }, { false, false, true } },                      // one of the equally long runs
        { { 0, 3, 1, 2 }, { true, false, true, true } },              // the one moved value stands out
        { { 1, -1, 0, 2, -1 }, { false, false, true, true, false } },
        { { 1, 1, 2 }, { false, true, true } },                       // strictly increasing
    };
    for (const Case& c : cases)
        EXPECT_EQ(LongestIncreasingSubsequence(c.values), c.expected) << testing::PrintToString(c.values);
}

} // namespace
