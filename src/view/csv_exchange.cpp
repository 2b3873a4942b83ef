// The grid as CSV and back: export writes every cell as spreadsheets read it; import takes a spreadsheet's
// changes back into the cells, as if the user had typed them, and leaves what did not change alone.
#include "view/csv_exchange.h"

#include "framework/code_page.h"
#include "framework/file.h"
#include "framework/format_text.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "grid/grid_csv.h"
#include "view/trakdex_view.h"

#include <bitset>
#include <charconv>
#include <optional>
#include <unordered_map>

namespace {

// Spreadsheets take a file as UTF-8 only when it starts with a byte-order mark; without it Excel reads
// the system's ANSI code page. LibreOffice Calc recognises the mark too, and the import skips it.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

const FileDialogSpec kCsvDialog { "CSV (*.csv)|*.csv||", "csv", true, true, true };

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A whole decimal number, as a spreadsheet may rewrite one ("2.9" for "2.90", "1" for "1.00").
std::optional<double> WholeNumber(std::string_view text)
{
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A song id as a line gives it: a whole decimal integer of 32 bits.
std::optional<std::int32_t> WholeId(std::string_view text)
{
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Whether a field says what its cell shows: the same text as the export writes, or for a number column
// the same value.
bool SameAsCell(std::string_view field, std::string_view cellBytes, columns::Kind kind)
{
    if (codepage::ReadsAs(cellBytes, field))
        return true;
    if (kind != columns::Kind::Integer && kind != columns::Kind::Decimal)
        return false;
    const std::optional<double> a = WholeNumber(field);
    const std::optional<double> b = WholeNumber(cellBytes);
    return a && b && *a == *b;
}

constexpr std::size_t kMostListed = 20;

// Items separated by commas, the first few of them and then how many more there are.
std::string Listed(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size() && i < kMostListed; ++i)
        text += (i ? ", " : "") + items[i];
    if (items.size() > kMostListed)
        text = msg::Text(msg::Id::MoreItems, { text, items.size() - kMostListed });
    return text;
}

} // namespace

std::string CsvImportResult::Report() const
{
    if (refused)
        return refusal;
    return msg::Text(msg::Id::CsvImported, { cellsChanged, rowsChanged });
}

std::string CTrakdexView::GridText() const
{
    return csv::FromGrid(m_grid, csv::GridRows::Shown);
}

std::string CTrakdexView::CsvText() const
{
    return std::string(kUtf8Bom) + csv::FromGrid(m_grid, csv::GridRows::All);
}

Outcome CTrakdexView::ExportCsv(const std::string& path)
{
    if (const Outcome refused = RefuseWriteOverList(path); refused != Outcome::Done)
        return refused;
    WriteWholeFile(path, CsvText());
    return Outcome::Done;
}

bool CTrakdexView::OnUpdateExportCsv() const
{
    return m_grid.GetRows() > 0;
}

bool CTrakdexView::OnUpdateImportCsv() const
{
    return m_grid.GetRows() > 1;
}

Outcome CTrakdexView::OnExportCsv()
{
    // The CSV dialogs leave the current directory alone: it is where Save writes.
    std::optional<std::string> path = m_shell.GetSaveFileName(kCsvDialog);
    if (!path)
        return Outcome::Cancelled;
    return ExportCsv(*path);
}

Outcome CTrakdexView::OnImportCsv()
{
    FileDialogSpec request = kCsvDialog;
    request.overwritePrompt = false;
    std::optional<std::string> path = m_shell.GetOpenFileName(request);
    return path ? ImportCsvFile(*path) : Outcome::Cancelled;
}

Outcome CTrakdexView::ImportCsvFile(const std::string& path)
{
    const CsvImportResult result = ImportCsv(ReadWholeFile(path));
    if (result.cancelled)
        return ReportCancelled();
    m_shell.ShowMessage(result.Report());
    return result.refused ? Outcome::Refused : Outcome::Done;
}

CsvImportResult CTrakdexView::ImportCsv(std::string_view text)
{
    using columns::kTable;
    constexpr int kColumns = layout::kColumnCount;
    CsvImportResult result;
    auto refuse = [&](std::string why) {
        result.refused = true;
        result.refusal = msg::Text(msg::Id::CsvNotImported, { why });
        return result;
    };
    auto shownTitle = [&](int c) { return codepage::ToUtf8(m_grid.CellText(0, c)); };

    csv::Reader reader(text);
    csv::RecordView line;   // its fields view the text: most are compared and dropped
    if (!reader.Next(line)) {
        if (!reader.Error().empty())
            return refuse(msg::Text(msg::Id::CsvQuoteUnmatched, { reader.ErrorLine() }));
        return refuse(msg::Text(msg::Id::CsvNoHeader));
    }
    if (m_grid.GetRows() < 1 || m_grid.GetColumns() != kColumns)
        return refuse(msg::Text(msg::Id::GridNoTitles));

    // The header names the columns as the grid shows them, in either layout and in either language.
    const std::vector<std::string_view>& header = line.fields;
    auto matches = [&](auto titleOf) {
        if (header.size() != static_cast<std::size_t>(kColumns))
            return false;
        for (int c = 0; c < kColumns; ++c)
            if (header[static_cast<std::size_t>(c)] != titleOf(c))
                return false;
        return true;
    };
    bool known = matches(shownTitle);
    for (msg::Language language : { msg::Language::BuiltIn, msg::Language::English })
        for (columns::Layout titles : { columns::Layout::Catalogue, columns::Layout::Price })
            known = known || matches([&](int c) { return msg::TranslateTo(language, msg::kColumns, kTable[c].Title(titles)); });
    if (!known) {
        int c = 0;
        while (c < kColumns && static_cast<std::size_t>(c) < header.size() && header[static_cast<std::size_t>(c)] == shownTitle(c))
            ++c;
        const std::string given(static_cast<std::size_t>(c) < header.size() ? header[static_cast<std::size_t>(c)] : "");
        const std::string expected = c < kColumns ? shownTitle(c) : "";
        return refuse(msg::Text(msg::Id::CsvHeaderDiffers, { c + 1, QuotedText(given), QuotedText(expected) }));
    }

    // Lines and rows pair one to one: the k-th line with a song id goes to the k-th row with it, and a line
    // left without a row refuses the import (a mistyped id must not take another song's row). An export
    // left in its order names the rows one after another, so while each line names the id of the next
    // row, that row is its row (each id has come as often in the lines so far as in the rows so far). At
    // the first line that does not, the lines so far have taken exactly the rows so far, and the rows left
    // are gathered by id.
    struct RowsOfId {
        std::vector<int> rows;
        std::size_t linesSeen = 0;
    };
    std::unordered_map<std::int32_t, RowsOfId> rowsOfId;
    const int idColumn = columns::SongIdColumn().id;
    int nextInOrder = m_grid.GetFixedRows();   // -1 once the lines have left the grid's order
    // The id a row's ID cell shows: a row shown from the catalogue shows its record's, told without making
    // the text.
    auto idShown = [&](int r) -> std::optional<std::int32_t> {
        if (const int record = m_grid.IsRowFromSource(r) ? RecordOfRow(r) : -1; record >= 0)
            return m_catalogue.Records()[static_cast<std::size_t>(record)].songId;
        return WholeId(m_grid.CellText(r, idColumn));
    };
    auto rowOfLine = [&](std::int32_t id) {
        if (nextInOrder >= 0) {
            if (nextInOrder < m_grid.GetRows() && idShown(nextInOrder) == id)
                return nextInOrder++;
            rowsOfId.reserve(static_cast<std::size_t>(m_grid.GetRows() - nextInOrder));
            for (int r = nextInOrder; r < m_grid.GetRows(); ++r)
                if (std::optional<std::int32_t> rowId = idShown(r))
                    rowsOfId[*rowId].rows.push_back(r);
            nextInOrder = -1;
        }
        const auto rows = rowsOfId.find(id);
        if (rows == rowsOfId.end() || rows->second.linesSeen >= rows->second.rows.size())
            return -1;
        return rows->second.rows[rows->second.linesSeen++];
    };
    // Why a line found no row: its id is nowhere in the list, or earlier lines have taken every row with
    // it (one of them or this line has the wrong id). Looked up only for the refusal.
    auto unmatched = [&](const csv::RecordView& unpaired, std::int32_t id) {
        int rowsWithId = 0;
        for (int r = m_grid.GetFixedRows(); r < m_grid.GetRows(); ++r)
            rowsWithId += idShown(r) == id ? 1 : 0;
        if (rowsWithId == 0)
            return refuse(msg::Text(msg::Id::CsvIdNotInGrid, { unpaired.line, id }));
        std::vector<std::string> earlier;
        csv::Reader again(text);
        csv::Record other;
        again.Next(other);   // the header
        while (again.Next(other) && other.line < unpaired.line)
            if (other.fields.size() == static_cast<std::size_t>(kColumns) && WholeId(other.fields[static_cast<std::size_t>(idColumn)]) == id)
                earlier.push_back(std::to_string(other.line));
        return refuse(msg::Text(msg::Id::CsvIdRowsTaken, { unpaired.line, id, rowsWithId, Listed(earlier) }));
    };

    // First every line is checked and its changes gathered, so that a bad line changes nothing.
    struct Change {
        int row;
        int column;
        std::string bytes;
    };
    std::vector<Change> changes;
    constexpr int kRowsAhead = 8;
    std::optional<WorkProgress> progress(std::in_place, m_shell, msg::Text(msg::Id::ReadingCsv), text.size());
    while (reader.Next(line)) {
        if (!progress->Done(reader.Offset())) {
            result.cancelled = true;
            return result;
        }
        if (line.fields.size() != static_cast<std::size_t>(kColumns))
            return refuse(msg::Text(msg::Id::CsvFieldCount, { line.line, line.fields.size(), kColumns }));
        const std::string_view idField = line.fields[static_cast<std::size_t>(idColumn)];
        const std::optional<std::int32_t> id = WholeId(idField);
        if (!id)
            return refuse(msg::Text(msg::Id::CsvIdUnreadable, { line.line, QuotedText(idField) }));
        const int row = rowOfLine(*id);
        if (row < 0)
            return unmatched(line, *id);
        // A row shown from the catalogue tells the fields that read as its cells without making their texts.
        // (The song's entries of a row some lines ahead are asked for now: lines in the grid's order go to
        // the rows one after the other, whose entries lie far apart.)
        if (nextInOrder >= 0)
            for (const columns::Home home : { columns::Home::NewSong, columns::Home::Price })
                m_grid.PrefetchCell(nextInOrder + kRowsAhead, columns::StoredIn(home).front()->id, true);
        const std::bitset<kColumns> shown =
            m_grid.IsRowFromSource(row) ? m_cells.FieldsShown(m_grid.GetItemData(row), row, line.fields) : std::bitset<kColumns>();
        // The row number is where the row stands in the grid, not a value of the song: lines are matched
        // by id, so a spreadsheet may reorder them.
        for (int c = 0; c < kColumns; ++c) {
            if (kTable[c].kind == columns::Kind::RowNumber || shown[static_cast<std::size_t>(c)])
                continue;
            const std::string_view field = line.fields[static_cast<std::size_t>(c)];
            // A read-only cell is not imported, whatever its field says, once the field is in the code page,
            // as an ASCII field always is: its text need not be made.
            if (m_grid.IsEditingAllowed() && !m_grid.CanEditCell(row, c) && codepage::IsAscii(field))
                continue;
            if (SameAsCell(field, m_grid.CellText(row, c), kTable[c].kind))
                continue;
            std::optional<std::string> bytes = codepage::FromUtf8(field);
            const CellEdit check = bytes ? CheckCellText(row, c, *bytes) : CellEdit::NotInCodePage;
            if (check == CellEdit::ReadOnly || check == CellEdit::Unchanged)
                continue;   // a read-only column is not imported
            if (check != CellEdit::Stored)
                return refuse(msg::Text(msg::Id::CsvCellRefused, { line.line, ColumnName(c), RefusalReason(c, check) }));
            changes.push_back({ row, c, std::move(*bytes) });
        }
    }
    progress.reset();   // what follows only stores the changes
    if (!reader.Error().empty())
        return refuse(msg::Text(msg::Id::CsvQuoteUnmatched, { reader.ErrorLine() }));

    int lastRow = -1;
    StepScope step(*this);   // the whole import is one step
    for (const Change& change : changes) {
        StoreTakenCellText(change.row, change.column, change.bytes);
        ++result.cellsChanged;
        if (change.row != lastRow)
            ++result.rowsChanged;
        lastRow = change.row;
    }
    if (!changes.empty())
        m_grid.Redraw();
    return result;
}
