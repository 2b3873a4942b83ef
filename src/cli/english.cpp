/*
 * Finds a text's English by binary search, so a table out of bytewise order would make it miss
 * entries.
 */
#include "cli/english.h"

#include <algorithm>
#include <tuple>

std::optional<std::string> EnglishTable::English(std::string_view context, std::string_view source) const
{
    const EnglishText* end = kEnglishTexts + kEnglishTextCount;
    const auto key = std::tie(context, source);
    const EnglishText* found = std::lower_bound(kEnglishTexts, end, key, [](const EnglishText& text, const auto& wanted) {
        return std::tuple<std::string_view, std::string_view>(text.context, text.source) < wanted;
    });
    // lower_bound stops at the first entry not below the key, which may be another text or the
    // end.
    if (found == end || found->context != context || found->source != source)
        return std::nullopt;
    return std::string(found->english);
}
