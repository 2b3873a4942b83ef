// The 300-byte chart header record (byte for byte the start of every chart file) and the three side-table
// entry types. Plain values, read and written whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#pragma pack(push, 1)
struct ChartHeader {
    std::int32_t songId;
    std::uint8_t opaque4[4];
    float ver;
    std::uint16_t genre;
    std::uint8_t opaque14[2];
    float bpm;
    std::uint16_t level[3];        // E, N, H
    std::uint8_t opaque26[14];
    std::int32_t noteCount[3];     // E, N, H
    std::uint8_t opaque52[47];
    std::uint8_t fileVer;
    std::uint8_t opaque100[4];
    float qntVer;
    char title[64];
    char artist[32];
    char editor[32];
    char qmdFileName[32];
    std::uint8_t opaque268[32];
};

struct NewSongEntry {
    std::int32_t songId;
    std::int32_t newMark;
    std::int32_t latestMark;
    std::int32_t updateMark;
};

struct PriceEntry {
    std::int32_t songId;
    std::int32_t wonPrice;
    std::int32_t gemPrice;
    std::int32_t nonePrice;
};

struct RegisterDateEntry {
    std::int32_t songId;
    char registerDate[24];
};
#pragma pack(pop)

static_assert(sizeof(ChartHeader) == 300);
static_assert(offsetof(ChartHeader, songId) == 0);
static_assert(offsetof(ChartHeader, opaque4) == 4);
static_assert(offsetof(ChartHeader, ver) == 8);
static_assert(offsetof(ChartHeader, genre) == 12);
static_assert(offsetof(ChartHeader, opaque14) == 14);
static_assert(offsetof(ChartHeader, bpm) == 16);
static_assert(offsetof(ChartHeader, level) == 20);
static_assert(offsetof(ChartHeader, opaque26) == 26);
static_assert(offsetof(ChartHeader, noteCount) == 40);
static_assert(offsetof(ChartHeader, opaque52) == 52);
static_assert(offsetof(ChartHeader, fileVer) == 99);
static_assert(offsetof(ChartHeader, opaque100) == 100);
static_assert(offsetof(ChartHeader, qntVer) == 104);
static_assert(offsetof(ChartHeader, title) == 108);
static_assert(offsetof(ChartHeader, artist) == 172);
static_assert(offsetof(ChartHeader, editor) == 204);
static_assert(offsetof(ChartHeader, qmdFileName) == 236);
static_assert(offsetof(ChartHeader, opaque268) == 268);
static_assert(sizeof(NewSongEntry) == 16 && offsetof(NewSongEntry, updateMark) == 12);
static_assert(sizeof(PriceEntry) == 16 && offsetof(PriceEntry, nonePrice) == 12);
static_assert(sizeof(RegisterDateEntry) == 28 && offsetof(RegisterDateEntry, registerDate) == 4);
static_assert(sizeof(float) == 4, "float32 fields");

// "kiro%d.qnt" for ids up to 0xFFFF, else "kiro%d_%d.qnt" with the low then the high 16 bits.
std::string MakeChartFileName(std::int32_t songId);

// The text of a fixed-width field: its bytes up to the first NUL, or the whole field if it has none.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N])
{
    std::size_t length = 0;
    while (length < N && field[length] != '\0')
        ++length;
    return std::string_view(field, length);
}

// Copies text and its NUL into a field, cut (at a character boundary of the code page) so that the NUL
// fits; the bytes after the NUL are left as they were. Returns the number of text bytes stored.
std::size_t StoreFieldText(char* field, std::size_t width, std::string_view text);
template <std::size_t N>
std::size_t StoreFieldText(char (&field)[N], std::string_view text)
{
    return StoreFieldText(field, N, text);
}
