// The column table of the song grid: one row per column says everything about it. Its titles in the two
// layouts, its group, its cell format and read-only state, where its value is stored (a field of the
// record or of a side-table entry, with its type and width, or nowhere for a column made from others),
// how a record and the song's side-table entries become its text, how its text goes back into them, what
// it gives to the side tables a save rebuilds, and what the appended row shows in it. The layout, both
// fills, apply, the rebuild, the list check, the diff and the CSV import are loops over this table; none
// of its functions needs a grid, so other readers and writers of songs can use them cell by cell.
#pragma once

#include "catalogue/chart_header.h"
#include "framework/field_text.h"
#include "framework/first_match.h"
#include "view/grid_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CSongCatalogue;

namespace columns {

// The two title sets of the grid: the catalogue as opened, and the price layout shown after a price
// file or an apply.
enum class Layout { Catalogue, Price };

// What a cell's text is: how to read and compare it.
enum class Kind { RowNumber, Integer, Decimal, Text };

// Where a column's value lives: in the song's record, in one of its side-table entries (new-song marks and
// prices are found by the song's id, the register date by the record's position), or nowhere: a column
// made from other values or from the row's place.
enum class Home { Derived, Record, NewSong, Price, Date };

// How a stored field holds its value.
enum class FieldType { Int32, UInt16, UInt8, Float32, Text };

// The field of a record or an entry (the home says which) that holds a column's value.
struct Stored {
    Home home = Home::Derived;
    std::size_t offset = 0;   // from the start of the record or entry
    std::size_t width = 0;    // in bytes; a text's width counts the NUL it needs
    FieldType type = FieldType::Int32;

    // The side tables are rebuilt from the grid's cells by every save; the record changes only by apply.
    constexpr bool InSideTable() const { return home == Home::NewSong || home == Home::Price || home == Home::Date; }
    // The field's bytes inside a record or entry of the home's type.
    const char* In(const void* holder) const { return static_cast<const char*>(holder) + offset; }
    char* In(void* holder) const { return static_cast<char*>(holder) + offset; }
    // A text field's text: its bytes up to the first NUL, or the whole field.
    std::string_view TextIn(const void* holder) const { return FieldText(In(holder), width); }
};

// The song a row shows, read-only: the record and its side-table entries, null where it has none.
struct SongView {
    const ChartHeader& record;
    const NewSongEntry* marks;
    const PriceEntry* prices;
    const RegisterDateEntry* date;   // dates belong to records by position, not by id

    // The record or entry of a home, null where the song has none (and for a derived column).
    constexpr const void* Holder(Home home) const
    {
        switch (home) {
        case Home::Record: return &record;
        case Home::NewSong: return marks;
        case Home::Price: return prices;
        case Home::Date: return date;
        case Home::Derived: break;
        }
        return nullptr;
    }
};

// Where a cell sits and what "now" is when its text is made or read.
struct CellContext {
    Layout layout;
    int row;                  // the grid row (the row-number column shows it)
    std::string_view today;   // TodayText() of the view
};

// Lookups of a catalogue's side-table entries by song id (the first entry of an id), built once per pass.
struct SideIndex {
    explicit SideIndex(const CSongCatalogue& catalogue);
    FirstMatchIndex<NewSongEntry> marks;
    FirstMatchIndex<PriceEntry> prices;
};

// One record and its side-table entries being changed by column texts. Reads go to copies; Commit writes
// the record and every entry that was looked up back through the catalogue's operations. Entries are
// looked up by the record's id as it stands when first asked for (the id column comes before them). A
// song without an entry gets nullptr, unless MakeEntryIfMissing asked for one before the lookup: the song
// then gets a new entry of its id with zero values, which Commit adds at the end of its table.
class SongEdit {
public:
    SongEdit(CSongCatalogue& catalogue, const SideIndex& index, std::size_t record);
    // For the new-song marks and the prices.
    void MakeEntryIfMissing(Home home);
    ChartHeader& Record() { return m_record; }
    NewSongEntry* Marks();
    PriceEntry* Prices();
    RegisterDateEntry* Date();
    // The record or the entry of a home (looked up as above), null where the song has none.
    void* Holder(Home home)
    {
        switch (home) {
        case Home::Record: return &m_record;
        case Home::NewSong: return Marks();
        case Home::Price: return Prices();
        case Home::Date: return Date();
        case Home::Derived: break;
        }
        return nullptr;
    }
    void Commit();

private:
    CSongCatalogue& m_catalogue;
    const SideIndex& m_index;
    std::size_t m_recordIndex;
    ChartHeader m_record;
    // kNotLookedUp, kNone, kMade (a new entry), or the entry's index in its table.
    static constexpr std::ptrdiff_t kNotLookedUp = -2, kNone = -1, kMade = -3;
    // Looks a song's entry up once and keeps a copy to change; where the song has none and `make` says
    // so, the copy is a new entry of the song's id.
    template <typename Entry, typename Locate>
    Entry* Fetch(std::ptrdiff_t& at, Entry& copy, const std::vector<Entry>& table, Locate locate, bool make);
    std::ptrdiff_t m_marksAt = kNotLookedUp, m_pricesAt = kNotLookedUp, m_dateAt = kNotLookedUp;
    bool m_makeMarks = false, m_makePrices = false;
    NewSongEntry m_marks {};
    PriceEntry m_prices {};
    RegisterDateEntry m_date {};
};

// The side-table entries a save builds from one row's texts. The date starts as the row's record has it
// stored (zeros when it has none), so that a cell still showing that date can keep its bytes.
struct SavedRow {
    NewSongEntry marks {};
    PriceEntry prices {};
    RegisterDateEntry date {};

    // The entry of a side table's home; null for the record, which a save does not rebuild.
    constexpr const void* Holder(Home home) const
    {
        switch (home) {
        case Home::NewSong: return &marks;
        case Home::Price: return &prices;
        case Home::Date: return &date;
        case Home::Record:
        case Home::Derived: break;
        }
        return nullptr;
    }
    constexpr void* Holder(Home home) { return const_cast<void*>(std::as_const(*this).Holder(home)); }
    // Whether a cell of the home's columns gave a value other than 0: a save keeps only such mark and price
    // entries.
    bool HasValues(Home home) const;
};

// What apply leaves in a cell: the text the cell must show now (nothing: it keeps its own), and whether the
// cell stays edited because that text is not what the song stores yet (an empty date shown as today is
// stored by the next apply, as a typed one would be).
struct Applied {
    Applied(std::nullopt_t) {}
    Applied(std::string shown) : text(std::move(shown)) {}
    Applied(const char* shown) : text(shown) {}
    static Applied NotStoredYet(std::string shown)
    {
        Applied applied(std::move(shown));
        applied.staysEdited = true;
        return applied;
    }

    std::optional<std::string> text;
    bool staysEdited = false;
};

// The song a new row stands for: its record (every byte not set is zero) and the names it was given.
struct NewSong {
    ChartHeader record;
    std::string chartName;   // also its title
    std::string qmdName;
};
NewSong MakeNewSong(int songId);

// What a column's cells take: text whose value its field can hold. `takes` checks a cell's 8-bit text (an
// empty text is always taken and never asked about); `words` states the rule for a refusal, in the
// Korean of the messages, without the row and column. Read-only columns have none.
struct Rule {
    bool (*takes)(std::string_view text) = nullptr;
    std::string (*words)() = nullptr;
};

struct Column {
    layout::Column id;
    const char* catalogueTitle;   // UTF-8
    const char* priceTitle;
    int group;                    // index into kGroupTitles, or -1
    unsigned format;              // CGridCtrl::Format*
    bool readOnly[2];             // by Layout: the cell gets CGridCtrl::CellReadOnly
    Kind kind;
    Stored stored;                // where its value lives
    // The song's id: songs pair by it, their mark and price entries are found by it, and emptying a whole
    // row keeps it, so that the row still names its song.
    bool identifiesSong;

    // Before the texts are made, the fill may rewrite the record itself (artist aliases); returns whether
    // it changed anything. Null for most columns.
    bool (*rewriteOnFill)(ChartHeader& record);
    // The cell text of a song. Never changes anything: a diff or export can call it without a grid.
    std::string (*show)(const SongView& song, const CellContext& at);
    // Reads a cell's text back into the song and says what the cell shows now. Each cell is independent
    // of the others but the id, which comes first and decides the side-table entries found; a cell left
    // unread changes nothing.
    Applied (*apply)(std::string_view text, SongEdit& song, const CellContext& at);
    // What apply does instead with a cell whose text nobody changed since a fill or an apply wrote it: the
    // song's stored bytes stay as they are, since its text need not give them back (a BPM of 149.99 shows
    // as 149, a NaN version as "nan", a title filling its whole field has no room for the NUL a read-back
    // adds). Null for the columns apply reads back or rewrites whether edited or not.
    Applied (*keepUnedited)(std::string_view text, const CellContext& at);
    // What the cell gives to the side tables a save rebuilds; null when it gives nothing.
    void (*save)(std::string_view text, SavedRow& row);
    // The text of the row the append command adds.
    std::string (*appended)(const NewSong& song, const CellContext& at);
    // What its cells take.
    Rule rule;

    const char* Title(Layout layout) const { return layout == Layout::Catalogue ? catalogueTitle : priceTitle; }
    bool ReadOnly(Layout layout) const { return readOnly[layout == Layout::Catalogue ? 0 : 1]; }
    // Number columns sort by the value each cell shows (ValueShown: nothing for an empty or unreadable
    // text, or in a text column; the row numbers have theirs), the others by their texts.
    bool SortsByValue() const { return kind == Kind::Integer || kind == Kind::Decimal; }
    std::optional<double> ValueShown(std::string_view text) const;
    // Whether a cell of the column takes the text: an empty text always, any other as the rule says.
    bool Takes(std::string_view text) const { return text.empty() || !rule.takes || rule.takes(text); }
};

// Every column, in grid order: kTable[c].id == c.
extern const Column kTable[layout::kColumnCount];

// The columns whose values live in one home, in grid order.
const std::vector<const Column*>& StoredIn(Home home);
// Makes in a record the rewrites a fill makes before it shows it (each column's rewriteOnFill, in grid
// order); returns whether any changed it.
bool RewriteAsFilled(ChartHeader& record);
// Whether RewriteAsFilled would change the stored record; if so, `into` receives it rewritten. Nothing is
// copied for a record that stays as it is (a list once saved holds canonical names, which stay).
bool RewrittenAsFilled(const ChartHeader& stored, ChartHeader& into);

// The one column that identifies the song.
const Column& SongIdColumn();

// What each byte of a record is to the columns: part of a text field, part of another stored value, or
// shown by no column.
enum class ByteRole : std::uint8_t { Unshown, Value, Text };
const std::array<ByteRole, sizeof(ChartHeader)>& RecordByteRoles();

constexpr int kGroupCount = 4;
extern const char* const kGroupTitles[kGroupCount];
// The columns of a group, in order.
std::vector<int> GroupColumns(int group);

// The cell text of a column for a record of the catalogue: the record at index and its entries, as the
// fill would show it (without the fill's rewrite of the record).
std::string TextOf(const Column& column, const CSongCatalogue& catalogue, const SideIndex& index, std::size_t record,
                   const CellContext& at);

} // namespace columns
