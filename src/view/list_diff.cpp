#include "view/list_diff.h"

#include "catalogue/song_catalogue.h"
#include "framework/code_page.h"
#include "framework/format_text.h"
#include "framework/increasing_subsequence.h"
#include "view/columns.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// The name under which changes of bytes that no column shows appear.
const char* const kOtherBytesColumn = "(other bytes)";
// What an entry's bytes read as where the song has no entry.
const char* const kNoEntry = "(none)";

using columns::Home;

// The side tables, in the order their changes are listed.
constexpr Home kSideTables[] = { Home::NewSong, Home::Price, Home::Date };

// Whether a column takes part in the comparison: the row number and the chart file name follow from the
// row and the id, and the id pairs the songs, so they never differ.
bool Compared(const columns::Column& column)
{
    return column.stored.home != Home::Derived && !column.identifiesSong;
}

// The catalogue title, with its group in front where the title alone names more than one column.
std::string ColumnName(int column)
{
    const columns::Column& wanted = columns::kTable[column];
    int uses = 0;
    for (const columns::Column& other : columns::kTable)
        uses += std::strcmp(other.catalogueTitle, wanted.catalogueTitle) == 0;
    if (uses > 1 && wanted.group >= 0)
        return std::string(columns::kGroupTitles[wanted.group]) + " " + wanted.catalogueTitle;
    return wanted.catalogueTitle;
}

// A song as the columns show it: a copy of its record with the fill's rewrites made (canonical artist
// names do not count as changes), and the side-table entries it finds.
struct Song {
    ChartHeader record;
    const NewSongEntry* marks;
    const PriceEntry* prices;
    const RegisterDateEntry* date;

    columns::SongView View() const { return columns::SongView { record, marks, prices, date }; }
    // A record as the grid shows it, without side-table entries yet.
    static Song Of(const ChartHeader& stored)
    {
        Song song { stored, nullptr, nullptr, nullptr };
        columns::RewriteAsFilled(song.record);
        return song;
    }
};

// The catalogue layout shows a song without a date as today; here it has no date: an empty text.
const columns::CellContext kShown { columns::Layout::Catalogue, 0, {} };

std::string ColumnText(int column, const Song& song)
{
    return columns::kTable[column].show(song.View(), kShown);
}

// A side table's entries as bytes: each the size of its home's entry type.
struct EntryTable {
    const char* bytes = nullptr;
    std::size_t count = 0;
    std::size_t size = 0;

    template <typename Entry>
    static EntryTable Of(const std::vector<Entry>& entries)
    {
        return { reinterpret_cast<const char*>(entries.data()), entries.size(), sizeof(Entry) };
    }
    const char* At(std::size_t entry) const { return bytes + entry * size; }
    std::int32_t IdAt(std::size_t entry) const
    {
        std::int32_t id;
        std::memcpy(&id, At(entry), sizeof id);   // every entry type starts with the song's id
        return id;
    }
};
static_assert(offsetof(NewSongEntry, songId) == 0 && offsetof(PriceEntry, songId) == 0 &&
              offsetof(RegisterDateEntry, songId) == 0);

class ListSide {
public:
    explicit ListSide(const CSongCatalogue& catalogue) : m_catalogue(catalogue), m_index(catalogue)
    {
        m_keys.resize(Size());
        for (std::size_t i = 0; i < Size(); ++i)
            m_keys[i] = { IdOf(i), static_cast<int>(i) };
        std::sort(m_keys.begin(), m_keys.end());   // by id, then by place: the k-th of an id is k-th
    }

    std::size_t Size() const { return m_catalogue.Records().size(); }
    std::int32_t IdOf(std::size_t record) const { return m_catalogue.Records()[record].songId; }
    // The songs' (id, record) pairs, sorted.
    const std::vector<std::pair<std::int32_t, int>>& Keys() const { return m_keys; }

    Song SongAt(std::size_t record) const
    {
        const auto& dates = m_catalogue.RegisterDates();
        Song song = Song::Of(m_catalogue.Records()[record]);
        song.date = record < dates.size() ? &dates[record] : nullptr;
        song.marks = m_index.marks.Find(song.record.songId);
        song.prices = m_index.prices.Find(song.record.songId);
        return song;
    }

    EntryTable Table(Home home) const
    {
        switch (home) {
        case Home::NewSong: return EntryTable::Of(m_catalogue.NewSongs());
        case Home::Price: return EntryTable::Of(m_catalogue.Prices());
        case Home::Date: return EntryTable::Of(m_catalogue.RegisterDates());
        case Home::Record:
        case Home::Derived: break;
        }
        return {};
    }

    // Which entries of a side table no song reads: new-song and price entries whose id no song has or that
    // come after the first entry of their id, register dates past the last song.
    std::vector<bool> Unread(Home home) const
    {
        const EntryTable table = Table(home);
        if (home == Home::Date) {
            std::vector<bool> unread(table.count, false);
            for (std::size_t i = Size(); i < table.count; ++i)
                unread[i] = true;
            return unread;
        }
        std::vector<bool> unread(table.count, true);
        if (table.count == 0)
            return unread;
        for (const auto& key : m_keys) {   // every song reads the first entry of its id
            const std::ptrdiff_t first = home == Home::NewSong ? m_index.marks.IndexOf(key.first) : m_index.prices.IndexOf(key.first);
            if (first >= 0)
                unread[static_cast<std::size_t>(first)] = false;
        }
        return unread;
    }

private:
    const CSongCatalogue& m_catalogue;
    const columns::SideIndex m_index;
    std::vector<std::pair<std::int32_t, int>> m_keys;
};

// Pairs the songs of two lists: the k-th song with an id in one with the k-th song with that id in the
// other. Returns, for each record of a, its partner in b or -1 (and fills the same for b).
std::vector<int> PairSongs(const ListSide& a, const ListSide& b, std::vector<int>& partnerOfB)
{
    const auto& keysA = a.Keys();
    const auto& keysB = b.Keys();
    std::vector<int> partnerOfA(a.Size(), -1);
    partnerOfB.assign(b.Size(), -1);
    std::size_t i = 0, j = 0;
    while (i < keysA.size() && j < keysB.size()) {
        if (keysA[i].first < keysB[j].first) {
            ++i;
        } else if (keysB[j].first < keysA[i].first) {
            ++j;
        } else {
            partnerOfA[static_cast<std::size_t>(keysA[i].second)] = keysB[j].second;
            partnerOfB[static_cast<std::size_t>(keysB[j].second)] = keysA[i].second;
            ++i;
            ++j;
        }
    }
    return partnerOfA;
}

// The size of the record or entry a home's columns read.
std::size_t HolderSize(Home home)
{
    switch (home) {
    case Home::Record: return sizeof(ChartHeader);
    case Home::NewSong: return sizeof(NewSongEntry);
    case Home::Price: return sizeof(PriceEntry);
    case Home::Date: return sizeof(RegisterDateEntry);
    case Home::Derived: break;
    }
    return 0;
}

// A side table's name: the group of its columns, or its one column's title.
std::string TableName(Home home)
{
    const columns::Column& first = *columns::StoredIn(home).front();
    return first.group >= 0 ? columns::kGroupTitles[first.group] : first.catalogueTitle;
}

// Bytes as "@OFFSET HEX", from begin to end.
std::string Hex(const void* holder, std::size_t begin, std::size_t end)
{
    const auto* bytes = static_cast<const unsigned char*>(holder);
    std::string text = "@" + std::to_string(begin) + " ";
    char two[3];
    for (std::size_t i = begin; i < end; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        text += two;
    }
    return text;
}

// The bytes of two records or two entries of a home that differ although no column shows the difference:
// bytes no column reads (the record's unnamed ranges, an entry's id) and bytes after the NUL of a text
// (past both sides' texts) always, and when no column of the home differs, any byte (a value whose shown
// text rounds the change away). As "@OFFSET HEX" from the first to the last such byte.
bool OtherBytes(Home home, const void* a, const void* b, bool columnsDiffer, std::string& oldText, std::string& newText)
{
    const std::size_t size = HolderSize(home);
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    unsigned char shown[sizeof(ChartHeader)] {};   // 1 where a differing byte is a column's to report
    if (columnsDiffer)
        for (const columns::Column* column : columns::StoredIn(home)) {
            const columns::Stored& field = column->stored;
            const std::size_t width = field.type == columns::FieldType::Text
                                          ? std::min(field.width, std::max(field.TextIn(a).size(), field.TextIn(b).size()) + 1)
                                          : field.width;
            std::memset(shown + field.offset, 1, width);
        }
    std::size_t first = size, last = 0;
    for (std::size_t i = 0; i < size; ++i)
        if (x[i] != y[i] && !shown[i]) {
            first = std::min(first, i);
            last = i;
        }
    if (first == size)
        return false;
    oldText = Hex(x, first, last + 1);
    newText = Hex(y, first, last + 1);
    return true;
}

ListChange Changed(int a, int b, std::int32_t id, std::string column, std::string oldText, std::string newText,
                   int gridColumn = -1)
{
    return ListChange { ListChange::Kind::Changed, a, b, id, std::move(column), std::move(oldText), std::move(newText), -1, -1,
                        gridColumn };
}

// The compared columns of one home whose texts differ between two songs.
void CompareColumns(Home home, int a, int b, const Song& x, const Song& y, std::vector<ListChange>& out)
{
    for (const columns::Column* column : columns::StoredIn(home)) {
        if (!Compared(*column))
            continue;
        std::string oldText = ColumnText(column->id, x), newText = ColumnText(column->id, y);
        if (oldText != newText)
            out.push_back(Changed(a, b, x.record.songId, ColumnName(column->id), codepage::ToUtf8(oldText),
                                  codepage::ToUtf8(newText), column->id));
    }
}

// What one home of two paired songs changes: each compared column whose text differs, then the bytes no
// column shows (for the record "(other bytes)", for an entry "(TABLE entry)"). A song without a side
// table's entry shows zeros (or no date) in its columns; where those show no change, the entry that only
// one side has is the change, as its bytes beside "(none)".
void CompareHome(Home home, int a, int b, const Song& x, const Song& y, std::vector<ListChange>& out)
{
    const void* inX = x.View().Holder(home);
    const void* inY = y.View().Holder(home);
    const std::size_t size = HolderSize(home);
    if (!inX && !inY)
        return;
    if (inX && inY && std::memcmp(inX, inY, size) == 0)
        return;
    const std::size_t before = out.size();
    CompareColumns(home, a, b, x, y, out);
    const bool columnsDiffer = out.size() != before;
    const std::string name = home == Home::Record ? std::string(kOtherBytesColumn) : "(" + TableName(home) + " entry)";
    std::string oldText, newText;
    if (inX && inY) {
        if (OtherBytes(home, inX, inY, columnsDiffer, oldText, newText))
            out.push_back(Changed(a, b, x.record.songId, name, oldText, newText));
    } else if (!columnsDiffer) {
        out.push_back(Changed(a, b, x.record.songId, name, inX ? Hex(inX, 0, size) : kNoEntry, inY ? Hex(inY, 0, size) : kNoEntry));
    }
}

// An entry's values as its table's columns show them, one space apart.
std::string EntryText(Home home, const char* entry)
{
    static const ChartHeader kNoRecord {};
    const columns::SongView song { kNoRecord, home == Home::NewSong ? reinterpret_cast<const NewSongEntry*>(entry) : nullptr,
                                   home == Home::Price ? reinterpret_cast<const PriceEntry*>(entry) : nullptr,
                                   home == Home::Date ? reinterpret_cast<const RegisterDateEntry*>(entry) : nullptr };
    std::string text;
    for (const columns::Column* column : columns::StoredIn(home)) {
        if (!text.empty())
            text += ' ';
        text += codepage::ToUtf8(column->show(song, kShown));
    }
    return text;
}

// The entries of a side table that no song reads and that the other list does not have: entries pair by
// their bytes, the k-th of equal bytes in one list with the k-th in the other, whatever their places and
// whether a song reads them there (an entry left behind by a removed song goes with the song). Those of
// the open list, then those of the other, each in table order.
void CompareUnreadEntries(Home home, const ListSide& a, const ListSide& b, std::vector<ListChange>& out)
{
    const std::vector<bool> unreadA = a.Unread(home), unreadB = b.Unread(home);
    const auto none = [](const std::vector<bool>& unread) { return std::find(unread.begin(), unread.end(), true) == unread.end(); };
    if (none(unreadA) && none(unreadB))
        return;
    const EntryTable tableA = a.Table(home), tableB = b.Table(home);
    // Per distinct unread entry, how often each list has it; only those entries are counted.
    struct Counts {
        std::size_t inA = 0, inB = 0;
    };
    std::unordered_map<std::string_view, Counts> counts;
    auto bytes = [](const EntryTable& table, std::size_t i) { return std::string_view(table.At(i), table.size); };
    for (std::size_t i = 0; i < tableA.count; ++i)
        if (unreadA[i])
            counts.try_emplace(bytes(tableA, i));
    for (std::size_t j = 0; j < tableB.count; ++j)
        if (unreadB[j])
            counts.try_emplace(bytes(tableB, j));
    for (std::size_t i = 0; i < tableA.count; ++i)
        if (auto at = counts.find(bytes(tableA, i)); at != counts.end())
            ++at->second.inA;
    for (std::size_t j = 0; j < tableB.count; ++j)
        if (auto at = counts.find(bytes(tableB, j)); at != counts.end())
            ++at->second.inB;

    // The k-th of an entry in one list is unpaired when the other list has it fewer than k times.
    const std::string name = TableName(home);
    auto unpaired = [&](const EntryTable& table, const std::vector<bool>& unread, std::size_t Counts::*inOther, auto report) {
        std::unordered_map<std::string_view, std::size_t> seen;
        for (std::size_t i = 0; i < table.count; ++i) {
            auto at = counts.find(bytes(table, i));
            if (at == counts.end())
                continue;
            const std::size_t rank = seen[at->first]++;
            if (unread[i] && rank >= at->second.*inOther)
                report(i);
        }
    };
    unpaired(tableA, unreadA, &Counts::inB, [&](std::size_t i) {
        out.push_back({ ListChange::Kind::EntryRemoved, -1, -1, tableA.IdAt(i), name, EntryText(home, tableA.At(i)), {},
                        static_cast<int>(i), -1 });
    });
    unpaired(tableB, unreadB, &Counts::inA, [&](std::size_t j) {
        out.push_back({ ListChange::Kind::EntryAdded, -1, -1, tableB.IdAt(j), name, {}, EntryText(home, tableB.At(j)), -1,
                        static_cast<int>(j) });
    });
}

std::string Row(int record)
{
    return record < 0 ? std::string("-") : std::to_string(record + 1);
}

// The two places a change names: its song's records, or for an entry its places in its table.
std::pair<int, int> Places(const ListChange& change)
{
    if (change.kind == ListChange::Kind::EntryRemoved || change.kind == ListChange::Kind::EntryAdded)
        return { change.oldEntry, change.newEntry };
    return { change.oldRecord, change.newRecord };
}

const char* KindName(ListChange::Kind kind)
{
    switch (kind) {
    case ListChange::Kind::Removed: return "removed";
    case ListChange::Kind::Added: return "added";
    case ListChange::Kind::Changed: return "changed";
    case ListChange::Kind::Moved: return "moved";
    case ListChange::Kind::EntryRemoved: return "removed-entry";
    case ListChange::Kind::EntryAdded: return "added-entry";
    }
    return "";
}

} // namespace

std::vector<ListChange> DiffCatalogues(const CSongCatalogue& open, const CSongCatalogue& other, WorkProgress* progress)
{
    const ListSide a(open), b(other);
    std::vector<int> partnerOfB;
    const std::vector<int> partnerOfA = PairSongs(a, b, partnerOfB);
    std::vector<ListChange> changes;

    for (std::size_t i = 0; i < a.Size(); ++i)
        if (partnerOfA[i] < 0)
            changes.push_back({ ListChange::Kind::Removed, static_cast<int>(i), -1, a.IdOf(i), {}, {}, {} });
    for (std::size_t j = 0; j < b.Size(); ++j)
        if (partnerOfB[j] < 0)
            changes.push_back({ ListChange::Kind::Added, -1, static_cast<int>(j), b.IdOf(j), {}, {}, {} });

    // One pass over the pairs gathers the record changes and each side table's, which then follow one
    // another.
    std::vector<ListChange> sideChanges[std::size(kSideTables)];
    for (std::size_t i = 0; i < a.Size(); ++i) {
        if (progress && !progress->Done(i))
            return {};
        const int j = partnerOfA[i];
        if (j < 0)
            continue;
        const int ai = static_cast<int>(i);
        const Song x = a.SongAt(i), y = b.SongAt(static_cast<std::size_t>(j));
        CompareHome(Home::Record, ai, j, x, y, changes);
        for (std::size_t t = 0; t < std::size(kSideTables); ++t)
            CompareHome(kSideTables[t], ai, j, x, y, sideChanges[t]);
    }
    for (std::vector<ListChange>& side : sideChanges)
        std::move(side.begin(), side.end(), std::back_inserter(changes));

    // The songs of both lists that keep their order: the longest run of partners, in the open list's
    // order, whose places in the other list rise. Every other song in both lists moved.
    const std::vector<bool> kept = LongestIncreasingSubsequence(partnerOfA);
    for (std::size_t i = 0; i < a.Size(); ++i)
        if (partnerOfA[i] >= 0 && !kept[i])
            changes.push_back({ ListChange::Kind::Moved, static_cast<int>(i), partnerOfA[i], a.IdOf(i), {}, {}, {} });
    for (Home table : kSideTables)
        CompareUnreadEntries(table, a, b, changes);
    return changes;
}

std::vector<ListChange> DiffRecords(const ChartHeader& open, const ChartHeader& other, int oldRecord, int newRecord)
{
    std::vector<ListChange> changes;
    CompareHome(Home::Record, oldRecord, newRecord, Song::Of(open), Song::Of(other), changes);
    return changes;
}

std::string ChangeLine(const ListChange& change)
{
    const auto [from, to] = Places(change);
    std::string line = std::string(KindName(change.kind)) + " " + Row(from) + " " + Row(to) + " " + std::to_string(change.songId);
    if (change.kind != ListChange::Kind::Removed && change.kind != ListChange::Kind::Added &&
        change.kind != ListChange::Kind::Moved)
        line += " " + QuotedText(change.column) + " " + QuotedText(change.oldText) + " " + QuotedText(change.newText);
    return line;
}

const std::vector<std::string>& ChangeTableHeader()
{
    static const std::vector<std::string> header = { "change", "row", "other_row", "id", "column", "old", "new" };
    return header;
}

std::vector<std::string> ChangeFields(const ListChange& change)
{
    auto row = [](int place) { return place < 0 ? std::string() : std::to_string(place + 1); };
    const auto [from, to] = Places(change);
    return { KindName(change.kind), row(from), row(to), std::to_string(change.songId), change.column, change.oldText,
             change.newText };
}
