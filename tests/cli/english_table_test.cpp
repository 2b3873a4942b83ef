// The English table that the build makes from translations/trakdex_en.ts for trakdex-cli: every message
// of the editor has its English there, and every English text of the file keeps the numbered arguments
// of its built-in text, so that no value a message names is lost in translation.
#include "cli/english.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

// The numbered arguments (%1..%9) a text uses.
std::multiset<char> Arguments(std::string_view text)
{
    std::multiset<char> numbers;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9')
            numbers.insert(text[i + 1]);
    return numbers;
}

TEST(EnglishTableTest, EveryMessageHasEnglish)
{
    const EnglishTable english;
    for (int id = 0; id < static_cast<int>(msg::Id::Count); ++id) {
        const char* builtIn = msg::BuiltIn(static_cast<msg::Id>(id));
        SCOPED_TRACE(builtIn);
        ASSERT_NE(*builtIn, '\0');
        const std::optional<std::string> text = english.English(msg::kMessages, builtIn);
        ASSERT_TRUE(text.has_value());
        EXPECT_FALSE(text->empty());
    }
    // A text of one context is not the English of another.
    EXPECT_EQ(english.English(msg::kColumns, msg::BuiltIn(msg::Id::NothingToSave)), std::nullopt);
    EXPECT_EQ(english.English(msg::kColumns, "最新歌曲"), "Latest");
}

TEST(EnglishTableTest, EveryTranslationKeepsTheArgumentsOfItsBuiltInText)
{
    ASSERT_GT(kEnglishTextCount, 0u);
    for (std::size_t i = 0; i < kEnglishTextCount; ++i) {
        const EnglishText& text = kEnglishTexts[i];
        SCOPED_TRACE(std::string(text.context) + ": " + text.source);
        EXPECT_EQ(Arguments(text.english), Arguments(text.source)) << text.english;
        // Key hints after a tab stay the keys the accelerator table binds.
        const std::string_view source = text.source, english = text.english;
        const std::size_t tab = source.find('\t');
        EXPECT_EQ(tab == std::string_view::npos ? "" : source.substr(tab),
                  english.find('\t') == std::string_view::npos ? "" : english.substr(english.find('\t')));
        if (i > 0) {
            const EnglishText& before = kEnglishTexts[i - 1];
            using Key = std::pair<std::string_view, std::string_view>;
            EXPECT_LT(Key(before.context, before.source), Key(text.context, text.source)) << "the table is sorted, each text once";
        }
    }
}

} // namespace
