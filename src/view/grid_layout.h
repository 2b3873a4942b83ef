// The fixed tables of the catalogue grid: column numbers, genre names, artist aliases. Everything else
// about a column is in its row of the column table (view/columns.h).
#pragma once

#include <string>

namespace layout {

constexpr int kColumnCount = 25;

constexpr int kGenreCount = 11;
extern const char* const kGenreNames[kGenreCount];
// The genre name, or the number itself for a genre beyond the table.
std::string GenreName(unsigned genre);

struct ArtistAlias {
    const char* fragment;
    const char* canonical;
};
constexpr int kArtistAliasCount = 8;
extern const ArtistAlias kArtistAliases[kArtistAliasCount];

// Grid column numbers.
enum Column : int {
    ColRow = 0, ColId = 1, ColChartFile = 2, ColTitle = 3,
    ColNewMark = 4, ColLatestMark = 5, ColUpdateMark = 6,
    ColWonPrice = 7, ColGemPrice = 8, ColNonePrice = 9,
    ColArtist = 10, ColEditor = 11, ColQmdFile = 12, ColQntVer = 13, ColFileVer = 14,
    ColLevelE = 15, ColLevelN = 16, ColLevelH = 17, ColGenre = 18, ColBpm = 19,
    ColNotesE = 20, ColNotesN = 21, ColNotesH = 22, ColVer = 23, ColRegisterDate = 24,
};

constexpr unsigned kCellBackground = 0x00E0FFFF;   // RGB(255, 255, 224) for non-fixed cells

} // namespace layout
