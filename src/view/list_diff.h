// The changes between two song lists: the open list's catalogue as it stands (its records and side tables,
// not the grid) and another list. Songs pair by id, the k-th song with an id in one list with the k-th
// song with that id in the other. Texts are compared as the grid's columns show them, and every byte that
// no column shows is compared too, so that two lists that differ are never alike. Side-table entries that
// no song reads (their id has no song, an earlier entry has their id, a date past the last song) are
// compared as entries of their tables. Only the order of new-song and price entries does not count: songs
// find them by id, and a save writes them in the songs' order.
#pragma once

#include "catalogue/chart_header.h"

#include <cstdint>
#include <string>
#include <vector>

class CSongCatalogue;
class WorkProgress;

struct ListChange {
    enum class Kind {
        Removed,   // a song only in the open list
        Added,     // a song only in the other list
        Changed,   // a field of a song in both lists differs
        Moved,     // a song in both lists whose place among the songs of both changed
        EntryRemoved,   // a side-table entry that no song reads, only in the open list
        EntryAdded,     // such an entry only in the other list
    };
    Kind kind;
    int oldRecord = -1;         // the song's record in the open list, -1: none
    int newRecord = -1;         // the song's record in the other list, -1: none
    std::int32_t songId = 0;
    std::string column;         // Changed: the grid column's title (UTF-8), the group first where titles repeat;
                                // an entry: its table's name
    std::string oldText;        // Changed: the texts in the open list and the other list (UTF-8); an entry:
    std::string newText;        // its values as the table's columns show them, on its list's side
    int oldEntry = -1;          // an entry: its place in its table in the open list, -1: none
    int newEntry = -1;          // and in the other list
    int gridColumn = -1;        // Changed: the grid column of `column`, -1 for bytes no column shows
};

// Songs only in one list (removed in the open list's order, then added in the other's), then for each song
// in both, in the open list's order: every record field that differs, then the new-song marks, the prices
// and the register dates that differ, each kind in turn, then the songs that moved, then for each side
// table in turn the entries no song reads that only one list has (removed, then added).
// `progress`, when given, hears of every song of the open list compared and may stop the compare (its
// changes are then incomplete: the caller asks the progress whether it was cancelled).
std::vector<ListChange> DiffCatalogues(const CSongCatalogue& open, const CSongCatalogue& other, WorkProgress* progress = nullptr);

// The changes between two versions of one song's record, as DiffCatalogues lists those of a song in both
// lists: each column whose text differs, then the bytes no column shows ("(other bytes)"). The fill's
// rewrites are made on both first, so that a canonical artist name is no change.
std::vector<ListChange> DiffRecords(const ChartHeader& open, const ChartHeader& other, int oldRecord, int newRecord);

// The line of a change, one stable form (documented in trakdex-cli --help):
//   removed ROW - ID
//   added - ROW ID
//   changed ROW ROW ID "COLUMN" "OLD" "NEW"
//   moved ROW ROW ID
//   removed-entry N - ID "TABLE" "VALUES" ""
//   added-entry - N ID "TABLE" "" "VALUES"
// ROW is a record's row (record + 1) in the open list, then in the other list; "-" where the song has none.
// N is an entry's place in its table (1 = the first entry).
// Quoted texts escape \ and " with a backslash, and control characters as \n, \r, \t or \xHH.
std::string ChangeLine(const ListChange& change);

// The same change as the fields of a table row under ChangeTableHeader().
std::vector<std::string> ChangeFields(const ListChange& change);
const std::vector<std::string>& ChangeTableHeader();
