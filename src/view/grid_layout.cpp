#include "view/grid_layout.h"

namespace layout {

const char* const kCatalogueTitles[kColumnCount] = {
    "#**#", "ID", "FileName(QNT)", "Title", "New", "最新歌曲", "上次更新", "Won_Price", "Gem_Price", "None",
    "Artist", "Editor", "FileName(QMD)", "QNTVer.", "FileVer", "E", "N", "H", "GENRE", "BPM", "E", "N", "H",
    "Ver.", "Register Date",
};

const char* const kPriceTitles[kColumnCount] = {
    "#**#", "ID", "FileName(QNT)", "Title", "E", "N", "H", "E", "N", "H",
    "Artist", "Editor", "FileName(QMD)", "QNTVer.", "FileVer", "E", "N", "H", "GENRE", "BPM", "E", "N", "H",
    "Ver.", "Register Date",
};

const GroupSpec kGroups[4] = {
    { "New", { 4, 5, 6 } },
    { "Price", { 7, 8, 9 } },
    { "Level", { 15, 16, 17 } },
    { "Note Count", { 20, 21, 22 } },
};

const char* const kGenreNames[kGenreCount] = {
    "Ballad", "Rock", "Dance", "Techno", "Hip-Hop", "Soul / R&B", "Jazz", "Funk", "Classical", "Traditional", "Etc.",
};

std::string GenreName(unsigned genre)
{
    if (genre < static_cast<unsigned>(kGenreCount))
        return kGenreNames[genre];
    return std::to_string(genre);
}

const ArtistAlias kArtistAliases[kArtistAliasCount] = {
    { "KT", "KT's" },
    { "vetra", "GrimvetraOwl" },
    { "Mx", "Mx.Quillbottoms" },
    { "orvanti", "suy.korvanti" },
    { "elu", "Kelu" },
    { "bellcord", "Tollgarden" },
    { "Lio Marr-Ven", "Tollgarden" },
    { "Frost", "Frostmere" },
};

} // namespace layout
