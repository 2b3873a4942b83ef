// The two fills: the catalogue as the grid shows it, in the catalogue or the price layout.
#include "view/trakdex_view.h"

#include "framework/code_page.h"
#include "view/cell_text.h"
#include "view/first_match.h"
#include "view/grid_layout.h"

#include <cstring>

namespace {

bool IsAscii(std::string_view text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

// Rewrites the record's artist to its canonical name and returns the text to show. Each alias row is
// searched, by character, in what the earlier rows left in the field.
std::string CanonicalArtist(ChartHeader& record)
{
    bool matched = false;
    std::string shown;
    std::u32string wide;   // the decoded artist, kept until a match rewrites the field
    bool decoded = false;
    for (const layout::ArtistAlias& alias : layout::kArtistAliases) {
        std::string_view artist = FieldText(record.artist);
        bool contains;
        if (IsAscii(artist)) {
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
            // The canonical name and its NUL replace the start of the field; the bytes after stay.
            std::size_t length = std::strlen(alias.canonical);
            std::memcpy(record.artist, alias.canonical, length + 1);
            shown = alias.canonical;
            matched = true;
        }
    }
    return matched ? shown : std::string(FieldText(record.artist));
}

} // namespace

void CTrakdexView::FillCatalogueGrid()
{
    FillRows(TitleSet::Catalogue);
}

void CTrakdexView::FillPriceGrid()
{
    FillRows(TitleSet::Price);
}

void CTrakdexView::FillRows(TitleSet titles)
{
    auto& records = m_catalogue.m_records;
    LayOutGrid(titles, static_cast<int>(records.size()) + 1);

    const std::string today = TodayText();
    const auto& dates = m_catalogue.m_registerDates;
    const NewSongEntry noMarks {};
    const PriceEntry noPrices {};
    const FirstMatchIndex<NewSongEntry> markIndex(m_catalogue.m_newSongs);
    const FirstMatchIndex<PriceEntry> priceIndex(m_catalogue.m_prices);

    for (int r = 1; r < m_grid.GetRows(); ++r) {
        ChartHeader& record = records[static_cast<std::size_t>(r - 1)];
        m_grid.SetItemData(r, r - 1);
        m_grid.SetCellState(r, 0, CGridCtrl::CellReadOnly);
        m_grid.SetCellFormat(r, 0, CGridCtrl::FormatCentred);
        m_grid.SetCellText(r, 0, celltext::Int(r));

        const NewSongEntry* marks = markIndex.Find(record.songId);
        const PriceEntry* prices = priceIndex.Find(record.songId);
        if (!marks)
            marks = &noMarks;
        if (!prices)
            prices = &noPrices;

        auto set = [&](int column, std::string text) {
            m_grid.SetCellFormat(r, column, CGridCtrl::FormatRight);
            m_grid.SetCellText(r, column, text);
        };
        using namespace layout;
        set(ColId, celltext::Int(record.songId));
        set(ColChartFile, titles == TitleSet::Catalogue ? MakeChartFileName(record.songId)
                                                        : celltext::QntNameFromQmd(FieldText(record.qmdFileName)));
        set(ColTitle, std::string(FieldText(record.title)));
        set(ColNewMark, celltext::Int(marks->newMark));
        set(ColLatestMark, celltext::Int(marks->latestMark));
        set(ColUpdateMark, celltext::Int(marks->updateMark));
        set(ColWonPrice, celltext::Int(prices->wonPrice));
        set(ColGemPrice, celltext::Int(prices->gemPrice));
        set(ColNonePrice, celltext::Int(prices->nonePrice));
        set(ColArtist, CanonicalArtist(record));
        set(ColEditor, std::string(FieldText(record.editor)));
        set(ColQmdFile, std::string(FieldText(record.qmdFileName)));
        set(ColQntVer, celltext::Fixed2(record.qntVer));
        set(ColFileVer, celltext::Int(record.fileVer));
        set(ColLevelE, celltext::Int(record.level[0]));
        set(ColLevelN, celltext::Int(record.level[1]));
        set(ColLevelH, celltext::Int(record.level[2]));
        set(ColGenre, GenreName(record.genre));
        set(ColBpm, celltext::Int(celltext::TruncateToInt(record.bpm)));
        set(ColNotesE, celltext::Int(record.noteCount[0]));
        set(ColNotesN, celltext::Int(record.noteCount[1]));
        set(ColNotesH, celltext::Int(record.noteCount[2]));
        set(ColVer, celltext::Fixed2(record.ver));
        // Dates belong to records by position; a record past the end of the table shows today's date.
        std::size_t index = static_cast<std::size_t>(r - 1);
        set(ColRegisterDate, index < dates.size() ? std::string(FieldText(dates[index].registerDate)) : today);
    }
    m_grid.FitColumnWidths();
    m_grid.Redraw();
}
