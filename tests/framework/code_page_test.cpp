#include "framework/code_page.h"

#include <gtest/gtest.h>

namespace {

// CP949 bytes of 가, 나, 다 and their UTF-8 forms.
const std::string kGaNaDa949 = "\xB0\xA1\xB3\xAA\xB4\xD9";
const std::string kGaNaDaUtf8 = "\xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4";
const std::string kReplacement = "\xEF\xBF\xBD";

// Puts the default code page back whatever a test set.
struct CodePageGuard {
    ~CodePageGuard() { codepage::SetCurrent(codepage::kDefault); }
};

} // namespace

TEST(CodePageTest, KoreanTextRoundTripsThroughUtf8)
{
    EXPECT_EQ(codepage::Current(), "CP949");
    EXPECT_EQ(codepage::ToUtf8(kGaNaDa949), kGaNaDaUtf8);
    EXPECT_EQ(codepage::FromUtf8(kGaNaDaUtf8), kGaNaDa949);
    EXPECT_EQ(codepage::ToUtf32("a" + kGaNaDa949), U"a가나다");
    // 0x5C is the backslash in this code page, not a currency sign.
    EXPECT_EQ(codepage::ToUtf8("\xB0\xA1\\x"), "\xEA\xB0\x80\\x");
}

TEST(CodePageTest, UndecodableBytesBecomeReplacementCharacters)
{
    EXPECT_EQ(codepage::ToUtf8("a\xB0"), "a" + kReplacement);                 // a cut lead byte
    EXPECT_EQ(codepage::ToUtf8("\xFF" "b" + kGaNaDa949.substr(0, 2)), kReplacement + "b\xEA\xB0\x80");
    EXPECT_EQ(codepage::ToUtf32("\xB0"), std::u32string(1, U'\uFFFD'));
}

TEST(CodePageTest, TextWithoutAMappingIsRefused)
{
    EXPECT_EQ(codepage::FromUtf8("\xF0\x9F\x98\x80"), std::nullopt);   // an emoji has no CP949 code
    EXPECT_EQ(codepage::FromUtf8("ok\xC3"), std::nullopt);              // not valid UTF-8
    EXPECT_EQ(codepage::FromUtf8("plain"), "plain");
}

TEST(CodePageTest, FitToWidthCutsAtCharacterBoundaries)
{
    struct Case {
        std::string bytes;
        std::size_t maxBytes;
        std::size_t expected;
    };
    const Case cases[] = {
        { "abc", 5, 3 },
        { "abcdef", 4, 4 },
        { kGaNaDa949, 6, 6 },
        { kGaNaDa949, 5, 4 },
        { kGaNaDa949, 1, 0 },
        { kGaNaDa949, 0, 0 },
        { "a" + kGaNaDa949, 2, 1 },
        { "a" + kGaNaDa949, 3, 3 },
        { "ab" + kGaNaDa949 + "cd", 7, 6 },
        { "\xFF" "abc", 2, 2 },   // an undecodable byte counts as one character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes) + " in " + std::to_string(c.maxBytes));
        EXPECT_EQ(codepage::FitToWidth(c.bytes, c.maxBytes), c.expected);
    }
}

TEST(CodePageTest, TheCodePageCanBeChangedOnlyToOneIconvKnows)
{
    CodePageGuard guard;
    EXPECT_FALSE(codepage::SetCurrent("NO-SUCH-CODE-PAGE"));
    EXPECT_EQ(codepage::Current(), "CP949");
    ASSERT_TRUE(codepage::SetCurrent("CP936"));
    EXPECT_EQ(codepage::ToUtf8("\xC4\xE3"), "\xE4\xBD\xA0");   // 你
    EXPECT_EQ(codepage::FromUtf8("\xE4\xBD\xA0"), "\xC4\xE3");
}

// A code page is taken when ASCII stays ASCII and no state is kept between characters, as the converter
// shows; its name may be any alias the converter knows.
TEST(CodePageTest, OnlyCodePagesWithPlainAsciiAndNoStateAreTaken)
{
    CodePageGuard guard;
    struct Case {
        const char* name;
        codepage::Fitness fitness;
    };
    const Case cases[] = {
        { "CP949", codepage::Fitness::Usable },       { "UHC", codepage::Fitness::Usable },
        { "cp949", codepage::Fitness::Usable },       { "CP936", codepage::Fitness::Usable },
        { "GBK", codepage::Fitness::Usable },         { "CP950", codepage::Fitness::Usable },
        { "BIG5", codepage::Fitness::Usable },        { "CP932", codepage::Fitness::Usable },
        { "CP1250", codepage::Fitness::Usable },      { "CP1252", codepage::Fitness::Usable },
        { "WINDOWS-1251", codepage::Fitness::Usable }, { "CP1258", codepage::Fitness::Usable },
        { "ISO-8859-1", codepage::Fitness::Usable },  { "latin1", codepage::Fitness::Usable },
        { "ISO-8859-7", codepage::Fitness::Usable },  { "ISO-8859-15", codepage::Fitness::Usable },
        { "EUC-KR", codepage::Fitness::Usable },      { "EUC-JP", codepage::Fitness::Usable },
        { "EUC-CN", codepage::Fitness::Usable },      { "UTF-8", codepage::Fitness::Usable },
        { "utf8", codepage::Fitness::Usable },        { "ASCII", codepage::Fitness::Usable },
        { "UTF-7", codepage::Fitness::Unusable },     { "UTF-16", codepage::Fitness::Unusable },
        { "UTF-16LE", codepage::Fitness::Unusable },  { "UCS-2", codepage::Fitness::Unusable },
        { "UTF-32", codepage::Fitness::Unusable },    { "ISO-2022-KR", codepage::Fitness::Unusable },
        { "ISO-2022-JP", codepage::Fitness::Unusable }, { "SHIFT_JIS", codepage::Fitness::Unusable },   // 0x5C is a yen sign
        { "IBM037", codepage::Fitness::Unusable },    { "NO-SUCH-CODE-PAGE", codepage::Fitness::Unknown },
        { "", codepage::Fitness::Unknown },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codepage::Check(c.name), c.fitness);
        EXPECT_EQ(codepage::SetCurrent(c.name), c.fitness == codepage::Fitness::Usable);
        EXPECT_EQ(codepage::Current(), c.fitness == codepage::Fitness::Usable ? c.name : "CP949");
        codepage::SetCurrent(codepage::kDefault);
        if (c.fitness != codepage::Fitness::Usable) {
            const std::string refusal = codepage::RefusalText(c.name);
            EXPECT_NE(refusal.find(c.name), std::string::npos) << refusal;
            EXPECT_NE(refusal.find("CP949"), std::string::npos) << refusal;   // names some that work
        }
    }
}
