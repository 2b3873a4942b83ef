// Writes a small song list (Trakdex.dat) and its price file (MusicPrice.dat) into a folder, for the
// check of an installed trakdex-cli: two songs, one with a Korean title in CP949, one with an id above
// 65,535, with a price, a new-song mark and register dates.
//
//   trakdex_packaging_list FOLDER
#include "framework/code_page.h"
#include "test_support.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    if (!codepage::SetCurrent(codepage::kDefault))
        return 1;
    const std::vector<ChartHeader> records = {
        MakeRecord(101, *codepage::FromUtf8("봄날의 노래"), "Vantu"),
        MakeRecord(70000, "Night Drive", "Kim"),
    };
    const std::vector<NewSongEntry> newSongs = { { 101, 1, 0, 0 } };
    const std::vector<PriceEntry> prices = { { 70000, 500, 3, 0 } };
    const std::vector<RegisterDateEntry> dates = { MakeDate(101, "2026-01-02"), MakeDate(70000, "2026-03-04") };
    WriteFileBytes(folder + "/Trakdex.dat", ListFileImage(records, newSongs, prices, dates));
    WriteFileBytes(folder + "/MusicPrice.dat", ListFileImage({}, newSongs, prices, dates, false));
    return 0;
}
