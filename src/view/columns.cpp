#include "view/columns.h"

#include "catalogue/song_catalogue.h"
#include "framework/code_page.h"
#include "grid/grid_ctrl.h"
#include "view/cell_text.h"

#include <cstring>

namespace columns {

SideIndex::SideIndex(const CSongCatalogue& catalogue) : marks(catalogue.NewSongs()), prices(catalogue.Prices()) {}

SongEdit::SongEdit(CSongCatalogue& catalogue, const SideIndex& index, std::size_t record)
    : m_catalogue(catalogue), m_index(index), m_recordIndex(record), m_record(catalogue.Records()[record])
{
}

namespace {

// Looks a song's entry up once (at: -2 not yet, -1 none, else its index) and keeps a copy to change.
template <typename Entry, typename Locate>
Entry* Fetch(std::ptrdiff_t& at, Entry& copy, const std::vector<Entry>& table, Locate locate)
{
    if (at == -2) {
        at = locate();
        if (at >= 0)
            copy = table[static_cast<std::size_t>(at)];
    }
    return at >= 0 ? &copy : nullptr;
}

} // namespace

NewSongEntry* SongEdit::Marks()
{
    return Fetch(m_marksAt, m_marks, m_catalogue.NewSongs(), [&] { return m_index.marks.IndexOf(m_record.songId); });
}

PriceEntry* SongEdit::Prices()
{
    return Fetch(m_pricesAt, m_prices, m_catalogue.Prices(), [&] { return m_index.prices.IndexOf(m_record.songId); });
}

RegisterDateEntry* SongEdit::Date()
{
    const auto& dates = m_catalogue.RegisterDates();
    return Fetch(m_dateAt, m_date, dates, [&] {
        return m_recordIndex < dates.size() ? static_cast<std::ptrdiff_t>(m_recordIndex) : std::ptrdiff_t { -1 };
    });
}

void SongEdit::Commit()
{
    m_catalogue.SetRecord(m_recordIndex, m_record);
    if (m_marksAt >= 0)
        m_catalogue.SetNewSong(static_cast<std::size_t>(m_marksAt), m_marks);
    if (m_pricesAt >= 0)
        m_catalogue.SetPrice(static_cast<std::size_t>(m_pricesAt), m_prices);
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

// Rewrites the record's artist to its canonical name. Each alias row is searched, by character, in what
// the earlier rows left in the field; the canonical name and its NUL replace the start of the field and
// the bytes after stay.
bool CanonicalArtist(ChartHeader& record)
{
    bool matched = false;
    std::u32string wide;   // the decoded artist, kept until a match rewrites the field
    bool decoded = false;
    bool ascii = codepage::IsAscii(FieldText(record.artist));   // known again after each rewrite
    for (const layout::ArtistAlias& alias : layout::kArtistAliases) {
        std::string_view artist = FieldText(record.artist);
        bool contains;
        if (ascii) {
            contains = artist.find(alias.fragment) != std::string_view::npos;   // the fragments are ASCII
        } else {
            if (!decoded) {
                wide = codepage::ToUtf32(artist);
                decoded = true;
            }
            contains = wide.find(codepage::ToUtf32(alias.fragment)) != std::u32string::npos;
        }
        if (contains) {
            decoded = false;
            std::memcpy(record.artist, alias.canonical, std::strlen(alias.canonical) + 1);
            ascii = codepage::IsAscii(FieldText(record.artist));
            matched = true;
        }
    }
    return matched;
}

// Stores a text into a record field; returns what the field now holds when that is not the whole text
// (it was cut to fit), nothing otherwise.
template <std::size_t N>
Apply StoreText(char (&field)[N], std::string_view text)
{
    std::size_t stored = StoreFieldText(field, text);
    if (stored == text.size())
        return std::nullopt;
    return std::string(text.substr(0, stored));
}

// Stores a number into the song's side-table entry, if it has one (apply never creates entries), and
// returns what the cell shows: the stored value, or "0" for a song without an entry.
template <typename Entry>
Apply StoreEntryValue(Entry* entry, std::int32_t Entry::*field, std::string_view text)
{
    if (!entry)
        return "0";
    entry->*field = celltext::ReadInteger(text);
    return Int(entry->*field);
}

// The value of a side-table entry's field, 0 for a song without the entry.
template <typename Entry>
std::int32_t EntryValue(const Entry* entry, std::int32_t Entry::*field)
{
    return entry ? entry->*field : 0;
}

constexpr unsigned kRight = CGridCtrl::FormatRight;

// Columns whose three cells are one array of the record (levels, note counts), by element.
template <int I>
struct Triple {
    static std::string ShowLevel(const SongView& s, const CellContext&) { return Int(s.record.level[I]); }
    static Apply ApplyLevel(std::string_view text, SongEdit& s, const CellContext&)
    {
        s.Record().level[I] = static_cast<std::uint16_t>(celltext::ReadInteger(text) & 0xFFFF);
        return std::nullopt;
    }
    static std::string ShowNotes(const SongView& s, const CellContext&) { return Int(s.record.noteCount[I]); }
    static Apply ApplyNotes(std::string_view text, SongEdit& s, const CellContext&)
    {
        s.Record().noteCount[I] = celltext::ReadInteger(text);
        return std::nullopt;
    }
};

// Decimal values of the record, shown with two decimals.
template <float ChartHeader::*Field>
struct DecimalColumn {
    static std::string Show(const SongView& s, const CellContext&) { return celltext::Fixed2(s.record.*Field); }
    static Apply Read(std::string_view text, SongEdit& s, const CellContext&)
    {
        s.Record().*Field = celltext::ReadNumber(text);
        return std::nullopt;
    }
};

// The side-table columns: a field of the new-song marks or of the prices.
template <std::int32_t NewSongEntry::*Field>
struct MarkColumn {
    static std::string Show(const SongView& s, const CellContext&) { return Int(EntryValue(s.marks, Field)); }
    static Apply Read(std::string_view text, SongEdit& s, const CellContext&) { return StoreEntryValue(s.Marks(), Field, text); }
    static void Save(std::string_view text, SavedRow& row) { row.marks.*Field = celltext::ReadInteger(text); }
};
template <std::int32_t PriceEntry::*Field>
struct PriceColumn {
    static std::string Show(const SongView& s, const CellContext&) { return Int(EntryValue(s.prices, Field)); }
    static Apply Read(std::string_view text, SongEdit& s, const CellContext&) { return StoreEntryValue(s.Prices(), Field, text); }
    static void Save(std::string_view text, SavedRow& row) { row.prices.*Field = celltext::ReadInteger(text); }
};

// Record text fields shown and stored as they are.
template <std::size_t N, char (ChartHeader::*Field)[N]>
struct TextColumn {
    static std::string Show(const SongView& s, const CellContext&) { return std::string(FieldText(s.record.*Field)); }
    static Apply Read(std::string_view text, SongEdit& s, const CellContext&) { return StoreText(s.Record().*Field, text); }
};

// A cell nobody edited keeps the song's stored bytes and its own text.
Apply KeepStored(std::string_view, const CellContext&) { return std::nullopt; }

std::string Empty(const NewSong&, const CellContext&) { return std::string(); }
std::string Zero(const NewSong&, const CellContext&) { return "0"; }
std::string RowNumber(const SongView&, const CellContext& at) { return Int(at.row); }

// An empty date cell shows today, which the next apply stores (the cell stays edited until then).
Apply EmptyDate(const CellContext& at) { return Apply::NotStoredYet(std::string(at.today)); }

// A side-table column: an integer cell, editable in both layouts, empty in a new row.
template <typename Side>
constexpr Column EntryColumn(layout::Column id, const char* catalogueTitle, const char* priceTitle, int group)
{
    return { id, catalogueTitle, priceTitle, group, kRight, { false, false }, Kind::Integer, nullptr, Side::Show, Side::Read,
             nullptr, Side::Save, Empty };
}

// A value of the record alone, with the same title in both layouts.
constexpr Column RecordColumn(layout::Column id, const char* title, int group, Kind kind,
                              std::string (*show)(const SongView&, const CellContext&),
                              Apply (*apply)(std::string_view, SongEdit&, const CellContext&),
                              std::string (*appended)(const NewSong&, const CellContext&),
                              Apply (*keepUnedited)(std::string_view, const CellContext&) = KeepStored)
{
    return { id, title, title, group, kRight, { false, false }, kind, nullptr, show, apply, keepUnedited, nullptr, appended };
}

// A text field of the record, with the same title in both layouts.
template <typename Field>
constexpr Column TextFieldColumn(layout::Column id, const char* title, bool (*rewriteOnFill)(ChartHeader&),
                                 std::string (*appended)(const NewSong&, const CellContext&))
{
    return { id, title, title, -1, kRight, { false, false }, Kind::Text, rewriteOnFill, Field::Show, Field::Read, KeepStored,
             nullptr, appended };
}

} // namespace

const char* const kGroupTitles[kGroupCount] = { "New", "Price", "Level", "Note Count" };

// clang-format off
constexpr Column kTable[layout::kColumnCount] = {
    { layout::ColRow, "#**#", "#**#", -1, CGridCtrl::FormatCentred, { true, true }, Kind::RowNumber, nullptr,
      RowNumber,
      [](std::string_view, SongEdit&, const CellContext& at) -> Apply { return Int(at.row); },
      nullptr, nullptr,
      [](const NewSong&, const CellContext& at) { return Int(at.row); } },
    { layout::ColId, "ID", "ID", -1, kRight, { false, false }, Kind::Integer, nullptr,
      [](const SongView& s, const CellContext&) { return Int(s.record.songId); },
      [](std::string_view text, SongEdit& s, const CellContext&) -> Apply {
          s.Record().songId = celltext::ReadInteger(text);
          return std::nullopt;
      },
      KeepStored,
      [](std::string_view text, SavedRow& row) {
          row.marks.songId = row.prices.songId = row.date.songId = celltext::ReadInteger(text);
      },
      [](const NewSong& song, const CellContext&) { return Int(song.record.songId); } },
    // Derived, never read back: the catalogue layout shows the chart file of the id, the price layout the
    // music file's name with the chart extension; apply rewrites the cell's own text that way.
    { layout::ColChartFile, "FileName(QNT)", "FileName(QNT)", -1, kRight, { false, false }, Kind::Text, nullptr,
      [](const SongView& s, const CellContext& at) {
          return at.layout == Layout::Catalogue ? MakeChartFileName(s.record.songId)
                                                : celltext::QntNameFromQmd(FieldText(s.record.qmdFileName));
      },
      [](std::string_view text, SongEdit&, const CellContext&) -> Apply { return celltext::QntNameFromQmd(text); },
      nullptr, nullptr,
      [](const NewSong& song, const CellContext&) { return song.chartName; } },
    TextFieldColumn<TextColumn<64, &ChartHeader::title>>(layout::ColTitle, "Title", nullptr,
        [](const NewSong& song, const CellContext&) { return song.chartName; }),
    // The side tables: shown as 0 for a song without an entry; apply writes only entries that exist (and
    // shows 0 otherwise); a save rebuilds the tables from these cells. A new row leaves them empty.
    EntryColumn<MarkColumn<&NewSongEntry::newMark>>(layout::ColNewMark, "New", "E", 0),
    EntryColumn<MarkColumn<&NewSongEntry::latestMark>>(layout::ColLatestMark, "最新歌曲", "N", 0),
    EntryColumn<MarkColumn<&NewSongEntry::updateMark>>(layout::ColUpdateMark, "上次更新", "H", 0),
    EntryColumn<PriceColumn<&PriceEntry::wonPrice>>(layout::ColWonPrice, "Won_Price", "E", 1),
    EntryColumn<PriceColumn<&PriceEntry::gemPrice>>(layout::ColGemPrice, "Gem_Price", "N", 1),
    EntryColumn<PriceColumn<&PriceEntry::nonePrice>>(layout::ColNonePrice, "None", "H", 1),
    // The fill rewrites a known artist's name to its canonical form in the record itself.
    TextFieldColumn<TextColumn<32, &ChartHeader::artist>>(layout::ColArtist, "Artist", CanonicalArtist, Empty),
    TextFieldColumn<TextColumn<32, &ChartHeader::editor>>(layout::ColEditor, "Editor", nullptr, Empty),
    TextFieldColumn<TextColumn<32, &ChartHeader::qmdFileName>>(layout::ColQmdFile, "FileName(QMD)", nullptr,
        [](const NewSong& song, const CellContext&) { return song.qmdName; }),
    RecordColumn(layout::ColQntVer, "QNTVer.", -1, Kind::Decimal,
      DecimalColumn<&ChartHeader::qntVer>::Show, DecimalColumn<&ChartHeader::qntVer>::Read,
      [](const NewSong&, const CellContext&) { return celltext::Fixed2(0.0f); }),
    RecordColumn(layout::ColFileVer, "FileVer", -1, Kind::Integer,
      [](const SongView& s, const CellContext&) { return Int(s.record.fileVer); },
      [](std::string_view text, SongEdit& s, const CellContext&) -> Apply {
          s.Record().fileVer = static_cast<std::uint8_t>(celltext::ReadInteger(text) & 0xFF);
          return std::nullopt;
      },
      Zero),
    RecordColumn(layout::ColLevelE, "E", 2, Kind::Integer, Triple<0>::ShowLevel, Triple<0>::ApplyLevel, Zero),
    RecordColumn(layout::ColLevelN, "N", 2, Kind::Integer, Triple<1>::ShowLevel, Triple<1>::ApplyLevel, Zero),
    RecordColumn(layout::ColLevelH, "H", 2, Kind::Integer, Triple<2>::ShowLevel, Triple<2>::ApplyLevel, Zero),
    // Shown by name, stored by number and never read back: apply puts the stored genre's name back.
    RecordColumn(layout::ColGenre, "GENRE", -1, Kind::Text,
      [](const SongView& s, const CellContext&) { return layout::GenreName(s.record.genre); },
      [](std::string_view, SongEdit& s, const CellContext&) -> Apply { return layout::GenreName(s.Record().genre); },
      [](const NewSong&, const CellContext&) { return layout::GenreName(0); }, nullptr),
    // Shown as a whole number (truncated), read back as a decimal number.
    RecordColumn(layout::ColBpm, "BPM", -1, Kind::Decimal,
      [](const SongView& s, const CellContext&) { return Int(celltext::TruncateToInt(s.record.bpm)); },
      [](std::string_view text, SongEdit& s, const CellContext&) -> Apply {
          s.Record().bpm = celltext::ReadNumber(text);
          return std::nullopt;
      },
      [](const NewSong&, const CellContext&) { return celltext::Fixed0(0.0f); }),
    RecordColumn(layout::ColNotesE, "E", 3, Kind::Integer, Triple<0>::ShowNotes, Triple<0>::ApplyNotes, Zero),
    RecordColumn(layout::ColNotesN, "N", 3, Kind::Integer, Triple<1>::ShowNotes, Triple<1>::ApplyNotes, Zero),
    RecordColumn(layout::ColNotesH, "H", 3, Kind::Integer, Triple<2>::ShowNotes, Triple<2>::ApplyNotes, Zero),
    RecordColumn(layout::ColVer, "Ver.", -1, Kind::Decimal,
      DecimalColumn<&ChartHeader::ver>::Show, DecimalColumn<&ChartHeader::ver>::Read,
      [](const NewSong&, const CellContext&) { return celltext::Fixed0(0.0f); }),
    // Dates belong to records by position. A record past the end of the date table shows today; apply
    // shows today in an empty cell without storing it (the next apply stores it), and a cell of a record
    // without an entry keeps its text until a save stores it. A save stores every row's date.
    { layout::ColRegisterDate, "Register Date", "Register Date", -1, kRight, { false, false }, Kind::Text, nullptr,
      [](const SongView& s, const CellContext& at) {
          return s.date ? std::string(FieldText(s.date->registerDate)) : std::string(at.today);
      },
      [](std::string_view text, SongEdit& s, const CellContext& at) -> Apply {
          if (text.empty())
              return EmptyDate(at);
          if (RegisterDateEntry* date = s.Date())
              return StoreText(date->registerDate, text);
          return std::nullopt;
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
      [](const NewSong&, const CellContext& at) { return std::string(at.today); } },
};
// clang-format on

static_assert([] {
    for (int c = 0; c < layout::kColumnCount; ++c)
        if (kTable[c].id != c)
            return false;
    return true;
}(), "the column table is in grid order");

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
