#include "catalogue/chart_header.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ChartHeaderTest, ChartFileNameSplitsTheIdIntoUnsignedHalves)
{
    const std::pair<std::int32_t, const char*> cases[] = {
        { 0, "kiro0.qnt" },
        { 100, "kiro100.qnt" },
        { 65535, "kiro65535.qnt" },
        { 65536, "kiro0_1.qnt" },
        { 70000, "kiro4464_1.qnt" },
        { -1, "kiro65535_65535.qnt" },
        { INT32_MIN, "kiro0_32768.qnt" },
    };
    for (const auto& [id, name] : cases)
        EXPECT_EQ(MakeChartFileName(id), name) << id;
}

TEST(ChartHeaderTest, AFieldWithoutNulEndsAtItsWidth)
{
    ChartHeader record = MakeRecord(1);
    std::memset(record.artist, 'A', sizeof record.artist);
    std::memset(record.editor, 'E', sizeof record.editor);   // the next field starts right after
    EXPECT_EQ(FieldText(record.artist), std::string(32, 'A'));
    EXPECT_EQ(FieldText(record.title), "");

    RegisterDateEntry date;
    std::memset(&date, '9', sizeof date);
    EXPECT_EQ(FieldText(date.registerDate), std::string(24, '9'));
}

TEST(ChartHeaderTest, StoredTextIsCutAtACharacterBoundaryAndKeepsTheBytesAfterItsNul)
{
    // 31 bytes of "가" (0xB0 0xA1) would end inside a character; 30 bytes fit.
    std::string korean;
    for (int i = 0; i < 40; ++i)
        korean += "\xB0\xA1";

    ChartHeader record = MakeRecord(1);
    const ChartHeader before = record;
    EXPECT_EQ(StoreFieldText(record.artist, korean), 30u);
    EXPECT_EQ(FieldText(record.artist), korean.substr(0, 30));
    EXPECT_EQ(record.artist[30], '\0');
    EXPECT_EQ(record.artist[31], before.artist[31]);
    EXPECT_EQ(std::memcmp(record.editor, before.editor, sizeof record.editor), 0);

    EXPECT_EQ(StoreFieldText(record.title, "a" + korean), 63u);   // 1 + 31 whole characters
    EXPECT_EQ(StoreFieldText(record.title, std::string(80, 'x')), 63u);
    EXPECT_EQ(FieldText(record.title), std::string(63, 'x'));

    // Short text: the NUL goes right after it and the rest of the field stays as it was.
    StoreFieldText(record.editor, "ed");
    EXPECT_EQ(std::memcmp(record.editor + 3, before.editor + 3, sizeof record.editor - 3), 0);

    // The text may be a view into the field itself: storing it back changes nothing, a part of it moves.
    ChartHeader copy = record;
    StoreFieldText(record.title, FieldText(record.title));
    EXPECT_EQ(std::memcmp(&copy, &record, sizeof record), 0);
    StoreFieldText(record.title, "0123456789");
    StoreFieldText(record.title, FieldText(record.title).substr(3));
    EXPECT_EQ(FieldText(record.title), "3456789");
}
