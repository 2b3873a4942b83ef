#include "catalogue/chart_header.h"

#include "framework/code_page.h"

#include <cstdio>
#include <cstring>

std::string MakeChartFileName(std::int32_t songId)
{
    auto id = static_cast<std::uint32_t>(songId);
    unsigned low = id & 0xFFFFu;
    unsigned high = id >> 16;
    char name[32];
    if (high == 0)
        std::snprintf(name, sizeof name, "kiro%d.qnt", static_cast<int>(low));
    else
        std::snprintf(name, sizeof name, "kiro%d_%d.qnt", static_cast<int>(low), static_cast<int>(high));
    return name;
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
