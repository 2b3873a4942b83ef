// The list check: every inconsistency that a song list can hold, one finding each, with the row and the
// song id it concerns. It reads the catalogue as it stands (cells not yet applied do not count).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSongCatalogue;
class WorkProgress;

struct CheckFinding {
    enum class Kind {
        DamagedFile,         // the list file was damaged when it was read (always the first finding)
        RepeatedId,          // a song whose id an earlier song already has
        NewSongNoSong,       // a new-song entry that names no song
        NewSongRepeated,     // a new-song entry after the first with its id (never read)
        PriceNoSong,
        PriceRepeated,
        DateBeyondLast,      // a register-date entry past the last song (dates go by position)
        DateOtherSong,       // a register-date entry whose id is not the id of the song at its position
        DateMissing,         // a song past the end of a register-date table that has entries
        DateNotCalendar,     // a register date that is not a real calendar date YYYY-MM-DD
        GenreOutside,        // a genre number beyond the genre table
        Undecodable,         // a text whose bytes the code page cannot decode
        Unterminated,        // a text that fills its whole field without a NUL
    };
    Kind kind;
    int record = -1;            // the song concerned; -1: none
    std::int32_t songId = 0;    // the id the finding names
    std::string text;           // the line the user sees (UTF-8), row and id first
    int column = -1;            // the grid column of the song's cell concerned; -1: none
};

// The row that shows a record, as its findings name it: by default its place in the list (record + 1, the
// row a fill shows it in); the view gives the row the grid shows it in, whatever the sort.
using RowOfRecordFn = std::function<int(int record)>;

// The findings in row order, after the damage of the file the list was read from; findings of side-table
// entries that belong to no song come last.
// `progress`, when given, hears of every record and side-table entry checked and may stop the check (its
// findings are then incomplete: the caller asks the progress whether it was cancelled).
std::vector<CheckFinding> CheckCatalogue(const CSongCatalogue& catalogue, const RowOfRecordFn& rowOf = {},
                                         WorkProgress* progress = nullptr);

// Whether text is a real date of the Gregorian calendar written YYYY-MM-DD (year 0001 to 9999).
bool IsCalendarDate(const std::string& text);
