// Numbers in cells keep their decimal point when the process runs in a locale with a decimal comma, as
// the windowing toolkit sets it from the user's environment.
#include "view_test_helpers.h"

#include "view/cell_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

namespace {

// Builds a locale whose only difference from "C" is its decimal comma, in a folder of the test's own.
bool UseDecimalCommaLocale(const TempWorkDir& dir)
{
    WriteFileBytes(dir / "comma.src", "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n");
    const std::string command = "localedef -c -i '" + (dir / "comma.src") + "' -f UTF-8 '" + (dir / "comma") + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1 || !std::filesystem::exists(dir / "comma/LC_NUMERIC"))
        return false;
    ::setenv("LOCPATH", dir.path().c_str(), 1);
    return std::setlocale(LC_NUMERIC, "comma") != nullptr;
}

TEST(NumberLocaleTest, DecimalPointWhateverTheProcessLocale)
{
    TempWorkDir dir;
    if (!UseDecimalCommaLocale(dir))
        GTEST_SKIP() << "cannot build a decimal-comma locale here (localedef)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5");   // the locale is in force

    FakeShell shell;
    CTrakdexView view(shell);
    ChartHeader record = MakeRecord(1);
    record.qntVer = 2.5f;
    record.ver = -1.25f;
    ShowCatalogue(view, { record }, {}, {}, { MakeDate(1, "d") });
    EXPECT_EQ(view.Grid().GetCellText(1, 13), "2.50");
    EXPECT_EQ(view.Grid().GetCellText(1, 23), "-1.25");

    Type(view, 1, 13, "3.75");
    Type(view, 1, 19, "133.5");
    view.OnAppendSong();
    EXPECT_EQ(view.Catalogue().Records()[0].qntVer, 3.75f);
    EXPECT_EQ(view.Catalogue().Records()[0].bpm, 133.5f);
    EXPECT_EQ(view.Catalogue().Records()[0].ver, -1.25f);
    EXPECT_EQ(view.Grid().GetCellText(2, 13), "0.00");

    std::setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");
}

} // namespace

// The decimal columns' texts are what printf's "%.2f" and "%.0f" write in the C locale, for every kind of
// float: ties of the rounding, the ends of the type, denormals, signed zeros, infinities and NaNs, and a
// sweep through the bit patterns.
TEST(NumberLocaleTest, FixedTextsAreWhatPrintfWrites)
{
    std::vector<float> values = { 0.0f, -0.0f, 0.125f, 0.375f, 2.675f, 1.005f, 0.5f, 1.5f, 2.5f, -2.5f, 149.99f, 99.995f,
                                  1e30f, -1e30f, std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                                  std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                                  std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN() };
    for (std::uint32_t bits = 0; bits < 0xFFFFF000u; bits += 0x00012345u) {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        values.push_back(value);
    }
    // Around every hundredth up to 2,000, and around halves and ties, both signs: the values lists hold.
    for (int hundredths = 0; hundredths <= 200000; hundredths += 97) {
        const float near = static_cast<float>(hundredths) / 100.0f;
        for (const float value : { near, std::nextafter(near, 0.0f), std::nextafter(near, 1e9f), near + 0.005f, near - 0.005f }) {
            values.push_back(value);
            values.push_back(-value);
        }
    }
    for (const float value : values) {
        char two[128], none[128];
        std::snprintf(two, sizeof two, "%.2f", static_cast<double>(value));
        std::snprintf(none, sizeof none, "%.0f", static_cast<double>(value));
        EXPECT_EQ(celltext::Fixed2(value), two);
        EXPECT_EQ(celltext::Fixed0(value), none);
    }
}
