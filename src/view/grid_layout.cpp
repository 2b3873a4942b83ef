/*
 * Holds the genre names, where a genre number is the index, and the artist fragments with their
 * canonical names.
 */
#include "view/grid_layout.h"

namespace layout {

const char* const kGenreNames[kGenreCount] = {
    "Ballad", "Rock", "Dance", "Techno", "Hip-Hop", "Soul / R&B", "Jazz", "Funk", "Classical", "Traditional", "Etc.",
};

std::string GenreName(unsigned genre)
{
    if (genre < static_cast<unsigned>(kGenreCount))
        return kGenreNames[genre];
    // Genres 0 to 10 are in the table; 11 comes out as the text "11".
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
