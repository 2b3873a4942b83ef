#include "framework/code_page.h"
#include "framework/threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // An unassigned two-byte code, which iconv steps over before it reports it: one mark, and the next
    // character is kept (at the end of a text, decoding once read past it).
    EXPECT_EQ(codepage::ToUtf8("\xA2\xE8"), kReplacement);
    EXPECT_EQ(codepage::ToUtf8("x\xA2\xE8" "A"), "x" + kReplacement + "A");
    EXPECT_EQ(codepage::ToUtf32("x\xA2\xE8" "A"), U"x\uFFFDA");
}

TEST(CodePageTest, TextWithoutAMappingIsRefused)
{
    EXPECT_EQ(codepage::FromUtf8("\xF0\x9F\x98\x80"), std::nullopt);   // an emoji has no CP949 code
    EXPECT_EQ(codepage::FromUtf8("ok\xC3"), std::nullopt);              // not valid UTF-8
    EXPECT_EQ(codepage::FromUtf8("plain"), "plain");
}

// Many texts at once give what each gives alone, whatever sits beside it: ASCII, Korean, a character
// without a code, text that is not UTF-8, a NUL inside a text, an empty text.
TEST(CodePageTest, ManyTextsEncodeAsEachAlone)
{
    const std::string withNul = kGaNaDaUtf8 + std::string(1, '\0') + "x";
    const std::string aGaNaDa = "a" + kGaNaDaUtf8;   // (the views below must not see a temporary)
    const std::vector<std::vector<std::string_view>> cases = {
        {},
        { "plain", kGaNaDaUtf8, "", aGaNaDa },
        { kGaNaDaUtf8, "\xF0\x9F\x98\x80", kGaNaDaUtf8 },   // an emoji among them: only it is refused
        { kGaNaDaUtf8, "ok\xC3", "\xEA\xB0", kGaNaDaUtf8 },     // cut sequences, at the end of a text
        { withNul, kGaNaDaUtf8, std::string_view("\0", 1) },
    };
    const auto expectEachAsAlone = [](const std::vector<std::string_view>& texts) {
        const codepage::EncodedTexts each = codepage::FromUtf8Each(texts);
        ASSERT_EQ(each.size(), texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(each[i], codepage::FromUtf8(texts[i])) << codepage::Current() << " " << i;
    };
    for (const auto& texts : cases)
        expectEachAsAlone(texts);
    {
        // A single-byte code page, in which the Korean texts have no code.
        CodePageGuard guard;
        ASSERT_TRUE(codepage::SetCurrent("CP1252"));
        for (const auto& texts : cases)
            expectEachAsAlone(texts);
        expectEachAsAlone({ "caf\xC3\xA9", "\xE2\x82\xAC 5", "na\xC3\xAFve" });
        const codepage::EncodedTexts cafe = codepage::FromUtf8Each({ "caf\xC3\xA9" });
        EXPECT_EQ(cafe[0], "caf\xE9");
    }
    const codepage::EncodedTexts nul = codepage::FromUtf8Each({ withNul });
    EXPECT_EQ(nul[0], kGaNaDa949 + std::string(1, '\0') + "x");
    const codepage::EncodedTexts emoji = codepage::FromUtf8Each({ "\xF0\x9F\x98\x80", kGaNaDaUtf8 });
    EXPECT_EQ(emoji[0], std::nullopt);
    EXPECT_EQ(emoji[1], kGaNaDa949);
}

// Plain text is what a text cell takes: every byte decodes and no character is a control character,
// whether the code page has two-byte characters or controls among its high bytes.
TEST(CodePageTest, PlainTextDecodesAndHasNoControlCharacters)
{
    CodePageGuard guard;
    struct Case {
        const char* codePage;
        std::string bytes;
        bool plain;
    };
    const std::vector<Case> cases = {
        { "CP949", "", true }, { "CP949", "Title 1", true }, { "CP949", "a" + kGaNaDa949, true },
        { "CP949", "a\tb", false }, { "CP949", "a\nb", false }, { "CP949", std::string("a\0b", 3), false },
        { "CP949", "a\x7F", false }, { "CP949", kGaNaDa949 + "\x1B", false },
        { "CP949", "a\xB0", false },     // a cut lead byte
        { "CP949", "\xA2\xE8", false },  // an unassigned code
        { "CP949", "\xB0\n", false },     // a lead byte before a control character
        { "CP949", "\xFF" "a", false },    // a byte that starts no character
        { "ISO-8859-1", "caf\xE9", true }, { "ISO-8859-1", "a\x85" "b", false }, { "ISO-8859-1", "\x9F", false },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(codepage::SetCurrent(c.codePage));
        EXPECT_EQ(codepage::IsPlainText(c.bytes), c.plain) << c.codePage << " " << c.bytes;
    }
}

// The test above runs through the code page's table of characters; it must say what iconv says of
// every one- and two-byte text, characters after ASCII letters too.
TEST(CodePageTest, PlainTextAsIconvDecodesIt)
{
    CodePageGuard guard;
    for (const char* codePage : { "CP949", "ISO-8859-1" }) {
        ASSERT_TRUE(codepage::SetCurrent(codePage));
        auto plain = [](const std::string& bytes) {
            const std::u32string wide = codepage::ToUtf32(bytes);
            return codepage::Decodes(bytes) &&
                   std::none_of(wide.begin(), wide.end(), [](char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); });
        };
        std::size_t differ = 0;
        for (int first = 0; first < 256; ++first)
            for (int second = -1; second < 256; ++second) {
                std::string bytes(1, static_cast<char>(first));
                if (second >= 0)
                    bytes += static_cast<char>(second);
                for (const std::string& text : { bytes, "a" + bytes })
                    if (codepage::IsPlainText(text) != plain(text) && ++differ <= 5)
                        ADD_FAILURE() << codePage << " " << testing::PrintToString(text);
            }
        EXPECT_EQ(differ, 0u) << codePage;
    }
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
// shows; its name may be any alias the converter knows, without options.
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
        // iconv options would change texts silently ("café €" stored as "caf? EUR") instead of refusing them.
        { "CP949//TRANSLIT", codepage::Fitness::WithOptions }, { "ASCII//IGNORE", codepage::Fitness::WithOptions },
        { "CP949//TRANSLIT,IGNORE", codepage::Fitness::WithOptions }, { "CP949/", codepage::Fitness::WithOptions },
        { "ISO-10646/UTF8/TRANSLIT", codepage::Fitness::WithOptions },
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

namespace {

std::string Utf8Of(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Texts of random bytes, one to `longest` of them, from a seed: bytes of every value, with runs of digits
// and letters among them.
class RandomTexts {
public:
    explicit RandomTexts(std::uint64_t seed) : m_state(seed) {}
    std::string Next(std::size_t longest)
    {
        std::string bytes(1 + Byte() % longest, '\0');
        for (char& c : bytes)
            c = static_cast<char>(Byte() < 96 ? 0x30 + Byte() % 0x40 : Byte());
        return bytes;
    }

private:
    unsigned char Byte()
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned char>(m_state >> 56);
    }
    std::uint64_t m_state;
};

} // namespace

// Decoding to UTF-32 (by table for one- and two-byte code pages) reads every byte sequence as decoding to
// UTF-8 (iconv, a text at a time) does, and the comparison with a UTF-8 text (by table too) takes exactly
// that text and no other: each one- and two-byte sequence, and random texts with cut and invalid bytes, in
// code pages with and without longer sequences or shift states.
TEST(CodePageTest, BothDecodingsAgreeOnEverySequence)
{
    CodePageGuard guard;
    RandomTexts random(12345);
    for (const char* name : { "CP949", "CP1252", "CP932", "CP950", "EUC-JP" }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(codepage::SetCurrent(name));
        int disagreements = 0;
        auto check = [&](const std::string& bytes) {
            const std::string utf8 = codepage::ToUtf8(bytes);
            std::string changed = utf8;
            changed.back() = static_cast<char>(changed.back() ^ 1);
            const bool agree = Utf8Of(codepage::ToUtf32(bytes)) == utf8 && codepage::ReadsAs(bytes, utf8) &&
                               !codepage::ReadsAs(bytes, utf8 + "A") && !codepage::ReadsAs(bytes, utf8.substr(1)) &&
                               !codepage::ReadsAs(bytes, utf8.substr(0, utf8.size() - 1)) &&
                               !codepage::ReadsAs(bytes, changed);
            if (!agree && ++disagreements <= 5)
                ADD_FAILURE() << testing::PrintToString(bytes);
        };
        for (int a = 0; a < 256; ++a) {
            check(std::string(1, static_cast<char>(a)));
            for (int b = 0; b < 256; ++b)
                check(std::string { static_cast<char>(a), static_cast<char>(b) });
        }
        for (int i = 0; i < 20000; ++i)
            check(random.Next(9));
        EXPECT_EQ(disagreements, 0);
    }
}

// A character starts where decoding to UTF-32 says one does, counted back only to the lead bytes before
// the place: at every place of each one- and two-byte sequence after and before bytes that do and do not
// lead a pair, and of random texts, in code pages decoded by table and by iconv.
TEST(CodePageTest, CharactersStartWhereTheDecodingSplitsThem)
{
    CodePageGuard guard;
    RandomTexts random(54321);
    for (const char* name : { "CP949", "CP1252", "CP932", "EUC-JP" }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(codepage::SetCurrent(name));
        int disagreements = 0;
        std::u32string characters;
        std::vector<std::size_t> starts;
        auto check = [&](const std::string& bytes) {
            codepage::ToUtf32(bytes, characters, starts);
            for (std::size_t at = 0; at <= bytes.size(); ++at) {
                const bool starts_here = std::binary_search(starts.begin(), starts.end(), at);
                if (codepage::StartsCharacter(bytes, at) != starts_here && ++disagreements <= 5)
                    ADD_FAILURE() << testing::PrintToString(bytes) << " at " << at;
            }
        };
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                for (const char* before : { "", "\x81", "\xB0\xA1\xB0", "A" })
                    check(before + std::string { static_cast<char>(a), static_cast<char>(b) } + "\xB0");
        for (int i = 0; i < 20000; ++i)
            check(random.Next(12));
        EXPECT_EQ(disagreements, 0);
    }
}

TEST(CodePageTest, Utf8DecodesOnlyWhenValid)
{
    struct Case {
        std::string utf8;
        std::optional<std::u32string> expected;
    };
    const Case cases[] = {
        { "", U"" },
        { "a" + kGaNaDaUtf8, U"a가나다" },
        { std::string("x\0y", 3), std::u32string(U"x\0y", 3) },   // a NUL is a character of its own
        { "\xF0\x9F\x8E\xB5", U"\U0001F3B5" },                      // four bytes
        { "\xEA\xB0", std::nullopt },                                // cut at the end
        { "a\xFF" "b", std::nullopt },                               // a byte that starts nothing
        { "\xC0\xAF", std::nullopt },                                // an overlong form
        { "\xED\xA0\x80", std::nullopt },                            // a surrogate
        { kGaNaDa949, std::nullopt },                                // code-page bytes, not UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(codepage::DecodeUtf8(c.utf8), c.expected) << testing::PrintToString(c.utf8);
}

// Work spread over threads converts texts at the same time: each thread gives what one thread alone gives,
// in a code page decoded by table and in one that iconv decodes.
TEST(CodePageTest, TextsConvertOnSeveralThreadsAtOnceAsOnOne)
{
    CodePageGuard guard;
    RandomTexts random(777);
    std::vector<std::string> texts(20000);
    for (std::string& bytes : texts)
        bytes = random.Next(12);
    for (const char* name : { "CP949", "EUC-JP" }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(codepage::SetCurrent(name));
        // The threads first, so that they also meet the code page's converters and table before any other.
        std::vector<std::u32string> wide(texts.size()), wideAlone(texts.size());
        std::vector<std::string> utf8(texts.size()), utf8Alone(texts.size());
        threads::ForEachPart(texts.size(), 500, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                wide[i] = codepage::ToUtf32(texts[i]);
                utf8[i] = codepage::ToUtf8(texts[i]);
            }
        });
        for (std::size_t i = 0; i < texts.size(); ++i) {
            wideAlone[i] = codepage::ToUtf32(texts[i]);
            utf8Alone[i] = codepage::ToUtf8(texts[i]);
        }
        EXPECT_EQ(wide, wideAlone);
        EXPECT_EQ(utf8, utf8Alone);
    }
}
