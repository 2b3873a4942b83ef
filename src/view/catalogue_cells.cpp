/*
 * Turns the catalogue's records into the text of grid cells, with columns::kTable saying where
 * each column's value is stored and how it is shown. Text, FieldsShown and Prefetch go from a
 * record to its song's entries through Marks, Prices or the index itself, and Refresh brings that
 * index up to date with the catalogue first. The lookups write remembered state even though the
 * methods are const, so they must not run on several threads at once. WidestSearches builds on the
 * same rules: it hands back searches for the caller to run, and keeps columns that need lookups
 * apart from those split by rows.
 */
#include "view/catalogue_cells.h"

#include "catalogue/song_catalogue.h"
#include "framework/code_page.h"
#include "view/cell_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

using columns::Column;
using columns::FieldType;
using columns::Home;

namespace {

// A text column whose text is its record field's bytes.
bool ShowsRecordText(const Column& column)
{
    return column.kind == columns::Kind::Text && column.stored.home == Home::Record && column.stored.type == FieldType::Text;
}

// A column of whole numbers stored as such: its text is written in place (WholeNumberText).
bool ShowsWholeNumber(const Column& column)
{
    // The column's home is not asked here, so entries' numbers count as well as the records' own.
    // An Integer column stored as Float32 is left out and gets its text from the column's show.
    return column.kind == columns::Kind::Integer && column.stored.type != FieldType::Float32 && column.stored.type != FieldType::Text;
}

// A stored number, as a double (every stored type fits).
double NumberIn(const columns::Stored& field, const void* holder)
{
    // The bytes are copied into a variable of the stored type instead of being read through a cast
    // pointer, so the field may lie at any alignment.
    const char* bytes = field.In(holder);
    switch (field.type) {
    case FieldType::Int32: { std::int32_t v; std::memcpy(&v, bytes, sizeof v); return v; }
    case FieldType::UInt16: { std::uint16_t v; std::memcpy(&v, bytes, sizeof v); return v; }
    case FieldType::UInt8: { std::uint8_t v; std::memcpy(&v, bytes, sizeof v); return v; }
    case FieldType::Float32: { float v; std::memcpy(&v, bytes, sizeof v); return v; }
    case FieldType::Text: break;
    }
    // A Text field has no number and counts as 0.
    return 0;
}

// The places of a column's least and greatest finite values and of its first NaN and infinities.
struct Extremes {
    // A place is the index of a record or entry, and -1 means none was seen. low and high mean
    // something only once least and greatest are no longer -1.
    std::ptrdiff_t least = -1, greatest = -1, nan = -1, above = -1, below = -1;
    double low = 0, high = 0;

    template <typename T>
    void See(T value, std::ptrdiff_t at)
    {
        // NaN and infinities are kept out of the comparisons below. A NaN taken as the first value
        // would stay there for good, since every comparison with it is false. Their places are
        // kept because their texts can be wider than those of finite values.
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(value)) {
                nan = nan < 0 ? at : nan;
                return;
            }
            if (std::isinf(value)) {
                std::ptrdiff_t& first = value > 0 ? above : below;
                first = first < 0 ? at : first;
                return;
            }
        }
        // The strict comparisons keep the first place of equal values. For 7, 3, 3, 9 at places 0
        // to 3, least ends at 1 and greatest at 3. The first finite value sets both.
        if (least < 0 || value < low)
            least = at, low = value;
        if (greatest < 0 || value > high)
            greatest = at, high = value;
    }
    // As if this had seen the other's values too (the first place of a value is the lowest).
    void Merge(const Extremes& other)
    {
        // The lower of two places, where a negative one means none: -1 and 5 give 5, 4 and 2 give
        // 2.
        const auto earlier = [](std::ptrdiff_t a, std::ptrdiff_t b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); };
        // Equal values are settled by the lower place, so the result does not depend on the order
        // in which parts are merged.
        if (other.least >= 0 && (least < 0 || other.low < low || (other.low == low && other.least < least)))
            least = other.least, low = other.low;
        if (other.greatest >= 0 && (greatest < 0 || other.high > high || (other.high == high && other.greatest < greatest)))
            greatest = other.greatest, high = other.high;
        nan = earlier(nan, other.nan);
        above = earlier(above, other.above);
        below = earlier(below, other.below);
    }
    // The same place can be listed twice: if a column holds one value throughout, its first record
    // is both least and greatest.
    std::vector<std::ptrdiff_t> Places() const
    {
        std::vector<std::ptrdiff_t> places;
        for (std::ptrdiff_t at : { least, greatest, nan, above, below })
            if (at >= 0)
                places.push_back(at);
        return places;
    }
};

// f(value, i) for the stored number of each record from `begin` to `end`, read as its own type.
template <typename F>
void ForEachValue(const columns::Stored& field, const std::vector<ChartHeader>& records, std::size_t begin, std::size_t end, F f)
{
    // The argument passed to this lambda only carries the stored type. The switch below therefore
    // runs once per call and not once per value, and the loop is compiled separately for each
    // type.
    const auto each = [&](auto type) {
        for (std::size_t i = begin; i < end; ++i) {
            decltype(type) value;
            std::memcpy(&value, field.In(&records[i]), sizeof value);
            f(value, i);
        }
    };
    switch (field.type) {
    case FieldType::Int32: each(std::int32_t {}); break;
    case FieldType::UInt16: each(std::uint16_t {}); break;
    case FieldType::UInt8: each(std::uint8_t {}); break;
    case FieldType::Float32: each(float {}); break;
    case FieldType::Text: break;
    }
}

// The text of a whole number column for the record or entry that holds it (0 for a song without the
// entry), written into `digits`.
std::string_view WholeNumberText(const columns::Stored& field, const void* holder, char (&digits)[16])
{
    // The widest stored whole number, -2147483648, takes 11 characters, so 16 are enough. No
    // terminating zero is written, and the view returned points into digits, which must outlive
    // it.
    const auto value = static_cast<std::int64_t>(holder ? NumberIn(field, holder) : 0);
    return std::string_view(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
}

} // namespace

// Both values are read again whenever a text is made, so nothing else has to be renewed here. The
// text in today is also what the date column shows for a record without a register date.
void CatalogueCells::Show(columns::Layout layout, std::string today)
{
    m_layout = layout;
    m_today = std::move(today);
}

// Brings the index in line with the catalogue in one of three ways: nothing to do, a full rebuild,
// or, when the side tables have only grown, noting just the new entries in the appended maps.
// Every lookup calls this first, so the unchanged case returns early.
void CatalogueCells::Refresh() const
{
    const auto& marks = m_catalogue.NewSongs();
    const auto& prices = m_catalogue.Prices();
    if (m_index && m_indexedChanges == m_catalogue.LookupChanges() && marks.size() == m_marksIndexed &&
        prices.size() == m_pricesIndexed)
        return;   // as indexed: the last lookups hold
    // A song remembered as having no entry may have one among those just added, so both remembered
    // lookups are dropped on a rebuild and on an append alike.
    m_lastMarks.valid = m_lastPrices.valid = false;
    // A table smaller than what was indexed would leave indexed places past its end, so shrinking
    // forces a rebuild even when the change count is the same.
    if (!m_index || m_indexedChanges != m_catalogue.LookupChanges() || marks.size() < m_marksIndexed ||
        prices.size() < m_pricesIndexed) {
        m_index.emplace(m_catalogue);
        m_indexedChanges = m_catalogue.LookupChanges();
        m_marksIndexed = marks.size();
        m_pricesIndexed = prices.size();
        // The new index covers both tables as they stand, so the appended maps start again from
        // nothing.
        m_appendedMarks.clear();
        m_appendedPrices.clear();
        return;
    }
    // try_emplace keeps the first entry of an id. With 100 entries indexed and two new ones for
    // song 7 at 100 and 101, the map holds 100 for song 7.
    for (; m_marksIndexed < marks.size(); ++m_marksIndexed)
        m_appendedMarks.try_emplace(marks[m_marksIndexed].songId, m_marksIndexed);
    for (; m_pricesIndexed < prices.size(); ++m_pricesIndexed)
        m_appendedPrices.try_emplace(prices[m_pricesIndexed].songId, m_pricesIndexed);
}

namespace {

// The entry of an id as the index and the entries appended since give it, remembered for the next call.
template <typename Entry, typename Index, typename Appended, typename Last>
const Entry* FindEntry(std::int32_t songId, const std::vector<Entry>& table, const Index& index, const Appended& appended, Last& last)
{
    // Cells of one row tend to ask for the same song in turn, and these are answered without a
    // search. What is remembered is a place and not a pointer, because a growing table may move
    // its entries.
    if (!last.valid || last.songId != songId) {
        // SIZE_MAX stands for no entry. It is remembered like any other answer, so a song without
        // an entry is not searched for again on the next call.
        std::size_t at = SIZE_MAX;
        // The index is asked first because its entries come before the appended ones in the table,
        // and the first entry of a song is the one that counts.
        if (const std::ptrdiff_t indexed = index.IndexOf(songId); indexed >= 0) {
            at = static_cast<std::size_t>(indexed);
        } else if (const auto found = appended.find(songId); found != appended.end()) {
            at = found->second;
        }
        last = { true, songId, at };
    }
    return last.entry == SIZE_MAX ? nullptr : &table[last.entry];
}

} // namespace

// The pointer leads into the catalogue's own table, so it holds only until that table changes.
// Null means the song has no entry.
const NewSongEntry* CatalogueCells::Marks(std::int32_t songId) const
{
    Refresh();
    return FindEntry(songId, m_catalogue.NewSongs(), m_index->marks, m_appendedMarks, m_lastMarks);
}

const PriceEntry* CatalogueCells::Prices(std::int32_t songId) const
{
    Refresh();
    return FindEntry(songId, m_catalogue.Prices(), m_index->prices, m_appendedPrices, m_lastPrices);
}

// Looks up only the side table that needed names and leaves the other pointer null even if the
// song has an entry there. A column shown through this view must therefore take nothing from a
// side table other than its home. The record must be in range, and the date is null for records
// past the end of the register dates.
columns::SongView CatalogueCells::SongOf(std::size_t record, Home needed) const
{
    const ChartHeader& stored = m_catalogue.Records()[record];
    const auto& dates = m_catalogue.RegisterDates();
    return { stored, needed == Home::NewSong ? Marks(stored.songId) : nullptr,
             needed == Home::Price ? Prices(stored.songId) : nullptr, record < dates.size() ? &dates[record] : nullptr };
}

// The view returned points either into the record or into scratch, so it holds only while the
// records stay as they are and scratch is not written again. An item or column out of range gives
// an empty text.
std::string_view CatalogueCells::Text(std::int64_t item, int row, int column, std::string& scratch) const
{
    if (item < 0 || static_cast<std::uint64_t>(item) >= m_catalogue.Records().size() || column < 0 ||
        column >= layout::kColumnCount)
        return {};
    const Column& shown = columns::kTable[column];
    const auto record = static_cast<std::size_t>(item);
    // Record text is handed out in place, without a copy and without touching scratch or the
    // lookups.
    if (ShowsRecordText(shown))
        return shown.stored.TextIn(&m_catalogue.Records()[record]);
    const columns::SongView song = SongOf(record, shown.stored.home);
    if (ShowsWholeNumber(shown)) {
        // The stored whole number, or 0 for a song without the entry: written in place, as often as cells are read.
        char digits[16];
        scratch.assign(WholeNumberText(shown.stored, song.Holder(shown.stored.home), digits));
        return scratch;
    }
    scratch = shown.show(song, { m_layout, row, m_today });
    return scratch;
}

// Tells for each column whether the given field matches what the record shows there. A bit that is
// 0 means the field differs or the column was not compared. If the number of fields is not the
// number of columns, or the item is out of range, every bit is 0.
std::bitset<layout::kColumnCount> CatalogueCells::FieldsShown(std::int64_t item, int row, std::span<const std::string_view> fields) const
{
    std::bitset<layout::kColumnCount> shown;
    if (item < 0 || static_cast<std::uint64_t>(item) >= m_catalogue.Records().size() || fields.size() != layout::kColumnCount)
        return shown;
    const auto record = static_cast<std::size_t>(item);
    const ChartHeader& stored = m_catalogue.Records()[record];
    const auto& dates = m_catalogue.RegisterDates();
    // One view serves all columns here, so both side tables are looked up, unlike in SongOf.
    const columns::SongView song { stored, Marks(stored.songId), Prices(stored.songId), record < dates.size() ? &dates[record] : nullptr };
    // How each column's text is made, found once: the loop below runs for every line of an import.
    enum class Made : std::uint8_t { FromOthers, RecordText, WholeNumber, DateText, Shown };
    static const auto made = [] {
        std::array<Made, layout::kColumnCount> how {};
        // The array is filled by column id but read below by place in kTable, so each column's id
        // must equal its place there. The order of the tests matters: a whole number column is
        // taken as such before its home is looked at, and only what is left with a Derived home
        // becomes FromOthers.
        for (const Column& column : columns::kTable)
            how[static_cast<std::size_t>(column.id)] = ShowsRecordText(column)                      ? Made::RecordText
                                                      : ShowsWholeNumber(column)                    ? Made::WholeNumber
                                                      : column.stored.home == Home::Date &&
                                                              column.stored.type == FieldType::Text ? Made::DateText
                                                      : column.stored.home != Home::Derived         ? Made::Shown
                                                                                                    : Made::FromOthers;
        return how;
    }();
    for (std::size_t c = 0; c < layout::kColumnCount; ++c) {
        const std::string_view field = fields[c];
        const Column& column = columns::kTable[c];
        const columns::Stored& where = column.stored;
        switch (made[c]) {
        case Made::RecordText:
            shown[c] = codepage::ReadsAs(where.TextIn(&stored), field);
            break;
        case Made::WholeNumber: {
            char digits[16];
            // A song without the entry has no holder and compares as 0, the same text that Text
            // gives for it.
            shown[c] = celltext::SameText(WholeNumberText(where, song.Holder(where.home), digits), field);
            break;
        }
        case Made::DateText:
            // A record without a register date is compared with today's text.
            shown[c] = codepage::ReadsAs(song.date ? where.TextIn(song.date) : std::string_view(m_today), field);
            break;
        case Made::Shown:
            shown[c] = codepage::ReadsAs(column.show(song, { m_layout, row, m_today }), field);
            break;
        // The bit stays 0 whatever the field holds, so a difference in such a column is never
        // reported as a match.
        case Made::FromOthers:
            break;
        }
    }
    return shown;
}

// Only a hint for speed: it returns nothing, and a column whose home is neither the record nor a
// side table is passed over.
void CatalogueCells::Prefetch(std::int64_t item, int column) const
{
    if (item < 0 || static_cast<std::uint64_t>(item) >= m_catalogue.Records().size() || column < 0 || column >= layout::kColumnCount)
        return;
    const ChartHeader& record = m_catalogue.Records()[static_cast<std::size_t>(item)];
    const columns::Stored& field = columns::kTable[column].stored;
    if (field.home == Home::Record) {
        // The record's field: rows in another order than the records' (after a sort) read them far apart.
        // A text field may reach into the next cache line: its last byte is asked for too.
        const char* bytes = field.In(&record);
        __builtin_prefetch(bytes);
        // For example, a field of 40 bytes that starts at byte 50 of a 64 byte line ends at byte
        // 89, in the line after.
        __builtin_prefetch(bytes + field.width - 1);
    } else if (field.home == Home::NewSong || field.home == Home::Price) {
        // Where the lookup of the song's entry starts (the record's id is read for it).
        Refresh();
        // The index may not exist before the first lookup, which is why Refresh has to come before
        // this use of it. Appended entries are not fetched ahead.
        if (field.home == Home::NewSong)
            m_index->marks.Prefetch(record.songId);
        else
            m_index->prices.Prefetch(record.songId);
    }
}

// Describes a record text column as equal fields at a fixed distance: the field of record 3 starts
// 3 times sizeof(ChartHeader) bytes after the first. Other columns give nullopt, which is
// different from a count of 0. The pointer holds only while the records are not moved.
std::optional<CellSource::Fields> CatalogueCells::TextFields(int column) const
{
    if (column < 0 || column >= layout::kColumnCount || !ShowsRecordText(columns::kTable[column]))
        return std::nullopt;
    const auto& records = m_catalogue.Records();
    const columns::Stored& field = columns::kTable[column].stored;
    // An empty vector may have no storage, so no field address is worked out from its data
    // pointer.
    if (records.empty())
        return Fields { nullptr, sizeof(ChartHeader), field.width, 0 };
    return Fields { field.In(records.data()), sizeof(ChartHeader), field.width, static_cast<std::int64_t>(records.size()) };
}

unsigned CatalogueCells::State(int column) const
{
    // Whether a column is read only depends on the layout last given to Show. A column out of
    // range has no flags.
    return column >= 0 && column < layout::kColumnCount && columns::kTable[column].ReadOnly(m_layout) ? CGridCtrl::CellReadOnly : 0;
}

unsigned CatalogueCells::Format(int column) const
{
    return column >= 0 && column < layout::kColumnCount ? columns::kTable[column].format : 0;
}

// Returns searches that offer candidate texts, each with its index in wanted and not its column
// number: for wanted { 5, 2 }, texts of column 2 come with 1. The searches use this object and the
// catalogue when they run, so both must live on, unchanged and without a call to Show, until the
// last one ends. Each search must run exactly once, or the number columns split by rows are not
// offered correctly.
std::vector<CellSource::WidestSearch> CatalogueCells::WidestSearches(const std::vector<int>& wanted) const
{
    const std::size_t count = m_catalogue.Records().size();
    if (count == 0)
        return {};
    // Rows are taken in record order, so record 0 is shown as row 1. The text may be a temporary
    // that lasts only for the call to offer.
    const auto text = [this](const Column& column, std::size_t record, const columns::SongView& song) {
        return column.show(song, { m_layout, static_cast<int>(record) + 1, m_today });
    };

    // How each column is bounded. The search goes over the records in parts of a few rows each, all
    // columns in one pass; the number columns' least and greatest values of the parts are brought together
    // by the part that finishes last, which offers their texts. The parts read the records and side tables
    // alone: a column shown from songs looked up in the side tables (the lookups remember the song found
    // last) is searched in a part of its own.
    enum class Bound { RecordText, DateText, EveryText, RecordNumber, SmallNumber };
    struct Plan {
        std::size_t which;
        const Column* column;
        // RecordText, DateText and EveryText are offered row by row during the pass. RecordNumber
        // and SmallNumber offer nothing until the bounds of all parts are merged.
        Bound bound;
    };
    struct Bounds {   // of the number columns, over the rows searched so far
        std::vector<Extremes> extremes;
        std::vector<std::map<std::size_t, std::ptrdiff_t>> firstOfValue;   // SmallNumber: the first record of each value
    };
    // Shared by the parts split by rows. The mutex guards bounds and partsLeft while parts are
    // still merging.
    struct Together {
        std::mutex mutex;
        Bounds bounds;
        std::size_t partsLeft = 0;
    };
    // Searches the records from begin up to but not including end. It writes only to its own
    // variables, so several passes can run at once as long as no plan needs a side table. The
    // bounds it returns have one slot per plan, in the plans' order.
    const auto pass = [this, text](const std::vector<Plan>& plans, std::size_t begin, std::size_t end, const WidestOffer& offer) {
        const auto& records = m_catalogue.Records();
        const auto& dates = m_catalogue.RegisterDates();
        Bounds found { std::vector<Extremes>(plans.size()), std::vector<std::map<std::size_t, std::ptrdiff_t>>(plans.size()) };
        std::vector<std::vector<bool>> seen(plans.size());   // SmallNumber: the values met
        // One flag for each value the field can hold: a width of 1 byte gives 256 and a width of 2
        // gives 65536.
        for (std::size_t p = 0; p < plans.size(); ++p)
            if (plans[p].bound == Bound::SmallNumber)
                seen[p].assign(std::size_t(1) << (8 * plans[p].column->stored.width), false);
        constexpr std::size_t kBlock = 512;   // records that stay in the caches while each plan reads them
        for (std::size_t from = begin; from < end; from += kBlock) {
            const std::size_t to = std::min(from + kBlock, end);
            for (std::size_t p = 0; p < plans.size(); ++p) {
                const Plan& plan = plans[p];
                const columns::Stored& field = plan.column->stored;
                switch (plan.bound) {
                case Bound::RecordText:
                    for (std::size_t i = from; i < to; ++i)
                        offer(plan.which, field.TextIn(&records[i]));
                    break;
                case Bound::DateText:
                    // Rows past the last register date show today's text, which a search among the
                    // few offers once for all of them.
                    for (std::size_t i = from; i < to && i < dates.size(); ++i)
                        offer(plan.which, field.TextIn(&dates[i]));
                    break;
                case Bound::EveryText:
                    for (std::size_t i = from; i < to; ++i)
                        offer(plan.which, text(*plan.column, i, SongOf(i, field.home)));
                    break;
                case Bound::RecordNumber:
                    ForEachValue(field, records, from, to, [&](auto value, std::size_t i) { found.extremes[p].See(value, static_cast<std::ptrdiff_t>(i)); });
                    break;
                case Bound::SmallNumber:
                    ForEachValue(field, records, from, to, [&](auto value, std::size_t i) {
                        // The flag spares a map lookup for every repeated value. One record per
                        // value is enough only because the text of such a column depends on the
                        // stored value alone, which has to stay true for any column planned this
                        // way.
                        if (!seen[p][static_cast<std::size_t>(value)]) {
                            seen[p][static_cast<std::size_t>(value)] = true;
                            found.firstOfValue[p].emplace(static_cast<std::size_t>(value), static_cast<std::ptrdiff_t>(i));
                        }
                    });
                    break;
                }
            }
        }
        return found;
    };
    // Makes texts only for the records that the bounds point to. The least value matters as well
    // as the greatest, since -1000 can be wider than 999. Home::Record keeps the side table
    // lookups out of it, so it can run in whichever part finishes last.
    const auto offerBounds = [this, text](const std::vector<Plan>& plans, const Bounds& bounds, const WidestOffer& offer) {
        for (std::size_t p = 0; p < plans.size(); ++p) {
            std::vector<std::ptrdiff_t> places = bounds.extremes[p].Places();
            for (const auto& [value, first] : bounds.firstOfValue[p])
                places.push_back(first);
            for (std::ptrdiff_t at : places)
                offer(plans[p].which, text(*plans[p].column, static_cast<std::size_t>(at), SongOf(static_cast<std::size_t>(at), Home::Record)));
        }
    };

    std::vector<WidestSearch> few;   // columns of a few texts, in the first part
    std::vector<Plan> plans;         // the columns searched by rows
    std::vector<Plan> lookedUp;      // the columns of songs looked up in the side tables
    // The order of the tests decides the plan, as a column can meet more than one. Columns out of
    // range are skipped and get no offers.
    for (std::size_t which = 0; which < wanted.size(); ++which) {
        const int c = wanted[which];
        if (c < 0 || c >= layout::kColumnCount)
            continue;
        const Column& shown = columns::kTable[c];
        const columns::Stored& field = shown.stored;
        if (shown.kind == columns::Kind::RowNumber) {   // rows 1 to count, numbered by place
            // The last row has the greatest number: with 1200 records, record 1199 is shown as row
            // 1200.
            few.push_back([=, this](const WidestOffer& offer) { offer(which, text(shown, count - 1, SongOf(count - 1, Home::Record))); });
        } else if (field.home == Home::Date && field.type == FieldType::Text) {
            plans.push_back({ which, &shown, Bound::DateText });
            if (m_catalogue.RegisterDates().size() < count)
                few.push_back([=, this](const WidestOffer& offer) { offer(which, m_today); });
        } else if (shown.SortsByValue() && (field.home == Home::NewSong || field.home == Home::Price)) {
            // Entries of any id: songs show their first entry's values, or those of a song without one.
            few.push_back([=, this](const WidestOffer& offer) {
                // Goes over the table's entries and not over the songs, so it needs no lookup.
                // Entries that no song shows are counted too, which can make the column wider than
                // needed but not too narrow.
                const bool marks = field.home == Home::NewSong;
                const std::size_t entries = marks ? m_catalogue.NewSongs().size() : m_catalogue.Prices().size();
                const auto entry = [&](std::size_t i) -> const void* {
                    return marks ? static_cast<const void*>(&m_catalogue.NewSongs()[i]) : &m_catalogue.Prices()[i];
                };
                Extremes extremes;
                for (std::size_t i = 0; i < entries; ++i)
                    extremes.See(NumberIn(field, entry(i)), static_cast<std::ptrdiff_t>(i));
                // Some record is needed to fill the view; the column's value comes from the entry.
                const ChartHeader& any = m_catalogue.Records().front();
                offer(which, text(shown, 0, { any, nullptr, nullptr, nullptr }));
                for (std::ptrdiff_t at : extremes.Places()) {
                    const void* held = entry(static_cast<std::size_t>(at));
                    offer(which, text(shown, 0, { any, marks ? static_cast<const NewSongEntry*>(held) : nullptr,
                                                  marks ? nullptr : static_cast<const PriceEntry*>(held), nullptr }));
                }
            });
        } else if (ShowsRecordText(shown)) {
            plans.push_back({ which, &shown, Bound::RecordText });
        } else if (shown.SortsByValue() && field.home == Home::Record) {
            plans.push_back({ which, &shown, Bound::RecordNumber });
        } else if (field.home == Home::Record && (field.type == FieldType::UInt16 || field.type == FieldType::UInt8)) {
            plans.push_back({ which, &shown, Bound::SmallNumber });
        } else if (field.home == Home::NewSong || field.home == Home::Price) {
            lookedUp.push_back({ which, &shown, Bound::EveryText });
        } else {
            // Columns with a side table as their home were taken by the branch above, so SongOf
            // makes no lookup for these and they can be searched by rows at the same time.
            plans.push_back({ which, &shown, Bound::EveryText });
        }
    }

    std::vector<WidestSearch> parts;
    if (!few.empty())
        parts.push_back([few = std::move(few)](const WidestOffer& offer) {
            for (const WidestSearch& search : few)
                search(offer);
        });
    // This single part covers all records, which keeps the remembered lookups to one thread among
    // the searches. The returned bounds are dropped because EveryText plans leave them empty.
    if (!lookedUp.empty())
        parts.push_back([lookedUp = std::move(lookedUp), pass, count](const WidestOffer& offer) { pass(lookedUp, 0, count, offer); });
    if (!plans.empty()) {
        // The searches run after this function has returned, so they share ownership of the bounds
        // and the plans.
        auto together = std::make_shared<Together>();
        together->bounds = { std::vector<Extremes>(plans.size()), std::vector<std::map<std::size_t, std::ptrdiff_t>>(plans.size()) };
        // Rounded up to match the number of turns of the loop below: 10 records in parts of 4 give
        // (10 + 3) / 4 = 3, for 0 to 4, 4 to 8 and 8 to 10. With any other count the bounds would
        // be offered too early or not at all.
        together->partsLeft = (count + kRowsAPart - 1) / kRowsAPart;
        auto shared = std::make_shared<const std::vector<Plan>>(std::move(plans));
        for (std::size_t begin = 0; begin < count; begin += kRowsAPart)
            parts.push_back([=, end = std::min(begin + kRowsAPart, count)](const WidestOffer& offer) {
                // The pass runs before the lock is taken, so parts wait for each other only while
                // merging.
                const Bounds found = pass(*shared, begin, end, offer);
                {
                    std::lock_guard lock(together->mutex);
                    Bounds& all = together->bounds;
                    for (std::size_t p = 0; p < shared->size(); ++p) {
                        all.extremes[p].Merge(found.extremes[p]);
                        // Parts may finish in any order, so a value already present keeps the
                        // lower of the two records.
                        for (const auto& [value, first] : found.firstOfValue[p])
                            if (auto [at, added] = all.firstOfValue[p].emplace(value, first); !added)
                                at->second = std::min(at->second, first);
                    }
                    // Counted down under the same lock as the merge, so exactly one part reaches
                    // 0, and by then every part's bounds are in.
                    if (--together->partsLeft != 0)
                        return;
                }
                // The lock is no longer needed here, as no other part will write the bounds, and
                // making the texts does not hold anyone up.
                offerBounds(*shared, together->bounds, offer);
            });
    }
    return parts;
}
