// The English of the editor's texts for trakdex-cli, which never links Qt: a table that the build makes
// from the program's translation file (translations/trakdex_en.ts), the same file the window's Qt
// translation is made from.
#pragma once

#include "framework/messages.h"

#include <cstddef>

struct EnglishText {
    const char* context;
    const char* source;    // the built-in text
    const char* english;
};

// The generated table, sorted by context, then source (bytewise).
extern const EnglishText kEnglishTexts[];
extern const std::size_t kEnglishTextCount;

class EnglishTable : public msg::Translations {
public:
    std::optional<std::string> English(std::string_view context, std::string_view source) const override;
};
