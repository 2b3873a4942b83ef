// Writes the seed corpora of the fuzz targets into OUTDIR/<target>/, made by our own generator.
#include "fixtures.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void Put(const std::filesystem::path& folder, const std::string& name, const std::string& bytes)
{
    std::filesystem::create_directories(folder);
    benchfix::WritePlainFile((folder / name).string(), bytes);
}

// Lowest byte first whatever the host's order: U32(2) gives 02 00 00 00.
std::string U32(std::uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    return bytes;
}

// An edit script for the apply target: row, column, length, bytes.
std::string Edit(int row, int column, const std::string& text)
{
    // Row, column and length take one byte each, so a text must stay within 255 bytes for its
    // length to be right.
    return std::string(1, static_cast<char>(row)) + static_cast<char>(column) + static_cast<char>(text.size()) + text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];

    // List files: empty, full forms of several sizes, a short form, a cut one.
    const auto list = out / "list_file";
    Put(list, "empty", "");
    for (std::size_t songs : { 0, 1, 3, 8 })
        Put(list, "full-" + std::to_string(songs), benchfix::MakeSongList(songs, 11).ListFileBytes());
    {
        benchfix::SongList two = benchfix::MakeSongList(2, 12);
        // Count 2, 600 bytes of record data and two zero counts make 612 bytes; the full form's
        // last count is left out.
        std::string shortForm = U32(2) + std::string(reinterpret_cast<const char*>(two.records.data()), 600) + U32(0) + U32(0);
        Put(list, "short-2", shortForm);
        std::string full = two.ListFileBytes();
        Put(list, "cut-2", full.substr(0, full.size() - 9));
    }

    // Price files.
    const auto price = out / "price_file";
    Put(price, "empty", "");
    for (std::size_t songs : { 1, 4, 10 })
        Put(price, "price-" + std::to_string(songs), benchfix::MakeSongList(songs, 13).PriceFileBytes());
    Put(price, "counts-only", U32(0) + U32(0) + U32(0));

    // Cell texts for the number readings.
    const auto numbers = out / "cell_number";
    // Covers blanks, signs, broken exponents and the 32-bit edges: 99999999999 clamps to
    // 2147483647, 0x1p3 reads as 0, and 1e40 is beyond float, where the reference gives no answer.
    const std::string texts[] = {
        "", "0", " 42", "-3", "+7", "12abc", "1.5e3", "  +.5", "1e", "2.", ".", "-", "99999999999", "-2147483649",
        "2147483647", "0x1p3", "inf", "nan", "1e40", "1e-45", "\t\n 120.99", std::string("\xB0\xA1") + "5", "3.14159265358979",
    };
    int i = 0;
    for (const std::string& text : texts)
        Put(numbers, "n" + std::to_string(i++), text);

    // Apply: record count, flags, sort column, then edits.
    const auto apply = out / "apply";
    // Three songs, no flags, sort column 0. The explicit length 3 keeps the zero bytes, at which a
    // plain C string would end.
    Put(apply, "plain", std::string("\x03\x00\x00", 3) + Edit(1, 3, "New title") + Edit(2, 7, "500") + Edit(3, 13, "2.5"));
    // Flag 1 makes apply append a song, so two records become three.
    Put(apply, "append", std::string("\x02\x01\x00", 3) + Edit(1, 24, "") + Edit(2, 10, "band KT live"));
    // Flag 2 sorts by column 3 before the edits, so their rows count in the sorted order.
    Put(apply, "sorted", std::string("\x05\x02\x03", 3) + Edit(1, 1, "70000") + Edit(4, 4, "1") + Edit(5, 15, "70000"));
    // Flag 4 drops the register dates before the list is written, so the edit in column 24 meets a
    // list opened without them.
    Put(apply, "no-dates", std::string("\x04\x04\x00", 3) + Edit(2, 24, "2006-03-07") + Edit(1, 2, "ab"));
    // Flag 8 fills the price grid first; the 80, 40 and 30 byte texts then press on the check that
    // fields keep their NUL.
    Put(apply, "long-texts", std::string("\x01\x08\x00", 3) + Edit(1, 3, std::string(80, '\xB0')) + Edit(1, 11, std::string(40, 'e')) +
                                 Edit(1, 24, std::string(30, '9')));
    // No songs and no edits, only the append flag: apply must leave exactly one record.
    Put(apply, "empty-list", std::string("\x00\x01\x00", 3));
    return 0;
}
