#include "catalogue/chart_header.h"

#include "framework/code_page.h"

#include <charconv>
#include <cstring>

std::string MakeChartFileName(std::int32_t songId)
{
    // Written with to_chars: a list of a million songs names a million charts.
    const auto id = static_cast<std::uint32_t>(songId);
    const unsigned low = id & 0xFFFFu, high = id >> 16;
    char name[32] = "kiro";
    char* end = std::to_chars(name + 4, name + sizeof name, low).ptr;
    if (high != 0) {
        *end++ = '_';
        end = std::to_chars(end, name + sizeof name, high).ptr;
    }
    std::memcpy(end, ".qnt", 4);
    return std::string(name, end + 4);
}

std::size_t StoreFieldText(char* field, std::size_t width, std::string_view text)
{
    if (width == 0)
        return 0;
    std::size_t length = codepage::FitToWidth(text, width - 1);
    std::memmove(field, text.data(), length);   // the text may be a view into this very field
    field[length] = '\0';
    return length;
}
