// Every cut of a small full-form list file and price file opens through the commands without a crash:
// the whole entries before the cut are kept, the grid shows them, and the damage is reported in one
// message. A cut at the end of a table (a count the file lacks altogether) is the short form, not damage.
#include "robustness_fixture.h"

namespace {

// What a cut file holds: the whole entries of each table, and whether anything was cut part way.
struct Expected {
    std::size_t counts[4] {};
    bool damaged = false;
};

Expected Model(std::size_t length, const std::vector<std::size_t>& counts, const std::vector<std::size_t>& sizes)
{
    Expected e;
    std::size_t pos = 0;
    for (std::size_t t = 0; t < counts.size() && !e.damaged; ++t) {
        const std::size_t left = length - pos;
        if (left == 0)
            break;
        if (left < 4) {
            e.damaged = true;
            break;
        }
        const std::size_t whole = std::min(counts[t], (left - 4) / sizes[t]);
        e.counts[t] = whole;
        e.damaged = whole < counts[t];
        pos += 4 + whole * sizes[t];
    }
    return e;
}

template <typename T>
std::vector<T> Head(const std::vector<T>& all, std::size_t count)
{
    return std::vector<T>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
}

bool IsDamageReport(const std::string& message, const std::string& file)
{
    return message.find(file) != std::string::npos && message.find("중간에 끝났습니다") != std::string::npos;
}

TEST_F(EditorTest, EveryCutOfADamagedListFileOpensWithItsWholeEntries)
{
    const SmallList list;
    const std::string image = list.ListImage();
    for (std::size_t length = 0; length <= image.size(); ++length) {
        SCOPED_TRACE(length);
        WriteFileBytes("cut.dat", image.substr(0, length));
        shell.messages.clear();
        ASSERT_EQ(Open(dir / "cut.dat"), Outcome::Done);
        const Expected e = Model(length, { 3, 2, 2, 3 }, { 300, 16, 16, 28 });

        EXPECT_TRUE(SameBytes(view.Catalogue().Records(), Head(list.records, e.counts[0])));
        EXPECT_TRUE(SameBytes(view.Catalogue().NewSongs(), Head(list.newSongs, e.counts[1])));
        EXPECT_TRUE(SameBytes(view.Catalogue().Prices(), Head(list.prices, e.counts[2])));
        EXPECT_TRUE(SameBytes(view.Catalogue().RegisterDates(), Head(list.dates, e.counts[3])));
        EXPECT_EQ(view.Grid().GetRows(), static_cast<int>(e.counts[0]) + 1);
        EXPECT_TRUE(shell.errors.empty());
        // The damage report, then the usual count of priced and new songs.
        ASSERT_EQ(shell.messages.size(), e.damaged ? 2u : 1u);
        EXPECT_EQ(IsDamageReport(shell.messages[0], "cut.dat"), e.damaged) << shell.messages[0];
    }
}

TEST_F(EditorTest, EveryCutOfADamagedPriceFileMergesItsWholeEntries)
{
    const SmallList list;
    const std::string image = list.PriceImage();
    WriteFileBytes("Trakdex.dat", ListFileImage(list.records, {}, {}, {}));
    ASSERT_EQ(Open(dir / "Trakdex.dat"), Outcome::Done);
    for (std::size_t length = 0; length <= image.size(); ++length) {
        SCOPED_TRACE(length);
        WriteFileBytes("MusicPrice.dat", image.substr(0, length));
        TestAccess::Catalogue(view).ReplaceSideTables({}, view.Catalogue().Prices(), view.Catalogue().RegisterDates());
        shell.messages.clear();
        shell.openAnswers.push_back(dir / "MusicPrice.dat");
        ASSERT_EQ(router.Execute(cmd::OpenPriceFile), Outcome::Done);
        const Expected e = Model(length, { 2, 2, 3 }, { 16, 16, 28 });

        EXPECT_TRUE(SameBytes(view.Catalogue().Records(), list.records));
        EXPECT_TRUE(SameBytes(view.Catalogue().NewSongs(), Head(list.newSongs, e.counts[0])));
        EXPECT_TRUE(SameBytes(view.Catalogue().Prices(), Head(list.prices, e.counts[1])));
        EXPECT_TRUE(SameBytes(view.Catalogue().RegisterDates(), Head(list.dates, e.counts[2])));
        EXPECT_EQ(view.Grid().GetRows(), 4);
        EXPECT_TRUE(shell.errors.empty());
        ASSERT_EQ(shell.messages.size(), e.damaged ? 1u : 0u);
        if (e.damaged) {
            EXPECT_TRUE(IsDamageReport(shell.messages[0], "MusicPrice.dat")) << shell.messages[0];
        }
    }
}

// What a damaged file left in the catalogue saves as a sound list that reopens without a report.
TEST_F(EditorTest, ADamagedListSavesAsASoundOne)
{
    const SmallList list;
    const std::string image = list.ListImage();
    WriteFileBytes("cut.dat", image.substr(0, 4 + 300 * 2 + 100));
    ASSERT_EQ(Open(dir / "cut.dat"), Outcome::Done);
    ASSERT_EQ(view.Catalogue().Records().size(), 2u);
    shell.saveAnswers.push_back(dir / "mended.dat");
    ASSERT_EQ(router.Execute(cmd::FileSaveAs), Outcome::Done);
    const std::string saved = CatalogueBytes();
    shell.messages.clear();
    ASSERT_EQ(Open(dir / "mended.dat"), Outcome::Done);
    EXPECT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(CatalogueBytes(), saved);
    EXPECT_EQ(view.Grid().GetRows(), 3);
}

} // namespace
