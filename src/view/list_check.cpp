/*
 * Collects the inconsistencies of a song list in one run over the records and the three side
 * tables. The records go first, because checking them fills the map from id to first record in
 * which new-song and price entries look up their songs; register dates go by position and need no
 * map. The findings gather in one list, sorted by row at the end. A cancelled run returns an empty
 * list, just as a list without faults does, so the caller has to ask the progress which it was.
 */
#include "view/list_check.h"

#include "catalogue/song_catalogue.h"
#include "framework/code_page.h"
#include "framework/format_text.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "view/columns.h"
#include "view/grid_layout.h"

#include <algorithm>
#include <limits>
#include <cstdio>
#include <string_view>
#include <unordered_map>

namespace {

// Names a side-table entry by table, place and id; the place counts from 1, so index 0 reads as
// entry 1.
std::string AtEntry(msg::Id table, std::size_t entry, std::int32_t songId)
{
    return msg::Text(msg::Id::CheckAtEntry, { msg::Text(table), entry + 1, songId });
}

// A column's title in the words of the interface.
std::string TitleOf(const columns::Column& column)
{
    return msg::Translate(msg::kColumns, column.catalogueTitle);
}

class Checker {
public:
    Checker(const CSongCatalogue& catalogue, const RowOfRecordFn& rowOf, WorkProgress* progress)
        : m_catalogue(catalogue), m_rowOf(rowOf), m_progress(progress)
    {
    }

    std::vector<CheckFinding> Run()
    {
        const auto& records = m_catalogue.Records();
        m_firstRecordOfId.reserve(records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (!Going())
                return {};
            CheckRecord(static_cast<int>(i));
        }
        // A repeated entry leads to the first column of its table in the song's row.
        CheckKeyedTable(m_catalogue.NewSongs(), msg::Id::NewSongTable, CheckFinding::Kind::NewSongNoSong,
                        CheckFinding::Kind::NewSongRepeated, layout::ColNewMark);
        CheckKeyedTable(m_catalogue.Prices(), msg::Id::PriceTable, CheckFinding::Kind::PriceNoSong, CheckFinding::Kind::PriceRepeated,
                        layout::ColWonPrice);
        CheckDates();
        // A cancel only ends the loops over the side tables, and CheckDates may still add missing
        // dates after it, so everything gathered so far is dropped here.
        if (m_progress && m_progress->Cancelled())
            return {};
        // Row order for the user; what belongs to no row goes last, each group in the order found.
        std::stable_sort(m_findings.begin(), m_findings.end(), [this](const CheckFinding& a, const CheckFinding& b) {
            // Findings at rows 5, none and 2 come out as 2, 5 and none, as the largest int stands
            // in for the missing row.
            auto key = [this](const CheckFinding& f) { return f.record < 0 ? std::numeric_limits<int>::max() : RowOf(f.record); };
            return key(a) < key(b);
        });
        // Put in after the sort: with record -1 this finding would otherwise end up among those
        // without a row.
        if (m_catalogue.IsDamaged()) {
            const CSongCatalogue::Damage& damage = m_catalogue.ListDamage();
            m_findings.insert(m_findings.begin(), CheckFinding { CheckFinding::Kind::DamagedFile, -1, 0,
                                                                 msg::Text(msg::Id::CheckDamagedFile, { damage.path, damage.what }) });
        }
        // The findings are a member, so without the move they would be copied; the checker is
        // spent afterwards.
        return std::move(m_findings);
    }

private:
    // One record or entry more checked (the progress counts those of all four tables); false once the
    // user asked to cancel.
    bool Going() { return !m_progress || m_progress->Done(m_checked++); }

    int RowOf(int record) const
    {
        // An empty function, the default of CheckCatalogue, must not be called; it then counts as
        // giving no row, and record 0 is named as row 1.
        const int row = m_rowOf ? m_rowOf(record) : -1;
        return row >= 0 ? row : record + 1;
    }

    // Where a finding is: a song's row, or an entry of a side table that belongs to no row.
    std::string AtRow(int record, std::int32_t songId) const { return msg::Text(msg::Id::CheckAtRow, { RowOf(record), songId }); }

    // A finding without a song loses its column here, so callers may pass one even when the record
    // is -1, as the checks of a date past the last song do.
    void Add(CheckFinding::Kind kind, int record, std::int32_t songId, std::string text, int column = -1)
    {
        m_findings.push_back(CheckFinding { kind, record, songId, std::move(text), record < 0 ? -1 : column });
    }

    // A text field of a record or an entry: its bytes must decode, and a NUL must end it inside the field.
    void CheckText(const columns::Column& column, const void* holder, int record, std::int32_t songId, const std::string& where)
    {
        std::string_view text = column.stored.TextIn(holder);
        if (!codepage::Decodes(text))
            Add(CheckFinding::Kind::Undecodable, record, songId,
                where + msg::Text(msg::Id::CheckNotInCodePage, { TitleOf(column), codepage::Current() }),
                column.id);
        // A field of 20 bytes holds at most 19 and the NUL, so a text of 20 bytes has none.
        if (text.size() == column.stored.width)
            Add(CheckFinding::Kind::Unterminated, record, songId,
                where + msg::Text(msg::Id::CheckFillsField, { TitleOf(column), column.stored.width }),
                column.id);
    }

    // Every text column of a home, in grid order.
    void CheckTexts(columns::Home home, const void* holder, int record, std::int32_t songId, const std::string& where)
    {
        for (const columns::Column* column : columns::StoredIn(home))
            if (column->stored.type == columns::FieldType::Text)
                CheckText(*column, holder, record, songId, where);
    }

    void CheckRecord(int index)
    {
        const ChartHeader& record = m_catalogue.Records()[static_cast<std::size_t>(index)];
        const std::string where = AtRow(index, record.songId);
        // Keeps the first record of an id and leaves it alone on a repeat: when records 0, 4 and 7
        // share an id, the findings for 4 and 7 both name the row of record 0.
        auto [first, inserted] = m_firstRecordOfId.try_emplace(record.songId, index);
        if (!inserted)
            Add(CheckFinding::Kind::RepeatedId, index, record.songId,
                where + msg::Text(msg::Id::CheckRepeatedId, { RowOf(first->second) }), layout::ColId);
        if (record.genre >= layout::kGenreCount)
            Add(CheckFinding::Kind::GenreOutside, index, record.songId,
                where + msg::Text(msg::Id::CheckUnknownGenre, { unsigned(record.genre), layout::kGenreCount - 1 }),
                layout::ColGenre);
        CheckTexts(columns::Home::Record, &record, index, record.songId, where);
    }

    // New-song and price entries are found by id, the first one winning.
    template <typename Entry>
    void CheckKeyedTable(const std::vector<Entry>& table, msg::Id name, CheckFinding::Kind noSong,
                         CheckFinding::Kind repeated, int column)
    {
        // Made anew for each table, since an id may well have both a new-song entry and a price.
        std::unordered_map<std::int32_t, std::size_t> firstEntry;
        firstEntry.reserve(table.size());
        // The size is tested first, so that Going counts only entries that exist.
        for (std::size_t i = 0; i < table.size() && Going(); ++i) {
            const std::int32_t id = table[i].songId;
            auto song = m_firstRecordOfId.find(id);
            const int record = song == m_firstRecordOfId.end() ? -1 : song->second;
            // A missing song does not end the entry's check: two entries of an id that no song has
            // give two findings here and one for the repeat.
            if (record < 0)
                Add(noSong, -1, id, AtEntry(name, i, id) + msg::Text(msg::Id::CheckEntryNoSong));
            auto [first, inserted] = firstEntry.try_emplace(id, i);
            if (!inserted) {
                std::string what = msg::Text(msg::Id::CheckEntryRepeated, { msg::Text(name), i + 1, first->second + 1 });
                if (record >= 0)
                    Add(repeated, record, id, AtRow(record, id) + what, column);
                else
                    Add(repeated, -1, id, AtEntry(name, i, id) + what);
            }
        }
    }

    // Register dates go by position: entry i is the date of song i.
    void CheckDates()
    {
        const auto& records = m_catalogue.Records();
        const auto& dates = m_catalogue.RegisterDates();
        for (std::size_t i = 0; i < dates.size() && Going(); ++i) {
            const RegisterDateEntry& date = dates[i];
            const bool hasSong = i < records.size();
            const int record = hasSong ? static_cast<int>(i) : -1;
            // Within the list the song's own id names the finding, even where the entry holds
            // another; past the last song only the entry's id is left.
            const std::int32_t songId = hasSong ? records[i].songId : date.songId;
            const std::string where = hasSong ? AtRow(record, songId) : AtEntry(msg::Id::DateTable, i, date.songId);
            if (!hasSong)
                Add(CheckFinding::Kind::DateBeyondLast, -1, date.songId,
                    where + msg::Text(msg::Id::CheckDateOfNoSong, { records.size() }));
            else if (date.songId != songId)
                Add(CheckFinding::Kind::DateOtherSong, record, songId,
                    where + msg::Text(msg::Id::CheckDateId, { i + 1, date.songId }), layout::ColRegisterDate);
            const std::string text(FieldText(date.registerDate));
            // Entries past the last song are checked too, and their findings then belong to no
            // row.
            if (!IsCalendarDate(text))
                Add(CheckFinding::Kind::DateNotCalendar, record, songId,
                    where + msg::Text(msg::Id::CheckDateForm, { codepage::ToUtf8(text) }),
                    layout::ColRegisterDate);
            CheckTexts(columns::Home::Date, &date, record, songId, where);
        }
        // An empty table means no dates are known; a shorter one leaves the last songs without theirs, and
        // a save would give them today's date.
        if (!dates.empty())
            for (std::size_t i = dates.size(); i < records.size(); ++i)
                Add(CheckFinding::Kind::DateMissing, static_cast<int>(i), records[i].songId,
                    AtRow(static_cast<int>(i), records[i].songId) +
                        msg::Text(msg::Id::CheckDateMissing, { dates.size() }),
                    layout::ColRegisterDate);
    }

    const CSongCatalogue& m_catalogue;
    // A reference to the caller's function, so a Checker must not outlive the call that made it.
    const RowOfRecordFn& m_rowOf;
    WorkProgress* m_progress;
    // Runs on through all four tables, never starting again, so the progress total has to be the
    // sum of their sizes.
    std::uint64_t m_checked = 0;
    std::unordered_map<std::int32_t, int> m_firstRecordOfId;
    std::vector<CheckFinding> m_findings;
};

} // namespace

// The length is tested before anything else, which keeps every fixed position read below inside
// the text.
bool IsCalendarDate(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    // Takes digits alone, so signs and blanks fail. "07" gives 0, then 0 * 10 + 7 = 7, and four
    // digits cannot overflow an int.
    auto number = [&](std::size_t from, std::size_t count, int& value) {
        value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    int year, month, day;
    if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day))
        return false;
    // The month must be known to be 1 to 12 before it indexes the table of days.
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static const int kDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // For 2024-02-29 the limit is 28 + 1 and the date passes; 1900 divides by 100 but not by 400,
    // so its February ends at 28.
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::vector<CheckFinding> CheckCatalogue(const CSongCatalogue& catalogue, const RowOfRecordFn& rowOf, WorkProgress* progress)
{
    return Checker(catalogue, rowOf, progress).Run();
}
