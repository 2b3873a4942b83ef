// The message table and the language: numbered arguments filled in any order, the language in use
// choosing between the built-in text and its English, and the built-in text wherever no English is known.
#include "framework/file.h"
#include "framework/messages.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

TEST(MessagesTest, NumberedArgumentsAreFilledWhereTheFormatPutsThem)
{
    struct Case {
        const char* format;
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        { "%1 파일과 %2 파일", { "a.qnt", "b.qnt" }, "a.qnt 파일과 b.qnt 파일" },
        { "%2 and %1", { "one", "two" }, "two and one" },               // a translation may reorder them
        { "%1%1", { "x" }, "xx" },                                       // or repeat one
        { "100% of %1", { "rows" }, "100% of rows" },                    // a % before no digit stays
        { "%1 and %3", { "a", "b" }, "a and %3" },                       // a number without its argument stays
        { "%1", { "%2" }, "%2" },                                        // an argument is not read again
        { "N..M %1 <=N", { "" }, "N..M  <=N" },
        { "trailing %", {}, "trailing %" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::vector<std::string>& a = c.args;
        std::string filled;
        switch (a.size()) {
        case 0: filled = msg::Fill(c.format, {}); break;
        case 1: filled = msg::Fill(c.format, { a[0] }); break;
        default: filled = msg::Fill(c.format, { a[0], a[1] }); break;
        }
        EXPECT_EQ(filled, c.expected);
    }
    // Numbers of any integral type are written in decimal.
    EXPECT_EQ(msg::Fill("%1 %2 %3 %4", { -7, std::size_t { 18446744073709551615u }, 0u, static_cast<unsigned long long>(42) }),
              "-7 18446744073709551615 0 42");
}

// English for a few texts, as the window's and the tool's translations give it.
class FakeEnglish : public msg::Translations {
public:
    std::map<std::pair<std::string, std::string>, std::string> texts;
    std::optional<std::string> English(std::string_view context, std::string_view source) const override
    {
        auto found = texts.find({ std::string(context), std::string(source) });
        return found == texts.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};

// Restores the built-in texts after a test that changed the language.
struct LanguageGuard {
    ~LanguageGuard()
    {
        msg::SetLanguage(msg::Language::BuiltIn);
        msg::SetEnglish(nullptr);
    }
};

TEST(MessagesTest, TheLanguageInUseChoosesTheTextAndEachFallsBackToTheBuiltInOne)
{
    LanguageGuard guard;
    FakeEnglish english;
    english.texts[{ "Messages", msg::BuiltIn(msg::Id::FileNotFound) }] = "File not found: %1.";
    english.texts[{ "Columns", "最新歌曲" }] = "Latest";
    const FileError missing(FileError::Cause::NotFound, "/songs/Trakdex.dat", 2);
    const std::string korean = "파일을 찾을 수 없습니다: /songs/Trakdex.dat..";

    // Built-in by default, with or without English to choose.
    EXPECT_EQ(msg::CurrentLanguage(), msg::Language::BuiltIn);
    EXPECT_EQ(missing.Message(), korean);
    msg::SetEnglish(&english);
    EXPECT_EQ(missing.Message(), korean);
    EXPECT_EQ(msg::TranslateTo(msg::Language::English, msg::kColumns, "最新歌曲"), "Latest");

    msg::SetLanguage(msg::Language::English);
    EXPECT_EQ(missing.Message(), "File not found: /songs/Trakdex.dat.");
    EXPECT_EQ(msg::Translate(msg::kColumns, "最新歌曲"), "Latest");
    EXPECT_EQ(msg::TranslateTo(msg::Language::BuiltIn, msg::kColumns, "最新歌曲"), "最新歌曲");
    // A text without English, and the same text in another context, stay built-in.
    EXPECT_EQ(msg::Text(msg::Id::NothingToSave), "저장 할 내용이 없습니다..");
    EXPECT_EQ(msg::Translate(msg::kMessages, "最新歌曲"), "最新歌曲");

    // English chosen with no English known: the built-in texts.
    msg::SetEnglish(nullptr);
    EXPECT_EQ(missing.Message(), korean);
}

TEST(MessagesTest, LanguagesAreNamedAsTheCommandLinesNameThem)
{
    EXPECT_EQ(msg::LanguageNamed("en"), msg::Language::English);
    EXPECT_EQ(msg::LanguageNamed("builtin"), msg::Language::BuiltIn);
    for (const char* unknown : { "", "EN", "english", "ko", "zh", "en_US" })
        EXPECT_EQ(msg::LanguageNamed(unknown), std::nullopt) << unknown;
}

} // namespace
