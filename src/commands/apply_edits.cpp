// Apply: every data cell of the grid is read back into its record and the song's existing side-table
// entries, and the grid is rewritten in the price layout. Also adds a new song when asked.
#include "view/trakdex_view.h"

#include "view/cell_text.h"
#include "view/first_match.h"
#include "view/grid_layout.h"

#include <cstring>
#include <optional>
#include <string_view>

namespace {

// Stores a text into a record field; returns what the field now holds when that is not the whole text
// (it was cut to fit), nothing otherwise.
template <std::size_t N>
std::optional<std::string> StoreText(char (&field)[N], std::string_view text)
{
    std::size_t stored = StoreFieldText(field, text);
    if (stored == text.size())
        return std::nullopt;
    return std::string(text.substr(0, stored));
}

// Stores a number into the song's side-table entry, if it has one (apply never creates entries), and
// returns what the cell shows: the stored value, or "0" for a song without an entry.
template <typename Entry>
std::string StoreEntryValue(Entry* entry, std::int32_t Entry::*field, std::string_view text)
{
    if (!entry)
        return "0";
    entry->*field = celltext::ReadInteger(text);
    return celltext::Int(entry->*field);
}

} // namespace

bool CTrakdexView::OnUpdateApplyEdits() const
{
    return !m_catalogue.m_registerDates.empty();
}

void CTrakdexView::OnApplyEdits()
{
    ApplyGridToCatalogue(false);
}

void CTrakdexView::OnAppendSong()
{
    ApplyGridToCatalogue(true);
}

void CTrakdexView::ApplyGridToCatalogue(bool appendRow)
{
    using namespace layout;
    auto& records = m_catalogue.m_records;
    auto& dates = m_catalogue.m_registerDates;
    const int n = static_cast<int>(records.size());

    const int oldRows = m_grid.GetRows();
    LayOutGrid(TitleSet::Price, appendRow ? n + 2 : n + 1);
    for (int r = std::max(oldRows, 1); r < m_grid.GetRows(); ++r)
        m_grid.SetItemData(r, r - 1);   // rows the grid did not have show the record at their position

    const std::string today = TodayText();
    const FirstMatchIndex<NewSongEntry> markIndex(m_catalogue.m_newSongs);
    const FirstMatchIndex<PriceEntry> priceIndex(m_catalogue.m_prices);

    auto setRowNumber = [&](int r) {
        m_grid.SetCellState(r, 0, CGridCtrl::CellReadOnly);
        m_grid.SetCellFormat(r, 0, CGridCtrl::FormatCentred);
        m_grid.SetCellText(r, 0, celltext::Int(r));
    };
    auto show = [&](int r, int column, const std::string& text) {
        m_grid.SetCellFormat(r, column, CGridCtrl::FormatRight);
        m_grid.SetCellText(r, column, text);
    };

    for (int r = 1; r < m_grid.GetRows() && r <= n; ++r) {
        const int index = RecordOfRow(r);
        if (index < 0)
            continue;
        ChartHeader& record = records[static_cast<std::size_t>(index)];
        setRowNumber(r);
        for (int c = 1; c < m_grid.GetColumns(); ++c) {
            // Most cells keep their own text: it is read in place and replaced only when it changes.
            const std::string_view text = m_grid.CellText(r, c);
            std::optional<std::string> shown;
            switch (c) {
            case ColId: record.songId = celltext::ReadInteger(text); break;
            case ColChartFile: shown = celltext::QntNameFromQmd(text); break;
            case ColTitle: shown = StoreText(record.title, text); break;
            case ColNewMark: shown = StoreEntryValue(markIndex.Find(record.songId), &NewSongEntry::newMark, text); break;
            case ColLatestMark: shown = StoreEntryValue(markIndex.Find(record.songId), &NewSongEntry::latestMark, text); break;
            case ColUpdateMark: shown = StoreEntryValue(markIndex.Find(record.songId), &NewSongEntry::updateMark, text); break;
            case ColWonPrice: shown = StoreEntryValue(priceIndex.Find(record.songId), &PriceEntry::wonPrice, text); break;
            case ColGemPrice: shown = StoreEntryValue(priceIndex.Find(record.songId), &PriceEntry::gemPrice, text); break;
            case ColNonePrice: shown = StoreEntryValue(priceIndex.Find(record.songId), &PriceEntry::nonePrice, text); break;
            case ColArtist: shown = StoreText(record.artist, text); break;
            case ColEditor: shown = StoreText(record.editor, text); break;
            case ColQmdFile: shown = StoreText(record.qmdFileName, text); break;
            case ColQntVer: record.qntVer = celltext::ReadNumber(text); break;
            case ColFileVer: record.fileVer = static_cast<std::uint8_t>(celltext::ReadInteger(text) & 0xFF); break;
            case ColLevelE:
            case ColLevelN:
            case ColLevelH:
                record.level[c - ColLevelE] = static_cast<std::uint16_t>(celltext::ReadInteger(text) & 0xFFFF);
                break;
            case ColGenre: shown = GenreName(record.genre); break;
            case ColBpm: record.bpm = celltext::ReadNumber(text); break;
            case ColNotesE:
            case ColNotesN:
            case ColNotesH: record.noteCount[c - ColNotesE] = celltext::ReadInteger(text); break;
            case ColVer: record.ver = celltext::ReadNumber(text); break;
            case ColRegisterDate:
                if (text.empty())
                    shown = today;   // shown, not stored: the next save stores it
                else if (static_cast<std::size_t>(index) < dates.size())
                    shown = StoreText(dates[static_cast<std::size_t>(index)].registerDate, text);
                // else: no entry for this record yet; the text stays on screen until a save stores it
                break;
            default: break;
            }
            m_grid.SetCellFormat(r, c, CGridCtrl::FormatRight);
            if (shown)
                m_grid.SetCellText(r, c, *shown);
        }
    }

    if (appendRow) {
        const int i = n + 1;
        ChartHeader record {};   // every byte the new song does not set is zero
        record.songId = i;
        const std::string chartName = MakeChartFileName(i);
        StoreFieldText(record.title, chartName);
        const std::string qmdName = "kiro" + celltext::Int(i) + ".qmd";
        StoreFieldText(record.qmdFileName, qmdName);

        m_grid.SetItemData(i, n);
        setRowNumber(i);
        const std::string zero = "0";
        const std::string texts[kColumnCount] = {
            "", celltext::Int(i), chartName, chartName, "", "", "", "", "", "",
            "", "", qmdName, celltext::Fixed2(0.0f), zero, zero, zero, zero, GenreName(0), celltext::Fixed0(0.0f),
            zero, zero, zero, celltext::Fixed0(0.0f), today,
        };
        for (int c = 1; c < m_grid.GetColumns(); ++c)
            show(i, c, texts[c]);
        records.push_back(record);
    }

    m_grid.FitColumnWidths();
    m_grid.Redraw();
}
