#include "grid/grid_ctrl.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>

int FixedTextMetrics::TextWidth(const std::string& bytes, bool semibold)
{
    const int n = static_cast<int>(bytes.size());
    return n * m_charWidth + (semibold ? n : 0);
}

namespace {

struct Cell {
    std::string text;
    unsigned state = 0;
    unsigned format = 0;
};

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

const std::string& EmptyText()
{
    static const std::string empty;
    return empty;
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
    cell->text = text;
    ++d->revision;
    return true;
}

std::string CGridCtrl::GetCellText(int row, int column) const
{
    return CellText(row, column);
}

const std::string& CGridCtrl::CellText(int row, int column) const
{
    const Cell* cell = d->At(row, column);
    return cell ? cell->text : EmptyText();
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

void CGridCtrl::FitColumnWidths()
{
    TextMetrics& m = Metrics();
    const int padding = 4 * m.SpaceWidth();
    // Measuring is the costly part with a real font. A first pass takes the quick width of each distinct
    // text once per face (never less than the exact width); a second pass measures exactly only the texts
    // of each column that could still be its widest.
    // The keys view the cells' own strings, which do not change during the call.
    std::unordered_map<std::string_view, int> quick[2];
    const int rowCount = GetRows();
    const int columns = d->columns;
    std::vector<int> quickWidths(static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(columns), 0);
    std::vector<int> widestQuick(columns, 0);
    for (int r = 0; r < rowCount; ++r) {
        const std::vector<Cell>& cells = d->rows[r].cells;
        for (int c = 0; c < columns; ++c) {
            const std::string& text = cells[c].text;
            if (text.empty())
                continue;
            const bool semibold = r < d->fixedRows || c < d->fixedColumns;
            auto [it, inserted] = quick[semibold].try_emplace(std::string_view(text), 0);
            if (inserted)
                it->second = m.TextWidth(text, semibold);
            quickWidths[static_cast<std::size_t>(r) * columns + c] = it->second;
            widestQuick[c] = std::max(widestQuick[c], it->second);
        }
    }

    std::unordered_map<std::string_view, int> exact[2];
    auto exactWidth = [&](const std::string& text, bool semibold) {
        auto [it, inserted] = exact[semibold].try_emplace(std::string_view(text), 0);
        if (inserted)
            it->second = m.ExactTextWidth(text, semibold);
        return it->second;
    };
    std::vector<int> widest(columns, 0);
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 measures the text with the widest quick width of each column; pass 1 every text whose
        // quick width reaches that exact width (only those can be wider).
        std::vector<bool> seeded(columns, false);
        for (int r = 0; r < rowCount; ++r) {
            const std::vector<Cell>& cells = d->rows[r].cells;
            for (int c = 0; c < columns; ++c) {
                const int q = quickWidths[static_cast<std::size_t>(r) * columns + c];
                if (q == 0 || (pass == 0 ? (seeded[c] || q < widestQuick[c]) : q <= widest[c]))
                    continue;
                const bool semibold = r < d->fixedRows || c < d->fixedColumns;
                widest[c] = std::max(widest[c], exactWidth(cells[c].text, semibold));
                seeded[c] = true;
            }
        }
    }
    for (int c = 0; c < columns; ++c)
        d->columnWidths[c] = widest[c] + padding;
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
    d->rows[row].cells[column].text = text;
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
    std::vector<Row>& rows = d->rows;
    const int first = d->fixedRows;
    std::vector<int> order(rows.size() - first);
    std::iota(order.begin(), order.end(), first);
    auto key = [&rows, column](int r) -> const std::string& { return rows[r].cells[column].text; };
    if (ascending)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a).compare(key(b)) < 0; });
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(b).compare(key(a)) < 0; });

    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (int r = 0; r < first; ++r)
        sorted.push_back(std::move(rows[r]));
    for (int r : order)
        sorted.push_back(std::move(rows[r]));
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
