#include "grid/grid_ctrl.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>

int FixedTextMetrics::TextWidth(const std::string& bytes, bool semibold)
{
    const int n = static_cast<int>(bytes.size());
    return n * m_charWidth + (semibold ? n : 0);
}

namespace {

// A cell's text in 16 bytes: up to 15 bytes inside, a longer text in a block of its own. Most cells of a
// song list hold short numbers, and a list of 100,000 songs has 2.5 million cells.
class CellString {
public:
    CellString() { Clear(); }
    ~CellString() { Release(); }
    CellString(const CellString& other) : CellString() { Assign(other.View()); }
    CellString(CellString&& other) noexcept
    {
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.Clear();
    }
    CellString& operator=(const CellString& other)
    {
        if (this != &other)
            Assign(other.View());
        return *this;
    }
    CellString& operator=(CellString&& other) noexcept
    {
        if (this != &other) {
            Release();
            std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
            other.Clear();
        }
        return *this;
    }

    std::string_view View() const
    {
        if (IsInside())
            return std::string_view(m_bytes, static_cast<unsigned char>(m_bytes[kTag]));
        char* data;
        std::uint32_t size;
        std::memcpy(&data, m_bytes, sizeof data);
        std::memcpy(&size, m_bytes + sizeof data, sizeof size);
        return std::string_view(data, size);
    }

    void Assign(std::string_view text)
    {
        if (text.size() <= kInside) {
            char copy[kInside];   // text may view this cell's own bytes
            std::memcpy(copy, text.data(), text.size());
            Release();
            std::memcpy(m_bytes, copy, text.size());
            m_bytes[kTag] = static_cast<char>(text.size());
            return;
        }
        if (text.size() > UINT32_MAX)
            throw std::length_error("cell text too long");
        char* data = new char[text.size()];
        std::memcpy(data, text.data(), text.size());
        Release();
        const auto size = static_cast<std::uint32_t>(text.size());
        std::memcpy(m_bytes, &data, sizeof data);
        std::memcpy(m_bytes + sizeof data, &size, sizeof size);
        m_bytes[kTag] = kOutside;
    }

private:
    static constexpr std::size_t kInside = 15;
    static constexpr std::size_t kTag = 15;
    static constexpr char kOutside = static_cast<char>(0xFF);

    bool IsInside() const { return m_bytes[kTag] != kOutside; }
    void Clear() { m_bytes[kTag] = 0; }
    void Release()
    {
        if (!IsInside()) {
            char* data;
            std::memcpy(&data, m_bytes, sizeof data);
            delete[] data;
            Clear();
        }
    }

    alignas(8) char m_bytes[16];
};

struct Cell {
    CellString text;
    unsigned state = 0;
    unsigned format = 0;
};
static_assert(sizeof(Cell) == 24);

// A row owns its cells, height and item value, so a sort moves all of them by moving the row.
struct Row {
    std::vector<Cell> cells;
    int height = 0;
    std::int64_t itemData = 0;
};

// New columns start this many space widths wide, until the caller sizes or fits them.
constexpr int kDefaultColumnSpaces = 10;

GridWindowFactory& WindowFactory()
{
    static GridWindowFactory factory;
    return factory;
}


}   // namespace

struct CGridCtrl::Impl {
    std::vector<Row> rows;
    std::vector<int> columnWidths;
    int columns = 0;
    int fixedRows = 0;
    int fixedColumns = 0;

    bool editing = true;
    bool dragDrop = false;
    bool rowSelectMode = true;
    bool singleRowSelect = false;
    bool headerSort = false;
    bool columnSizing = true;
    bool rowSizing = true;
    bool hasCellBackground = false;
    std::uint32_t cellBackground = 0;

    int focusRow = -1;
    int focusColumn = -1;
    int selFirst = -1;   // selected rows: selFirst..selLast, none when -1
    int selLast = -1;

    int sortColumn = -1;
    bool sortAscending = true;

    std::vector<ColumnGroup> groups;

    TextMetrics* metrics = nullptr;
    FixedTextMetrics fallbackMetrics;
    std::uint64_t revision = 0;

    bool InRange(int row, int column) const
    {
        return row >= 0 && row < static_cast<int>(rows.size()) && column >= 0 && column < columns;
    }
    const Cell* At(int row, int column) const
    {
        return InRange(row, column) ? &rows[row].cells[column] : nullptr;
    }
    Cell* At(int row, int column)
    {
        return InRange(row, column) ? &rows[row].cells[column] : nullptr;
    }
    void ClearFocusAndSelection()
    {
        focusRow = focusColumn = -1;
        selFirst = selLast = -1;
    }
};

CGridCtrl::CGridCtrl() : d(std::make_unique<Impl>()) {}

// The window goes first (declared last), while the model it shows still exists.
CGridCtrl::~CGridCtrl() = default;

// ---- Window

void CGridCtrl::SetWindowFactory(GridWindowFactory factory)
{
    WindowFactory() = std::move(factory);
}

bool CGridCtrl::CreateGridWindow(const GridRect& rect, void* parent, int id, std::uint32_t style)
{
    // One grid, one window: a second creation fails and keeps the window there is.
    if (m_window || !WindowFactory())
        return false;
    m_window = WindowFactory()(*this, parent, rect, id, style);
    if (!m_window)
        return false;
    Redraw();
    return true;
}

void CGridCtrl::MoveWindow(int x, int y, int width, int height)
{
    if (m_window)
        m_window->MoveWindow(x, y, width, height);
}

void CGridCtrl::PrintGrid()
{
    if (m_window)
        m_window->Print();
}

void CGridCtrl::Redraw()
{
    if (m_window)
        m_window->Invalidate();
}

void CGridCtrl::EnsureVisible(int row, int column)
{
    if (m_window)
        m_window->EnsureVisible(row, column);
}

void CGridCtrl::Changed()
{
    ++d->revision;
    Redraw();
}

// ---- Metrics

void CGridCtrl::SetTextMetrics(TextMetrics* metrics)
{
    d->metrics = metrics;
}

TextMetrics& CGridCtrl::Metrics()
{
    if (m_window) {
        if (TextMetrics* m = m_window->Metrics())
            return *m;
    }
    if (d->metrics)
        return *d->metrics;
    return d->fallbackMetrics;
}

// ---- Shape

bool CGridCtrl::SetRows(int count)
{
    if (count < 0)
        return false;
    const auto oldCount = static_cast<int>(d->rows.size());
    if (count > oldCount) {
        const int height = GetDefaultRowHeight();
        d->rows.reserve(count);
        for (int r = oldCount; r < count; ++r) {
            Row row;
            row.cells.resize(d->columns);
            row.height = height;
            d->rows.push_back(std::move(row));
        }
    } else {
        d->rows.resize(count);
    }
    d->fixedRows = std::min(d->fixedRows, count);
    if (d->focusRow >= count)
        d->focusRow = d->focusColumn = -1;
    if (d->selFirst >= count)
        d->selFirst = d->selLast = -1;
    else if (d->selLast >= count)
        d->selLast = count - 1;
    Changed();
    return true;
}

bool CGridCtrl::SetColumns(int count)
{
    if (count < 0)
        return false;
    if (count > d->columns) {
        const int width = kDefaultColumnSpaces * Metrics().SpaceWidth();
        d->columnWidths.resize(count, width);
    } else {
        d->columnWidths.resize(count);
    }
    for (Row& row : d->rows)
        row.cells.resize(count);
    d->columns = count;
    d->fixedColumns = std::min(d->fixedColumns, count);
    if (d->focusColumn >= count)
        d->focusRow = d->focusColumn = -1;
    Changed();
    return true;
}

bool CGridCtrl::SetFixedRows(int count)
{
    if (count < 0 || count > GetRows())
        return false;
    d->fixedRows = count;
    Changed();
    return true;
}

bool CGridCtrl::SetFixedColumns(int count)
{
    if (count < 0 || count > d->columns)
        return false;
    d->fixedColumns = count;
    Changed();
    return true;
}

int CGridCtrl::GetRows() const { return static_cast<int>(d->rows.size()); }
int CGridCtrl::GetColumns() const { return d->columns; }
int CGridCtrl::GetFixedRows() const { return d->fixedRows; }
int CGridCtrl::GetFixedColumns() const { return d->fixedColumns; }

void CGridCtrl::ClearGrid()
{
    d->rows.clear();
    d->rows.shrink_to_fit();
    d->columnWidths.clear();
    d->columns = 0;
    d->fixedRows = 0;
    d->fixedColumns = 0;
    d->groups.clear();
    d->ClearFocusAndSelection();
    d->sortColumn = -1;
    d->sortAscending = true;
    Changed();
}

// ---- Cells

bool CGridCtrl::SetCellText(int row, int column, const std::string& text)
{
    Cell* cell = d->At(row, column);
    if (!cell)
        return false;
    cell->text.Assign(text);
    ++d->revision;
    return true;
}

std::string CGridCtrl::GetCellText(int row, int column) const
{
    return std::string(CellText(row, column));
}

std::string_view CGridCtrl::CellText(int row, int column) const
{
    const Cell* cell = d->At(row, column);
    return cell ? cell->text.View() : std::string_view();
}

bool CGridCtrl::SetCellState(int row, int column, unsigned state)
{
    Cell* cell = d->At(row, column);
    if (!cell)
        return false;
    cell->state = state;
    ++d->revision;
    return true;
}

unsigned CGridCtrl::GetCellState(int row, int column) const
{
    const Cell* cell = d->At(row, column);
    return cell ? cell->state : 0;
}

bool CGridCtrl::SetCellFormat(int row, int column, unsigned format)
{
    Cell* cell = d->At(row, column);
    if (!cell)
        return false;
    cell->format = format;
    ++d->revision;
    return true;
}

unsigned CGridCtrl::GetCellFormat(int row, int column) const
{
    const Cell* cell = d->At(row, column);
    return cell ? cell->format : 0;
}

bool CGridCtrl::SetItemData(int row, std::int64_t value)
{
    if (row < 0 || row >= GetRows())
        return false;
    d->rows[row].itemData = value;
    ++d->revision;
    return true;
}

std::int64_t CGridCtrl::GetItemData(int row) const
{
    if (row < 0 || row >= GetRows())
        return 0;
    return d->rows[row].itemData;
}

// ---- Sizes

int CGridCtrl::GetDefaultRowHeight()
{
    TextMetrics& m = Metrics();
    return m.LineHeight() + 2 * m.SpaceWidth();
}

bool CGridCtrl::SetRowPixels(int row, int pixels)
{
    if (row < 0 || row >= GetRows() || pixels < 0)
        return false;
    d->rows[row].height = pixels;
    ++d->revision;
    return true;
}

int CGridCtrl::GetRowPixels(int row) const
{
    if (row < 0 || row >= GetRows())
        return -1;
    return d->rows[row].height;
}

bool CGridCtrl::SetColumnPixels(int column, int pixels)
{
    if (column < 0 || column >= d->columns || pixels < 0)
        return false;
    d->columnWidths[column] = pixels;
    ++d->revision;
    return true;
}

int CGridCtrl::GetColumnPixels(int column) const
{
    if (column < 0 || column >= d->columns)
        return -1;
    return d->columnWidths[column];
}

namespace {

// Estimates text widths from per-character quick widths that it asks for once each. A byte below 0x80
// is a character of its own; any other byte starts a two-byte character, as in the double-byte code pages
// the records are kept in (in a single-byte code page such a pair is two characters measured together).
// Quick widths round each character up, so an estimate is never less than the text's exact width.
class AdvanceCache {
public:
    AdvanceCache(TextMetrics& metrics, bool semibold) : m_metrics(metrics), m_semibold(semibold) { m_ascii.fill(-1); }

    int Estimate(std::string_view text)
    {
        int width = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const auto* end = p + text.size();
        while (p < end) {
            if (*p < 0x80) {
                int& w = m_ascii[*p];
                if (w < 0)
                    w = m_metrics.TextWidth(std::string(1, static_cast<char>(*p)), m_semibold);
                width += w;
                ++p;
            } else {
                const bool pair = p + 1 < end;
                const unsigned key = pair ? (unsigned(p[0]) << 8 | p[1]) : unsigned(p[0]);
                auto& page = m_double[key >> 8];
                if (!page) {
                    page = std::make_unique<std::array<int, 256>>();
                    page->fill(-1);
                }
                int& w = (*page)[key & 0xFF];
                if (w < 0)
                    w = m_metrics.TextWidth(std::string(reinterpret_cast<const char*>(p), pair ? 2 : 1), m_semibold);
                width += w;
                p += pair ? 2 : 1;
            }
        }
        return width;
    }

private:
    TextMetrics& m_metrics;
    bool m_semibold;
    std::array<int, 128> m_ascii;
    std::array<std::unique_ptr<std::array<int, 256>>, 256> m_double;   // by lead byte, then trail byte
};

// The few texts of a column with the widest estimates, each text once.
struct Candidates {
    static constexpr int kCount = 8;
    struct Entry {
        int estimate = -1;
        std::string_view text;
        bool semibold = false;
    };
    std::array<Entry, kCount> entries {};

    int Lowest() const { return entries[kCount - 1].estimate; }
    void Offer(int estimate, std::string_view text, bool semibold)
    {
        for (const Entry& e : entries)
            if (e.estimate == estimate && e.semibold == semibold && e.text == text)
                return;
        int i = kCount - 1;
        for (; i > 0 && entries[i - 1].estimate < estimate; --i)
            entries[i] = entries[i - 1];
        entries[i] = { estimate, text, semibold };
    }
};

}   // namespace

void CGridCtrl::FitColumnWidths()
{
    TextMetrics& m = Metrics();
    const int padding = 4 * m.SpaceWidth();
    // Measuring with the painting font is the costly part, and a list has millions of cells. Each text's
    // width is estimated from cached per-character quick widths (never less than the exact width), and
    // only the few texts of each column with the widest estimates are measured exactly. A text left out
    // is no wider than the lowest estimate kept, so the column takes at least that: no text is ever cut,
    // and when a column has no more distinct texts than are kept, its width is exact.
    AdvanceCache faces[2] { { m, false }, { m, true } };
    std::vector<Candidates> candidates(d->columns);
    const int rowCount = GetRows();
    for (int r = 0; r < rowCount; ++r) {
        const std::vector<Cell>& cells = d->rows[r].cells;
        for (int c = 0; c < d->columns; ++c) {
            const std::string_view text = cells[c].text.View();
            if (text.empty())
                continue;
            const bool semibold = r < d->fixedRows || c < d->fixedColumns;
            const int estimate = faces[semibold].Estimate(text);
            if (estimate > candidates[c].Lowest())
                candidates[c].Offer(estimate, text, semibold);
        }
    }
    std::map<std::pair<std::string_view, bool>, int> exact;   // a text in several columns is measured once
    for (int c = 0; c < d->columns; ++c) {
        int widest = std::max(candidates[c].Lowest(), 0);
        for (const Candidates::Entry& e : candidates[c].entries) {
            if (e.estimate < 0)
                continue;
            auto [it, inserted] = exact.try_emplace({ e.text, e.semibold }, 0);
            if (inserted)
                it->second = m.ExactTextWidth(std::string(e.text), e.semibold);
            widest = std::max(widest, it->second);
        }
        d->columnWidths[c] = widest + padding;
    }
    Changed();
}

// ---- Settings

void CGridCtrl::AllowEditing(bool on) { d->editing = on; ++d->revision; }
bool CGridCtrl::IsEditingAllowed() const { return d->editing; }
void CGridCtrl::AllowDragDrop(bool on) { d->dragDrop = on; ++d->revision; }
bool CGridCtrl::IsDragDropAllowed() const { return d->dragDrop; }
void CGridCtrl::SetRowSelectMode(bool on) { d->rowSelectMode = on; ++d->revision; }
bool CGridCtrl::IsRowSelectMode() const { return d->rowSelectMode; }
void CGridCtrl::SelectSingleRow(bool on) { d->singleRowSelect = on; ++d->revision; }
bool CGridCtrl::IsSingleRowSelect() const { return d->singleRowSelect; }
void CGridCtrl::AllowHeaderSort(bool on) { d->headerSort = on; ++d->revision; }
bool CGridCtrl::IsHeaderSortAllowed() const { return d->headerSort; }
void CGridCtrl::AllowColumnSizing(bool on) { d->columnSizing = on; ++d->revision; }
bool CGridCtrl::IsColumnSizingAllowed() const { return d->columnSizing; }
void CGridCtrl::AllowRowSizing(bool on) { d->rowSizing = on; ++d->revision; }
bool CGridCtrl::IsRowSizingAllowed() const { return d->rowSizing; }

void CGridCtrl::SetCellBackground(std::uint32_t colorref)
{
    d->cellBackground = colorref;
    d->hasCellBackground = true;
    Changed();
}

std::uint32_t CGridCtrl::GetCellBackground() const { return d->cellBackground; }
bool CGridCtrl::HasCellBackground() const { return d->hasCellBackground; }

// ---- Editing

bool CGridCtrl::CanEditCell(int row, int column) const
{
    const Cell* cell = d->At(row, column);
    if (!d->editing || !cell || row < d->fixedRows || (cell->state & CellReadOnly))
        return false;
    // A fixed-column cell of a data row opens an editor only in row-select mode.
    return column >= d->fixedColumns || d->rowSelectMode;
}

bool CGridCtrl::EditCell(int row, int column, const std::string& text)
{
    if (!CanEditCell(row, column))
        return false;
    d->rows[row].cells[column].text.Assign(text);
    Changed();
    return true;
}

// ---- Focus and selection

void CGridCtrl::SetFocusCell(int row, int column)
{
    if (d->InRange(row, column)) {
        d->focusRow = row;
        d->focusColumn = column;
    } else {
        d->focusRow = d->focusColumn = -1;
    }
    Changed();
}

int CGridCtrl::GetFocusRow() const { return d->focusRow; }
int CGridCtrl::GetFocusColumn() const { return d->focusColumn; }

void CGridCtrl::SelectRows(int firstRow, int lastRow)
{
    if (d->singleRowSelect)
        firstRow = lastRow;
    if (firstRow > lastRow)
        std::swap(firstRow, lastRow);
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, GetRows() - 1);
    if (firstRow > lastRow)
        d->selFirst = d->selLast = -1;
    else {
        d->selFirst = firstRow;
        d->selLast = lastRow;
    }
    Changed();
}

bool CGridCtrl::IsRowSelected(int row) const
{
    return d->selFirst >= 0 && row >= d->selFirst && row <= d->selLast;
}

void CGridCtrl::ClearSelection()
{
    d->selFirst = d->selLast = -1;
    Changed();
}

// ---- Header sort

bool CGridCtrl::OnHeaderClick(int row, int column)
{
    if (!d->headerSort || !d->rowSelectMode || row < 0 || row >= d->fixedRows || column < 0 || column >= d->columns)
        return false;
    const bool ascending = column == d->sortColumn ? !d->sortAscending : true;
    d->sortColumn = column;
    d->sortAscending = ascending;

    // Sort row numbers, then move each row once. std::string::compare orders bytes as unsigned chars,
    // so "10" comes before "9" and bytes above 0x7F after ASCII. The sort is stable in both directions:
    // rows with equal keys keep their order, also when descending.
    // The keys are gathered first, next to their row numbers, so that comparing does not chase each
    // row's cells.
    std::vector<Row>& rows = d->rows;
    const int first = d->fixedRows;
    struct Key {
        std::string_view text;
        int row;
    };
    std::vector<Key> order;
    order.reserve(rows.size() - first);
    for (int r = first; r < static_cast<int>(rows.size()); ++r)
        order.push_back({ rows[r].cells[column].text.View(), r });
    if (ascending)
        std::stable_sort(order.begin(), order.end(), [](const Key& a, const Key& b) { return a.text.compare(b.text) < 0; });
    else
        std::stable_sort(order.begin(), order.end(), [](const Key& a, const Key& b) { return b.text.compare(a.text) < 0; });

    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (int r = 0; r < first; ++r)
        sorted.push_back(std::move(rows[r]));
    for (const Key& key : order)
        sorted.push_back(std::move(rows[key.row]));
    rows.swap(sorted);

    d->ClearFocusAndSelection();
    Changed();
    return true;
}

int CGridCtrl::GetSortColumn() const { return d->sortColumn; }
bool CGridCtrl::IsSortAscending() const { return d->sortAscending; }

// ---- Column groups

void CGridCtrl::AddColumnGroup(const int* columns, int count, const std::string& title)
{
    ColumnGroup group;
    group.groupTitle = title;
    if (columns && count > 0)
        group.groupColumns.assign(columns, columns + count);
    d->groups.push_back(std::move(group));
    Changed();
}

bool CGridCtrl::FindColumnGroup(int column, std::string& title, int& firstColumn, int& lastColumn) const
{
    for (const ColumnGroup& group : d->groups) {
        if (group.groupColumns.empty())
            continue;
        if (std::find(group.groupColumns.begin(), group.groupColumns.end(), column) != group.groupColumns.end()) {
            title = group.groupTitle;
            firstColumn = group.groupColumns.front();
            lastColumn = group.groupColumns.back();
            return true;
        }
    }
    return false;
}

const std::vector<ColumnGroup>& CGridCtrl::ColumnGroups() const { return d->groups; }

std::uint64_t CGridCtrl::Revision() const { return d->revision; }
