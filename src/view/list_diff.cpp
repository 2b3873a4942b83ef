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
#include <utility>

namespace {

// The name under which changes of bytes that no column shows appear.
const char* const kOtherBytesColumn = "(other bytes)";

using columns::Home;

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
};

// The catalogue layout shows a song without a date as today; here it has no date: an empty text.
const columns::CellContext kShown { columns::Layout::Catalogue, 0, {} };

std::string ColumnText(int column, const Song& song)
{
    return columns::kTable[column].show(columns::SongView { song.record, song.marks, song.prices, song.date }, kShown);
}

class ListSide {
public:
    explicit ListSide(const CSongCatalogue& catalogue) : m_catalogue(catalogue), m_index(catalogue) {}

    std::size_t Size() const { return m_catalogue.Records().size(); }
    std::int32_t IdOf(std::size_t record) const { return m_catalogue.Records()[record].songId; }

    Song SongAt(std::size_t record) const
    {
        const auto& dates = m_catalogue.RegisterDates();
        Song song { m_catalogue.Records()[record], nullptr, nullptr, record < dates.size() ? &dates[record] : nullptr };
        for (const columns::Column& column : columns::kTable)
            if (column.rewriteOnFill)
                column.rewriteOnFill(song.record);
        song.marks = m_index.marks.Find(song.record.songId);
        song.prices = m_index.prices.Find(song.record.songId);
        return song;
    }

private:
    const CSongCatalogue& m_catalogue;
    const columns::SideIndex m_index;
};

// Pairs the songs of two lists: the k-th song with an id in one with the k-th song with that id in the
// other. Returns, for each record of a, its partner in b or -1 (and fills the same for b).
std::vector<int> PairSongs(const ListSide& a, const ListSide& b, std::vector<int>& partnerOfB)
{
    auto keys = [](const ListSide& side) {
        std::vector<std::pair<std::int32_t, int>> sorted(side.Size());
        for (std::size_t i = 0; i < side.Size(); ++i)
            sorted[i] = { side.IdOf(i), static_cast<int>(i) };
        std::sort(sorted.begin(), sorted.end());   // by id, then by place: the k-th of an id is k-th
        return sorted;
    };
    const auto keysA = keys(a), keysB = keys(b);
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

// Text fields compare by their text: the bytes after the NUL carry nothing. Every other byte of a record
// compares as it is.
bool SameRecord(const ChartHeader& a, const ChartHeader& b)
{
    static const std::vector<std::pair<std::size_t, std::size_t>> kByteRuns = [] {
        std::vector<std::pair<std::size_t, std::size_t>> runs;   // begin, end
        const auto& roles = columns::RecordByteRoles();
        for (std::size_t i = 0; i < roles.size(); ++i) {
            if (roles[i] == columns::ByteRole::Text)
                continue;
            if (!runs.empty() && runs.back().second == i)
                ++runs.back().second;
            else
                runs.emplace_back(i, i + 1);
        }
        return runs;
    }();
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    for (const auto& [begin, end] : kByteRuns)
        if (std::memcmp(x + begin, y + begin, end - begin) != 0)
            return false;
    for (const columns::Column* column : columns::StoredIn(Home::Record))
        if (column->stored.type == columns::FieldType::Text && column->stored.TextIn(&a) != column->stored.TextIn(&b))
            return false;
    return true;
}

// Whether two songs store the same values in the columns of a side table's home; a song without the
// entry has the values of an entry of zeros.
bool SameEntryValues(Home home, const Song& x, const Song& y)
{
    static const char kZeros[sizeof(ChartHeader)] {};
    const void* a = columns::SongView { x.record, x.marks, x.prices, x.date }.Holder(home);
    const void* b = columns::SongView { y.record, y.marks, y.prices, y.date }.Holder(home);
    const void* inA = a ? a : kZeros;
    const void* inB = b ? b : kZeros;
    for (const columns::Column* column : columns::StoredIn(home)) {
        const columns::Stored& field = column->stored;
        if (field.type == columns::FieldType::Text ? field.TextIn(inA) != field.TextIn(inB)
                                                   : std::memcmp(field.In(inA), field.In(inB), field.width) != 0)
            return false;
    }
    return true;
}

// The bytes outside the text fields that differ although no column shows it: the opaque ranges always,
// and when no column differs, any byte (a value whose shown text rounds it away). As "@OFFSET HEX" from
// the first to the last such byte.
bool OtherBytes(const ChartHeader& a, const ChartHeader& b, bool columnsDiffer, std::string& oldText, std::string& newText)
{
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    const auto& roles = columns::RecordByteRoles();
    std::size_t first = sizeof(ChartHeader), last = 0;
    for (std::size_t i = 0; i < sizeof(ChartHeader); ++i) {
        if (roles[i] == columns::ByteRole::Text)
            continue;
        if (x[i] != y[i] && (!columnsDiffer || roles[i] == columns::ByteRole::Unshown)) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first == sizeof(ChartHeader))
        return false;
    auto hex = [&](const unsigned char* bytes) {
        std::string text = "@" + std::to_string(first) + " ";
        char two[3];
        for (std::size_t i = first; i <= last; ++i) {
            std::snprintf(two, sizeof two, "%02x", bytes[i]);
            text += two;
        }
        return text;
    };
    oldText = hex(x);
    newText = hex(y);
    return true;
}

ListChange Changed(int a, int b, std::int32_t id, std::string column, std::string oldText, std::string newText)
{
    return ListChange { ListChange::Kind::Changed, a, b, id, std::move(column), std::move(oldText), std::move(newText) };
}

// The compared columns of one home whose texts differ between two songs.
void CompareColumns(Home home, int a, int b, const Song& x, const Song& y, std::vector<ListChange>& out)
{
    for (const columns::Column* column : columns::StoredIn(home)) {
        if (!Compared(*column))
            continue;
        std::string oldText = ColumnText(column->id, x), newText = ColumnText(column->id, y);
        if (oldText != newText)
            out.push_back(
                Changed(a, b, x.record.songId, ColumnName(column->id), codepage::ToUtf8(oldText), codepage::ToUtf8(newText)));
    }
}

std::string Row(int record)
{
    return record < 0 ? std::string("-") : std::to_string(record + 1);
}

const char* KindName(ListChange::Kind kind)
{
    switch (kind) {
    case ListChange::Kind::Removed: return "removed";
    case ListChange::Kind::Added: return "added";
    case ListChange::Kind::Changed: return "changed";
    case ListChange::Kind::Moved: return "moved";
    }
    return "";
}

} // namespace

std::vector<ListChange> DiffCatalogues(const CSongCatalogue& open, const CSongCatalogue& other)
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
    constexpr Home kSideTables[] = { Home::NewSong, Home::Price, Home::Date };
    std::vector<ListChange> sideChanges[std::size(kSideTables)];
    for (std::size_t i = 0; i < a.Size(); ++i) {
        const int j = partnerOfA[i];
        if (j < 0)
            continue;
        const int ai = static_cast<int>(i);
        const Song x = a.SongAt(i), y = b.SongAt(static_cast<std::size_t>(j));
        if (!SameRecord(x.record, y.record)) {
            const std::size_t before = changes.size();
            CompareColumns(Home::Record, ai, j, x, y, changes);
            std::string oldBytes, newBytes;
            if (OtherBytes(x.record, y.record, changes.size() != before, oldBytes, newBytes))
                changes.push_back(Changed(ai, j, x.record.songId, kOtherBytesColumn, oldBytes, newBytes));
        }
        for (std::size_t t = 0; t < std::size(kSideTables); ++t)
            if (!SameEntryValues(kSideTables[t], x, y))
                CompareColumns(kSideTables[t], ai, j, x, y, sideChanges[t]);
    }
    for (std::vector<ListChange>& side : sideChanges)
        std::move(side.begin(), side.end(), std::back_inserter(changes));

    // The songs of both lists that keep their order: the longest run of partners, in the open list's
    // order, whose places in the other list rise. Every other song in both lists moved.
    const std::vector<bool> kept = LongestIncreasingSubsequence(partnerOfA);
    for (std::size_t i = 0; i < a.Size(); ++i)
        if (partnerOfA[i] >= 0 && !kept[i])
            changes.push_back({ ListChange::Kind::Moved, static_cast<int>(i), partnerOfA[i], a.IdOf(i), {}, {}, {} });
    return changes;
}

std::string ChangeLine(const ListChange& change)
{
    std::string line = std::string(KindName(change.kind)) + " " + Row(change.oldRecord) + " " + Row(change.newRecord) + " " +
                       std::to_string(change.songId);
    if (change.kind == ListChange::Kind::Changed)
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
    auto row = [](int record) { return record < 0 ? std::string() : std::to_string(record + 1); };
    return { KindName(change.kind), row(change.oldRecord), row(change.newRecord), std::to_string(change.songId),
             change.column, change.oldText, change.newText };
}
