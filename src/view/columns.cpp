#include "view/columns.h"

#include "catalogue/song_catalogue.h"
#include "framework/code_page.h"
#include "framework/messages.h"
#include "grid/grid_ctrl.h"
#include "view/cell_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>
#include <type_traits>

namespace columns {

SideIndex::SideIndex(const CSongCatalogue& catalogue) : marks(catalogue.NewSongs()), prices(catalogue.Prices()) {}

SongEdit::SongEdit(CSongCatalogue& catalogue, const SideIndex& index, std::size_t record)
    : m_catalogue(catalogue), m_index(index), m_recordIndex(record), m_record(catalogue.Records()[record])
{
}

template <typename Entry, typename Locate>
Entry* SongEdit::Fetch(std::ptrdiff_t& at, Entry& copy, const std::vector<Entry>& table, Locate locate, bool make)
{
    if (at == kNotLookedUp) {
        at = locate();
        if (at >= 0) {
            copy = table[static_cast<std::size_t>(at)];
        } else if (make) {
            at = kMade;
            copy = Entry {};
            copy.songId = m_record.songId;
        }
    }
    return at == kNone ? nullptr : &copy;
}

void SongEdit::MakeEntryIfMissing(Home home)
{
    if (home == Home::NewSong)
        m_makeMarks = true;
    else if (home == Home::Price)
        m_makePrices = true;
}

NewSongEntry* SongEdit::Marks()
{
    return Fetch(m_marksAt, m_marks, m_catalogue.NewSongs(), [&] { return m_index.marks.IndexOf(m_record.songId); },
                 m_makeMarks);
}

PriceEntry* SongEdit::Prices()
{
    return Fetch(m_pricesAt, m_prices, m_catalogue.Prices(), [&] { return m_index.prices.IndexOf(m_record.songId); },
                 m_makePrices);
}

RegisterDateEntry* SongEdit::Date()
{
    const auto& dates = m_catalogue.RegisterDates();
    return Fetch(
        m_dateAt, m_date, dates,
        [&] { return m_recordIndex < dates.size() ? static_cast<std::ptrdiff_t>(m_recordIndex) : kNone; }, false);
}

void SongEdit::Commit()
{
    m_catalogue.SetRecord(m_recordIndex, m_record);
    if (m_marksAt >= 0)
        m_catalogue.SetNewSong(static_cast<std::size_t>(m_marksAt), m_marks);
    else if (m_marksAt == kMade)
        m_catalogue.AddNewSong(m_marks);
    if (m_pricesAt >= 0)
        m_catalogue.SetPrice(static_cast<std::size_t>(m_pricesAt), m_prices);
    else if (m_pricesAt == kMade)
        m_catalogue.AddPrice(m_prices);
    if (m_dateAt >= 0)
        m_catalogue.SetRegisterDate(static_cast<std::size_t>(m_dateAt), m_date);
}

NewSong MakeNewSong(int songId)
{
    NewSong song { ChartHeader {}, MakeChartFileName(songId), "kiro" + celltext::Int(songId) + ".qmd" };
    song.record.songId = songId;
    StoreFieldText(song.record.title, song.chartName);
    StoreFieldText(song.record.qmdFileName, song.qmdName);
    return song;
}

namespace {

using Apply = Applied;
using celltext::Int;

// The artist aliases as the rewrite uses them, made once: a list has a million artists.
struct AliasTable {
    static_assert(layout::kArtistAliasCount <= 8);
    std::array<std::uint8_t, 256> rowsStarting {};   // by a fragment's first byte: a bit for each row it starts
    std::array<std::string_view, layout::kArtistAliasCount> fragments {};
    std::array<std::u32string, layout::kArtistAliasCount> wideFragments {};
    std::array<std::string_view, layout::kArtistAliasCount> canonicalsWithNul {};
    // By row: the later rows whose fragment is in the row's canonical name (a bit each).
    std::array<std::uint8_t, layout::kArtistAliasCount> laterInCanonical {};

    static const AliasTable& Get()
    {
        static const AliasTable table = [] {
            AliasTable made;
            for (std::size_t row = 0; row < layout::kArtistAliasCount; ++row) {
                const layout::ArtistAlias& alias = layout::kArtistAliases[row];
                made.fragments[row] = alias.fragment;
                made.wideFragments[row] = codepage::ToUtf32(alias.fragment);   // ASCII: the same in every code page
                made.canonicalsWithNul[row] = std::string_view(alias.canonical, std::strlen(alias.canonical) + 1);
                made.rowsStarting[static_cast<unsigned char>(alias.fragment[0])] |= static_cast<std::uint8_t>(1u << row);
            }
            for (std::size_t row = 0; row < layout::kArtistAliasCount; ++row) {
                const std::string_view canonical = layout::kArtistAliases[row].canonical;
                for (std::size_t later = row + 1; later < layout::kArtistAliasCount; ++later)
                    if (canonical.find(made.fragments[later]) != std::string_view::npos)
                        made.laterInCanonical[row] |= static_cast<std::uint8_t>(1u << later);
                if (!codepage::IsAscii(canonical))   // its bytes are not its characters: always searched
                    made.laterInCanonical[row] = 0xFF;
            }
            return made;
        }();
        return table;
    }

    // The first row whose fragment's bytes are in the artist's bytes (kArtistAliasCount: none), in one pass
    // over them: the rows before it cannot match, and most artists match none.
    std::size_t FirstInBytes(std::string_view artist) const
    {
        std::size_t first = layout::kArtistAliasCount;
        for (std::size_t at = 0; at < artist.size(); ++at) {
            for (unsigned rows = rowsStarting[static_cast<unsigned char>(artist[at])]; rows != 0; rows &= rows - 1) {
                const auto row = static_cast<std::size_t>(__builtin_ctz(rows));
                const std::string_view fragment = fragments[row];
                if (row >= first || artist.size() - at < fragment.size())
                    continue;
                std::size_t same = 1;   // (a loop: most compares end at the second byte, sooner than a call)
                while (same < fragment.size() && artist[at + same] == fragment[same])
                    ++same;
                if (same == fragment.size())
                    first = row;
            }
        }
        return first;
    }
};

using ArtistField = decltype(ChartHeader::artist);

// Rewrites an artist field to its canonical name. Each alias row is searched, by character, in what the
// earlier rows left in the field; the canonical name and its NUL replace the start of the field and the
// bytes after stay. Returns whether any byte changed (a canonical name is its own alias).
bool CanonicalArtistField(ArtistField& field)
{
    const AliasTable& aliases = AliasTable::Get();
    std::string_view artist = FieldText(field);   // known again after each rewrite
    const std::size_t first = aliases.FirstInBytes(artist);
    if (first == layout::kArtistAliasCount)
        return false;
    // The name of the first row is there already and holds no later row's fragment: nothing changes.
    const std::string_view firstCanonical = aliases.canonicalsWithNul[first];
    if (aliases.laterInCanonical[first] == 0 && std::memcmp(field, firstCanonical.data(), firstCanonical.size()) == 0)
        return false;
    bool changed = false;
    std::u32string wide;   // the decoded artist, kept until a match rewrites the field
    bool decoded = false;
    bool ascii = codepage::IsAscii(artist);
    for (std::size_t row = first; row < layout::kArtistAliasCount; ++row) {
        // The fragment's characters are single bytes: the decoded artist holds it only where its bytes
        // hold the fragment's, so most artists are passed without decoding.
        if (artist.find(aliases.fragments[row]) == std::string_view::npos)
            continue;
        // In an ASCII artist the bytes are the characters; in another, a trail byte may look like one.
        bool contains = ascii;
        if (!ascii) {
            if (!decoded) {
                codepage::ToUtf32(artist, wide);
                decoded = true;
            }
            contains = wide.find(aliases.wideFragments[row]) != std::u32string::npos;
        }
        const std::string_view canonical = aliases.canonicalsWithNul[row];
        if (!contains || std::memcmp(field, canonical.data(), canonical.size()) == 0)
            continue;   // no match, or the name is canonical already
        decoded = false;
        std::memcpy(field, canonical.data(), canonical.size());
        artist = FieldText(field);
        ascii = codepage::IsAscii(artist);
        changed = true;
    }
    return changed;
}

bool CanonicalArtist(ChartHeader& record)
{
    return CanonicalArtistField(record.artist);
}

// The C++ type of a stored number, and the field type of a struct member (an array's element type).
template <FieldType T>
struct NumberOf;
template <>
struct NumberOf<FieldType::Int32> {
    using type = std::int32_t;
};
template <>
struct NumberOf<FieldType::UInt16> {
    using type = std::uint16_t;
};
template <>
struct NumberOf<FieldType::UInt8> {
    using type = std::uint8_t;
};
template <>
struct NumberOf<FieldType::Float32> {
    using type = float;
};

template <typename Member>
constexpr FieldType TypeOf()
{
    using Value = std::remove_all_extents_t<Member>;
    if constexpr (std::is_same_v<Value, char>)
        return FieldType::Text;
    else if constexpr (std::is_same_v<Value, std::int32_t>)
        return FieldType::Int32;
    else if constexpr (std::is_same_v<Value, std::uint16_t>)
        return FieldType::UInt16;
    else if constexpr (std::is_same_v<Value, std::uint8_t>)
        return FieldType::UInt8;
    else if constexpr (std::is_same_v<Value, float>)
        return FieldType::Float32;
    else
        static_assert(sizeof(Value) == 0, "a field type the columns do not know");
}

constexpr std::size_t WidthOf(FieldType type)
{
    switch (type) {
    case FieldType::Int32:
    case FieldType::Float32: return 4;
    case FieldType::UInt16: return 2;
    case FieldType::UInt8:
    case FieldType::Text: break;
    }
    return 1;
}

// One value of an array member (the levels, the note counts).
constexpr Stored Element(Stored array, std::size_t index)
{
    const std::size_t width = WidthOf(array.type);
    if ((index + 1) * width > array.width)
        throw "an element past the end of its array";   // in a constant expression: a compile error
    return Stored { array.home, array.offset + index * width, width, array.type };
}

// A member of the record or of an entry as its struct declares it, so that the place, width and type a
// column gives cannot disagree with the struct.
#define STORED(home, Struct, member) \
    Stored { home, offsetof(Struct, member), sizeof(Struct::member), TypeOf<decltype(Struct::member)>() }

template <Stored F>
using ValueOf = typename NumberOf<F.type>::type;

// A stored number of the song, 0 where it has no entry of the field's home.
template <Stored F>
ValueOf<F> Load(const void* holder)
{
    static_assert(sizeof(ValueOf<F>) == F.width);
    ValueOf<F> value {};
    if (holder)
        std::memcpy(&value, F.In(holder), sizeof value);
    return value;
}

template <Stored F>
void Store(void* holder, ValueOf<F> value)
{
    std::memcpy(F.In(holder), &value, sizeof value);
}

// Stores a text into a text field; returns what the field now holds when that is not the whole text (it
// was cut to fit), nothing otherwise.
Apply StoreText(char* field, std::size_t width, std::string_view text)
{
    std::size_t stored = StoreFieldText(field, width, text);
    if (stored == text.size())
        return std::nullopt;
    return std::string(text.substr(0, stored));
}

// How cells show their stored values, and how apply reads them back.
template <Stored F>
std::string ShowInteger(const SongView& s, const CellContext&)
{
    return Int(Load<F>(s.Holder(F.home)));
}

template <Stored F, std::string (*Format)(float)>
std::string ShowDecimal(const SongView& s, const CellContext&)
{
    return Format(Load<F>(s.Holder(F.home)));
}

template <Stored F>
std::string ShowText(const SongView& s, const CellContext&)
{
    return std::string(F.TextIn(s.Holder(F.home)));
}

// A record field takes the value wrapped to its width; an entry's field is written only where the song
// has the entry (or apply makes one, see SongEdit), and the cell shows the stored value, or "0" for a
// song without the entry.
template <Stored F>
Apply ApplyInteger(std::string_view text, SongEdit& s, const CellContext&)
{
    void* holder = s.Holder(F.home);
    if constexpr (F.home == Home::Record) {
        Store<F>(holder, static_cast<ValueOf<F>>(celltext::ReadInteger(text)));
        return std::nullopt;
    } else {
        if (!holder)
            return "0";
        Store<F>(holder, celltext::ReadInteger(text));
        return Int(Load<F>(holder));
    }
}

// A text that is what the field shows already leaves the field's bytes alone: typed back unchanged, a
// decimal keeps its digits beyond the two shown (and a NaN its bits), a text filling its whole field keeps
// having no NUL.
template <Stored F, std::string (*Format)(float)>
Apply ApplyDecimal(std::string_view text, SongEdit& s, const CellContext&)
{
    static_assert(F.home == Home::Record);
    void* holder = s.Holder(F.home);
    if (text != Format(Load<F>(holder)))
        Store<F>(holder, celltext::ReadNumber(text));
    return std::nullopt;
}

template <Stored F>
Apply ApplyText(std::string_view text, SongEdit& s, const CellContext&)
{
    static_assert(F.home == Home::Record);
    if (text == F.TextIn(s.Holder(F.home)))
        return std::nullopt;
    return StoreText(F.In(s.Holder(F.home)), F.width, text);
}

// ---- What the cells take (each column's rule)

// Integers: an optional sign and decimal digits whose value the field's type holds.
template <Stored F>
bool TakesInteger(std::string_view text)
{
    const std::optional<std::int64_t> value = celltext::WholeInteger(text);
    return value && *value >= std::numeric_limits<ValueOf<F>>::min() && *value <= std::numeric_limits<ValueOf<F>>::max();
}

template <Stored F>
std::string IntegerWords()
{
    return msg::Text(msg::Id::IntegerRule, { Int(std::numeric_limits<ValueOf<F>>::min()), Int(std::numeric_limits<ValueOf<F>>::max()) });
}

bool TakesDecimal(std::string_view text)
{
    return celltext::FiniteNumber(text).has_value();
}

std::string DecimalWords()
{
    return msg::Text(msg::Id::DecimalRule);
}

// Texts: characters of the code page without control characters, leaving room for the NUL.
template <Stored F>
bool TakesText(std::string_view text)
{
    return text.size() < F.width && codepage::IsPlainText(text);
}

template <Stored F>
std::string TextWords()
{
    return msg::Text(msg::Id::TextRule, { codepage::Current(), Int(F.width - 1) });
}

template <Stored F>
constexpr Rule FieldRule()
{
    if constexpr (F.type == FieldType::Text)
        return { TakesText<F>, TextWords<F> };
    else if constexpr (F.type == FieldType::Float32)
        return { TakesDecimal, DecimalWords };
    else
        return { TakesInteger<F>, IntegerWords<F> };
}

// A genre is given by its name in the genre table or by its number; an empty text reads as 0, as in
// every number column.
std::optional<std::uint16_t> GenreOf(std::string_view text)
{
    const std::string_view name = celltext::WithoutSpaces(text);
    if (name.empty())
        return 0;
    for (int g = 0; g < layout::kGenreCount; ++g)
        if (name == layout::kGenreNames[g])
            return static_cast<std::uint16_t>(g);
    const std::optional<std::int64_t> number = celltext::WholeInteger(text);
    if (number && *number >= 0 && *number <= std::numeric_limits<std::uint16_t>::max())
        return static_cast<std::uint16_t>(*number);
    return std::nullopt;
}

std::string GenreWords()
{
    std::string names;
    for (const char* name : layout::kGenreNames)
        names += (names.empty() ? "" : ", ") + std::string(name);
    return msg::Text(msg::Id::GenreRule, { names });
}

constexpr Rule kGenreRule { [](std::string_view text) { return GenreOf(text).has_value(); }, GenreWords };

// What a side-table cell gives to the entry a save builds.
template <Stored F>
void SaveInteger(std::string_view text, SavedRow& row)
{
    static_assert(F.InSideTable());
    Store<F>(row.Holder(F.home), celltext::ReadInteger(text));
}

// BPM is shown as a whole number, truncated.
std::string WholeNumber(float value)
{
    return Int(celltext::TruncateToInt(value));
}

constexpr unsigned kRight = CGridCtrl::FormatRight;

// A cell nobody edited keeps the song's stored bytes and its own text.
Apply KeepStored(std::string_view, const CellContext&) { return std::nullopt; }

std::string Empty(const NewSong&, const CellContext&) { return std::string(); }
std::string Zero(const NewSong&, const CellContext&) { return "0"; }
std::string RowNumber(const SongView&, const CellContext& at) { return Int(at.row); }

// An empty date cell shows today, which the next apply stores (the cell stays edited until then).
Apply EmptyDate(const CellContext& at) { return Apply::NotStoredYet(std::string(at.today)); }

using Appended = std::string (*)(const NewSong&, const CellContext&);

// A side-table column: an integer cell, editable in both layouts, empty in a new row.
template <Stored F>
constexpr Column EntryColumn(layout::Column id, const char* catalogueTitle, const char* priceTitle, int group)
{
    return { id,      catalogueTitle, priceTitle,       group,         kRight, { false, false }, Kind::Integer, F, false,
             nullptr, ShowInteger<F>, ApplyInteger<F>, nullptr, SaveInteger<F>, Empty,  FieldRule<F>() };
}

// A value of the record alone, with the same title in both layouts.
constexpr Column RecordColumn(layout::Column id, const char* title, int group, Kind kind, Stored stored,
                              std::string (*show)(const SongView&, const CellContext&),
                              Apply (*apply)(std::string_view, SongEdit&, const CellContext&), Appended appended, Rule rule)
{
    return { id,   title,     title, group, kRight, { false, false }, kind, stored, false, nullptr, show, apply, KeepStored,
             nullptr, appended, rule };
}

template <Stored F>
constexpr Column IntegerColumn(layout::Column id, const char* title, int group, Appended appended)
{
    return RecordColumn(id, title, group, Kind::Integer, F, ShowInteger<F>, ApplyInteger<F>, appended, FieldRule<F>());
}

// Decimal values of the record, shown as Format writes them.
template <Stored F, std::string (*Format)(float)>
constexpr Column DecimalColumn(layout::Column id, const char* title, Appended appended)
{
    return RecordColumn(id, title, -1, Kind::Decimal, F, ShowDecimal<F, Format>, ApplyDecimal<F, Format>, appended,
                        FieldRule<F>());
}

// A text field of the record, shown and stored as it is.
template <Stored F>
constexpr Column TextColumn(layout::Column id, const char* title, bool (*rewriteOnFill)(ChartHeader&), Appended appended)
{
    return { id,      title, title, -1, kRight, { false, false }, Kind::Text, F, false, rewriteOnFill, ShowText<F>, ApplyText<F>,
             KeepStored, nullptr, appended, FieldRule<F>() };
}

} // namespace

const char* const kGroupTitles[kGroupCount] = { "New", "Price", "Level", "Note Count" };

// clang-format off
constexpr Column kTable[layout::kColumnCount] = {
    { layout::ColRow, TRAKDEX_TEXT("Columns", "#**#"), TRAKDEX_TEXT("Columns", "#**#"), -1, CGridCtrl::FormatCentred, { true, true }, Kind::RowNumber, Stored {}, false, nullptr,
      RowNumber,
      [](std::string_view, SongEdit&, const CellContext& at) -> Apply { return Int(at.row); },
      nullptr, nullptr,
      [](const NewSong&, const CellContext& at) { return Int(at.row); }, Rule {} },
    // The id's cell also gives a save's entries their song id; the record keeps its own until apply.
    { layout::ColId, TRAKDEX_TEXT("Columns", "ID"), TRAKDEX_TEXT("Columns", "ID"), -1, kRight, { false, false }, Kind::Integer, STORED(Home::Record, ChartHeader, songId), true,
      nullptr,
      ShowInteger<STORED(Home::Record, ChartHeader, songId)>,
      ApplyInteger<STORED(Home::Record, ChartHeader, songId)>,
      KeepStored,
      [](std::string_view text, SavedRow& row) {
          row.marks.songId = row.prices.songId = row.date.songId = celltext::ReadInteger(text);
      },
      [](const NewSong& song, const CellContext&) { return Int(song.record.songId); },
      FieldRule<STORED(Home::Record, ChartHeader, songId)>() },
    // Derived and read-only (nothing reads it back): the catalogue layout shows the chart file of the id,
    // the price layout the music file's name with the chart extension; apply rewrites the cell's own text
    // that way.
    { layout::ColChartFile, TRAKDEX_TEXT("Columns", "FileName(QNT)"), TRAKDEX_TEXT("Columns", "FileName(QNT)"), -1, kRight, { true, true }, Kind::Text, Stored {}, false, nullptr,
      [](const SongView& s, const CellContext& at) {
          return at.layout == Layout::Catalogue ? MakeChartFileName(s.record.songId)
                                                : celltext::QntNameFromQmd(FieldText(s.record.qmdFileName));
      },
      [](std::string_view text, SongEdit&, const CellContext&) -> Apply { return celltext::QntNameFromQmd(text); },
      nullptr, nullptr,
      [](const NewSong& song, const CellContext&) { return song.chartName; }, Rule {} },
    TextColumn<STORED(Home::Record, ChartHeader, title)>(layout::ColTitle, TRAKDEX_TEXT("Columns", "Title"), nullptr,
        [](const NewSong& song, const CellContext&) { return song.chartName; }),
    // The side tables: shown as 0 for a song without an entry; apply writes the song's entry, making one
    // where the user typed values a save would keep (and shows 0 otherwise); a save rebuilds the tables
    // from these cells. A new row leaves them empty.
    EntryColumn<STORED(Home::NewSong, NewSongEntry, newMark)>(layout::ColNewMark, TRAKDEX_TEXT("Columns", "New"), TRAKDEX_TEXT("Columns", "E"), 0),
    EntryColumn<STORED(Home::NewSong, NewSongEntry, latestMark)>(layout::ColLatestMark, TRAKDEX_TEXT("Columns", "最新歌曲"), TRAKDEX_TEXT("Columns", "N"), 0),
    EntryColumn<STORED(Home::NewSong, NewSongEntry, updateMark)>(layout::ColUpdateMark, TRAKDEX_TEXT("Columns", "上次更新"), TRAKDEX_TEXT("Columns", "H"), 0),
    EntryColumn<STORED(Home::Price, PriceEntry, wonPrice)>(layout::ColWonPrice, TRAKDEX_TEXT("Columns", "Won_Price"), TRAKDEX_TEXT("Columns", "E"), 1),
    EntryColumn<STORED(Home::Price, PriceEntry, gemPrice)>(layout::ColGemPrice, TRAKDEX_TEXT("Columns", "Gem_Price"), TRAKDEX_TEXT("Columns", "N"), 1),
    EntryColumn<STORED(Home::Price, PriceEntry, nonePrice)>(layout::ColNonePrice, TRAKDEX_TEXT("Columns", "None"), TRAKDEX_TEXT("Columns", "H"), 1),
    // The fill rewrites a known artist's name to its canonical form in the record itself.
    TextColumn<STORED(Home::Record, ChartHeader, artist)>(layout::ColArtist, TRAKDEX_TEXT("Columns", "Artist"), CanonicalArtist, Empty),
    TextColumn<STORED(Home::Record, ChartHeader, editor)>(layout::ColEditor, TRAKDEX_TEXT("Columns", "Editor"), nullptr, Empty),
    TextColumn<STORED(Home::Record, ChartHeader, qmdFileName)>(layout::ColQmdFile, TRAKDEX_TEXT("Columns", "FileName(QMD)"), nullptr,
        [](const NewSong& song, const CellContext&) { return song.qmdName; }),
    DecimalColumn<STORED(Home::Record, ChartHeader, qntVer), celltext::Fixed2>(layout::ColQntVer, TRAKDEX_TEXT("Columns", "QNTVer."),
        [](const NewSong&, const CellContext&) { return celltext::Fixed2(0.0f); }),
    IntegerColumn<STORED(Home::Record, ChartHeader, fileVer)>(layout::ColFileVer, TRAKDEX_TEXT("Columns", "FileVer"), -1, Zero),
    IntegerColumn<Element(STORED(Home::Record, ChartHeader, level), 0)>(layout::ColLevelE, TRAKDEX_TEXT("Columns", "E"), 2, Zero),
    IntegerColumn<Element(STORED(Home::Record, ChartHeader, level), 1)>(layout::ColLevelN, TRAKDEX_TEXT("Columns", "N"), 2, Zero),
    IntegerColumn<Element(STORED(Home::Record, ChartHeader, level), 2)>(layout::ColLevelH, TRAKDEX_TEXT("Columns", "H"), 2, Zero),
    // Shown by name (or by number beyond the genre table), stored by number; apply takes a name or a number
    // and shows the genre's name.
    RecordColumn(layout::ColGenre, TRAKDEX_TEXT("Columns", "GENRE"), -1, Kind::Text, STORED(Home::Record, ChartHeader, genre),
      [](const SongView& s, const CellContext&) { return layout::GenreName(s.record.genre); },
      [](std::string_view text, SongEdit& s, const CellContext&) -> Apply {
          if (const std::optional<std::uint16_t> genre = GenreOf(text))
              s.Record().genre = *genre;
          return layout::GenreName(s.Record().genre);
      },
      [](const NewSong&, const CellContext&) { return layout::GenreName(0); }, kGenreRule),
    // Shown as a whole number (truncated), read back as a decimal number.
    DecimalColumn<STORED(Home::Record, ChartHeader, bpm), WholeNumber>(layout::ColBpm, TRAKDEX_TEXT("Columns", "BPM"),
        [](const NewSong&, const CellContext&) { return celltext::Fixed0(0.0f); }),
    IntegerColumn<Element(STORED(Home::Record, ChartHeader, noteCount), 0)>(layout::ColNotesE, TRAKDEX_TEXT("Columns", "E"), 3, Zero),
    IntegerColumn<Element(STORED(Home::Record, ChartHeader, noteCount), 1)>(layout::ColNotesN, TRAKDEX_TEXT("Columns", "N"), 3, Zero),
    IntegerColumn<Element(STORED(Home::Record, ChartHeader, noteCount), 2)>(layout::ColNotesH, TRAKDEX_TEXT("Columns", "H"), 3, Zero),
    DecimalColumn<STORED(Home::Record, ChartHeader, ver), celltext::Fixed2>(layout::ColVer, TRAKDEX_TEXT("Columns", "Ver."),
        [](const NewSong&, const CellContext&) { return celltext::Fixed0(0.0f); }),
    // Dates belong to records by position. A record past the end of the date table shows today; apply
    // shows today in an empty cell without storing it (the next apply stores it), and a cell of a record
    // without an entry keeps its text until a save stores it. A save stores every row's date.
    { layout::ColRegisterDate, TRAKDEX_TEXT("Columns", "Register Date"), TRAKDEX_TEXT("Columns", "Register Date"), -1, kRight, { false, false }, Kind::Text,
      STORED(Home::Date, RegisterDateEntry, registerDate), false, nullptr,
      [](const SongView& s, const CellContext& at) {
          return s.date ? std::string(FieldText(s.date->registerDate)) : std::string(at.today);
      },
      [](std::string_view text, SongEdit& s, const CellContext& at) -> Apply {
          if (text.empty())
              return EmptyDate(at);
          RegisterDateEntry* date = s.Date();
          if (!date || FieldText(date->registerDate) == text)
              return std::nullopt;
          return StoreText(date->registerDate, sizeof date->registerDate, text);
      },
      [](std::string_view text, const CellContext& at) -> Apply { return text.empty() ? EmptyDate(at) : KeepStored(text, at); },
      // A cell still showing its stored date keeps that date's bytes: what follows its NUL, or a date that
      // fills its whole field, is more than the text gives back.
      [](std::string_view text, SavedRow& row) {
          if (FieldText(row.date.registerDate) == text)
              return;
          std::memset(row.date.registerDate, 0, sizeof row.date.registerDate);
          StoreFieldText(row.date.registerDate, text);
      },
      [](const NewSong&, const CellContext& at) { return std::string(at.today); },
      FieldRule<STORED(Home::Date, RegisterDateEntry, registerDate)>() },
};
// clang-format on

#undef STORED

static_assert([] {
    for (int c = 0; c < layout::kColumnCount; ++c)
        if (kTable[c].id != c)
            return false;
    return true;
}(), "the column table is in grid order");

static_assert([] {
    int identifying = 0;
    for (const Column& column : kTable)
        if (column.identifiesSong)
            identifying += column.stored.home == Home::Record && column.stored.offset == offsetof(ChartHeader, songId) ? 1 : 2;
    return identifying == 1;
}(), "one column identifies the song: the record's id");

const std::vector<const Column*>& StoredIn(Home home)
{
    static const auto byHome = [] {
        std::array<std::vector<const Column*>, 5> lists;
        for (const Column& column : kTable)
            lists[static_cast<std::size_t>(column.stored.home)].push_back(&column);
        return lists;
    }();
    return byHome[static_cast<std::size_t>(home)];
}

std::optional<double> Column::ValueShown(std::string_view text) const
{
    if (kind == Kind::Integer || kind == Kind::RowNumber) {
        if (const std::optional<std::int64_t> value = celltext::WholeInteger(text))
            return static_cast<double>(*value);
    } else if (kind == Kind::Decimal) {
        if (const std::optional<float> value = celltext::FiniteNumber(text))
            return *value;
    }
    return std::nullopt;
}

namespace {

const std::vector<const Column*>& RewritingColumns()
{
    static const std::vector<const Column*> rewriting = [] {
        std::vector<const Column*> found;
        for (const Column& column : kTable)
            if (column.rewriteOnFill)
                found.push_back(&column);
        return found;
    }();
    return rewriting;
}

} // namespace

bool RewrittenAsFilled(const ChartHeader& stored, ChartHeader& into)
{
    // The artist's rewrite is tried on a copy of its field: the record is copied only when it changes.
    bool copied = false, changed = false;
    for (const Column* column : RewritingColumns()) {
        if (column->rewriteOnFill == CanonicalArtist && !copied) {
            ArtistField artist;
            std::memcpy(artist, stored.artist, sizeof artist);
            if (!CanonicalArtistField(artist))
                continue;
            into = stored;
            std::memcpy(into.artist, artist, sizeof artist);
            copied = changed = true;
            continue;
        }
        if (!copied)
            into = stored;
        copied = true;
        changed = column->rewriteOnFill(into) || changed;
    }
    return changed;
}

bool RewriteAsFilled(ChartHeader& record)
{
    ChartHeader rewritten;
    if (!RewrittenAsFilled(record, rewritten))
        return false;
    record = rewritten;
    return true;
}

const Column& SongIdColumn()
{
    static const Column& id = *std::find_if(std::begin(kTable), std::end(kTable), [](const Column& c) { return c.identifiesSong; });
    return id;
}

const std::array<ByteRole, sizeof(ChartHeader)>& RecordByteRoles()
{
    static const auto roles = [] {
        std::array<ByteRole, sizeof(ChartHeader)> bytes {};
        for (const Column* column : StoredIn(Home::Record))
            for (std::size_t i = 0; i < column->stored.width; ++i)
                bytes[column->stored.offset + i] = column->stored.type == FieldType::Text ? ByteRole::Text : ByteRole::Value;
        return bytes;
    }();
    return roles;
}

bool SavedRow::HasValues(Home home) const
{
    const void* holder = Holder(home);
    for (const Column* column : StoredIn(home)) {
        const char* bytes = column->stored.In(holder);
        if (std::any_of(bytes, bytes + column->stored.width, [](char b) { return b != 0; }))
            return true;
    }
    return false;
}

std::vector<int> GroupColumns(int group)
{
    std::vector<int> members;
    for (const Column& column : kTable)
        if (column.group == group)
            members.push_back(column.id);
    return members;
}

std::string TextOf(const Column& column, const CSongCatalogue& catalogue, const SideIndex& index, std::size_t record,
                   const CellContext& at)
{
    const ChartHeader& r = catalogue.Records()[record];
    const auto& dates = catalogue.RegisterDates();
    const SongView song { r, index.marks.Find(r.songId), index.prices.Find(r.songId),
                          record < dates.size() ? &dates[record] : nullptr };
    return column.show(song, at);
}

} // namespace columns
