#include "view/catalogue_cells.h"

#include "catalogue/song_catalogue.h"
#include "framework/code_page.h"
#include "view/cell_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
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
    return column.kind == columns::Kind::Integer && column.stored.type != FieldType::Float32 && column.stored.type != FieldType::Text;
}

// A stored number, as a double (every stored type fits).
double NumberIn(const columns::Stored& field, const void* holder)
{
    const char* bytes = field.In(holder);
    switch (field.type) {
    case FieldType::Int32: { std::int32_t v; std::memcpy(&v, bytes, sizeof v); return v; }
    case FieldType::UInt16: { std::uint16_t v; std::memcpy(&v, bytes, sizeof v); return v; }
    case FieldType::UInt8: { std::uint8_t v; std::memcpy(&v, bytes, sizeof v); return v; }
    case FieldType::Float32: { float v; std::memcpy(&v, bytes, sizeof v); return v; }
    case FieldType::Text: break;
    }
    return 0;
}

// The places of a column's least and greatest finite values and of its first NaN and infinities.
struct Extremes {
    std::ptrdiff_t least = -1, greatest = -1, nan = -1, above = -1, below = -1;
    double low = 0, high = 0;

    void See(double value, std::ptrdiff_t at)
    {
        if (std::isnan(value)) {
            nan = nan < 0 ? at : nan;
        } else if (std::isinf(value)) {
            std::ptrdiff_t& first = value > 0 ? above : below;
            first = first < 0 ? at : first;
        } else {
            if (least < 0 || value < low)
                least = at, low = value;
            if (greatest < 0 || value > high)
                greatest = at, high = value;
        }
    }
    std::vector<std::ptrdiff_t> Places() const
    {
        std::vector<std::ptrdiff_t> places;
        for (std::ptrdiff_t at : { least, greatest, nan, above, below })
            if (at >= 0)
                places.push_back(at);
        return places;
    }
};

// The text of a whole number column for the record or entry that holds it (0 for a song without the
// entry), written into `digits`.
std::string_view WholeNumberText(const columns::Stored& field, const void* holder, char (&digits)[16])
{
    const auto value = static_cast<std::int64_t>(holder ? NumberIn(field, holder) : 0);
    return std::string_view(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
}

// Whether two short texts are the same: compared in place, sooner than a call for a few bytes.
bool SameShortText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace

void CatalogueCells::Show(columns::Layout layout, std::string today)
{
    m_layout = layout;
    m_today = std::move(today);
}

void CatalogueCells::Refresh() const
{
    const auto& marks = m_catalogue.NewSongs();
    const auto& prices = m_catalogue.Prices();
    if (m_index && m_indexedChanges == m_catalogue.LookupChanges() && marks.size() == m_marksIndexed &&
        prices.size() == m_pricesIndexed)
        return;   // as indexed: the last lookups hold
    m_lastMarks.valid = m_lastPrices.valid = false;
    if (!m_index || m_indexedChanges != m_catalogue.LookupChanges() || marks.size() < m_marksIndexed ||
        prices.size() < m_pricesIndexed) {
        m_index.emplace(m_catalogue);
        m_indexedChanges = m_catalogue.LookupChanges();
        m_marksIndexed = marks.size();
        m_pricesIndexed = prices.size();
        m_appendedMarks.clear();
        m_appendedPrices.clear();
        return;
    }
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
    if (!last.valid || last.songId != songId) {
        std::size_t at = SIZE_MAX;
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

columns::SongView CatalogueCells::SongOf(std::size_t record, Home needed) const
{
    const ChartHeader& stored = m_catalogue.Records()[record];
    const auto& dates = m_catalogue.RegisterDates();
    return { stored, needed == Home::NewSong ? Marks(stored.songId) : nullptr,
             needed == Home::Price ? Prices(stored.songId) : nullptr, record < dates.size() ? &dates[record] : nullptr };
}

std::string_view CatalogueCells::Text(std::int64_t item, int row, int column, std::string& scratch) const
{
    if (item < 0 || static_cast<std::uint64_t>(item) >= m_catalogue.Records().size() || column < 0 ||
        column >= layout::kColumnCount)
        return {};
    const Column& shown = columns::kTable[column];
    const auto record = static_cast<std::size_t>(item);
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

std::bitset<layout::kColumnCount> CatalogueCells::FieldsShown(std::int64_t item, int row, std::span<const std::string_view> fields) const
{
    std::bitset<layout::kColumnCount> shown;
    if (item < 0 || static_cast<std::uint64_t>(item) >= m_catalogue.Records().size() || fields.size() != layout::kColumnCount)
        return shown;
    const auto record = static_cast<std::size_t>(item);
    const ChartHeader& stored = m_catalogue.Records()[record];
    const auto& dates = m_catalogue.RegisterDates();
    const columns::SongView song { stored, Marks(stored.songId), Prices(stored.songId), record < dates.size() ? &dates[record] : nullptr };
    // How each column's text is made, found once: the loop below runs for every line of an import.
    enum class Made : std::uint8_t { FromOthers, RecordText, WholeNumber, DateText, Shown };
    static const auto made = [] {
        std::array<Made, layout::kColumnCount> how {};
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
            shown[c] = SameShortText(WholeNumberText(where, song.Holder(where.home), digits), field);
            break;
        }
        case Made::DateText:
            shown[c] = codepage::ReadsAs(song.date ? where.TextIn(song.date) : std::string_view(m_today), field);
            break;
        case Made::Shown:
            shown[c] = codepage::ReadsAs(column.show(song, { m_layout, row, m_today }), field);
            break;
        case Made::FromOthers:
            break;
        }
    }
    return shown;
}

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
        __builtin_prefetch(bytes + field.width - 1);
    } else if (field.home == Home::NewSong || field.home == Home::Price) {
        // Where the lookup of the song's entry starts (the record's id is read for it).
        Refresh();
        if (field.home == Home::NewSong)
            m_index->marks.Prefetch(record.songId);
        else
            m_index->prices.Prefetch(record.songId);
    }
}

unsigned CatalogueCells::State(int column) const
{
    return column >= 0 && column < layout::kColumnCount && columns::kTable[column].ReadOnly(m_layout) ? CGridCtrl::CellReadOnly : 0;
}

unsigned CatalogueCells::Format(int column) const
{
    return column >= 0 && column < layout::kColumnCount ? columns::kTable[column].format : 0;
}

void CatalogueCells::OfferWidest(const std::vector<int>& wanted, const std::function<void(std::size_t, std::string_view)>& offer) const
{
    const auto& records = m_catalogue.Records();
    const auto& dates = m_catalogue.RegisterDates();
    const std::size_t count = records.size();
    if (count == 0)
        return;
    const auto text = [&](const Column& column, std::size_t record, const columns::SongView& song) {
        return column.show(song, { m_layout, static_cast<int>(record) + 1, m_today });
    };

    // How each column is bounded; the columns that need the records are handled in one pass over them.
    enum class Bound { None, RecordText, RecordNumber, SmallNumber, EveryText };
    struct Plan {
        std::size_t which;
        const Column* column;
        Bound bound;
        Extremes extremes {};
        std::vector<std::int32_t> firstOfValue {};   // SmallNumber: the first record of each value
    };
    std::vector<Plan> plans;
    for (std::size_t which = 0; which < wanted.size(); ++which) {
        const int c = wanted[which];
        if (c < 0 || c >= layout::kColumnCount)
            continue;
        const Column& shown = columns::kTable[c];
        const columns::Stored& field = shown.stored;
        if (shown.kind == columns::Kind::RowNumber) {   // rows 1 to count, numbered by place
            offer(which, text(shown, count - 1, SongOf(count - 1, Home::Record)));
        } else if (field.home == Home::Date && field.type == FieldType::Text) {
            for (std::size_t i = 0; i < count && i < dates.size(); ++i)
                offer(which, field.TextIn(&dates[i]));
            if (dates.size() < count)
                offer(which, m_today);
        } else if (shown.SortsByValue() && (field.home == Home::NewSong || field.home == Home::Price)) {
            // Entries of any id: songs show their first entry's values, or those of a song without one.
            const bool marks = field.home == Home::NewSong;
            const std::size_t entries = marks ? m_catalogue.NewSongs().size() : m_catalogue.Prices().size();
            const auto entry = [&](std::size_t i) -> const void* {
                return marks ? static_cast<const void*>(&m_catalogue.NewSongs()[i]) : &m_catalogue.Prices()[i];
            };
            Extremes extremes;
            for (std::size_t i = 0; i < entries; ++i)
                extremes.See(NumberIn(field, entry(i)), static_cast<std::ptrdiff_t>(i));
            const ChartHeader& any = records.front();
            offer(which, text(shown, 0, { any, nullptr, nullptr, nullptr }));
            for (std::ptrdiff_t at : extremes.Places()) {
                const void* held = entry(static_cast<std::size_t>(at));
                offer(which, text(shown, 0, { any, marks ? static_cast<const NewSongEntry*>(held) : nullptr,
                                              marks ? nullptr : static_cast<const PriceEntry*>(held), nullptr }));
            }
        } else if (ShowsRecordText(shown)) {
            plans.push_back({ which, &shown, Bound::RecordText });
        } else if (shown.SortsByValue() && field.home == Home::Record) {
            plans.push_back({ which, &shown, Bound::RecordNumber });
        } else if (field.home == Home::Record && (field.type == FieldType::UInt16 || field.type == FieldType::UInt8)) {
            plans.push_back({ which, &shown, Bound::SmallNumber });
            plans.back().firstOfValue.assign(std::size_t(1) << (8 * field.width), -1);
        } else {
            plans.push_back({ which, &shown, Bound::EveryText });
        }
    }
    if (plans.empty())
        return;

    for (std::size_t i = 0; i < count; ++i) {
        const ChartHeader& record = records[i];
        for (Plan& plan : plans) {
            const columns::Stored& field = plan.column->stored;
            switch (plan.bound) {
            case Bound::RecordText:
                offer(plan.which, field.TextIn(&record));
                break;
            case Bound::RecordNumber:
                plan.extremes.See(NumberIn(field, &record), static_cast<std::ptrdiff_t>(i));
                break;
            case Bound::SmallNumber: {
                std::int32_t& first = plan.firstOfValue[static_cast<std::size_t>(NumberIn(field, &record))];
                first = first < 0 ? static_cast<std::int32_t>(i) : first;
                break;
            }
            case Bound::EveryText:
                offer(plan.which, text(*plan.column, i, SongOf(i, field.home)));
                break;
            case Bound::None:
                break;
            }
        }
    }
    for (const Plan& plan : plans) {
        std::vector<std::ptrdiff_t> places = plan.extremes.Places();
        for (std::int32_t first : plan.firstOfValue)
            if (first >= 0)
                places.push_back(first);
        for (std::ptrdiff_t at : places)
            offer(plan.which, text(*plan.column, static_cast<std::size_t>(at), SongOf(static_cast<std::size_t>(at), Home::Record)));
    }
}
