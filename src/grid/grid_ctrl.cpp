#include "grid/grid_ctrl.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#include <unordered_map>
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

// ---- Cell storage
//
// A list of 100,000 songs has 2.5 million cells, so a cell is 8 bytes: where its text lies in the grid's
// text arena, the text's length, and which (state, format) pair it has. All cells live in one array,
// a row's cells side by side; a row names where its cells start, so a sort moves rows, not cells.

// Fresh memory costs a page fault per 4 KiB page on first touch, which for a large grid weighs more than
// writing the cells. Large blocks are placed on 2 MiB boundaries and ask the system for huge pages (it
// grants them where it is set to do so on request), so that they fault in 2 MiB at a time.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
};

// Zeroed memory (calloc: a large block comes from the system already zeroed, so nothing is written
// until the cells are). `base` owns the block; the result lies inside it.
void* ZeroedBlock(std::size_t bytes, std::unique_ptr<void, FreeDeleter>& base)
{
    const bool huge = bytes >= 2 * kHugePage;
    base.reset(std::calloc(bytes + (huge ? kHugePage : 0), 1));
    if (!base)
        throw std::bad_alloc();
    if (!huge)
        return base.get();
    const auto aligned = (reinterpret_cast<std::uintptr_t>(base.get()) + kHugePage - 1) & ~(kHugePage - 1);
    ::madvise(reinterpret_cast<void*>(aligned), bytes & ~(kHugePage - 1), MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

// Memory the caller writes before it reads (text blocks).
char* RawBlock(std::size_t bytes)
{
    const bool huge = bytes >= kHugePage && bytes % kHugePage == 0;
    void* block = huge ? std::aligned_alloc(kHugePage, bytes) : std::malloc(bytes);
    if (!block)
        throw std::bad_alloc();
    if (huge)
        ::madvise(block, bytes, MADV_HUGEPAGE);
    return static_cast<char*>(block);
}

// Texts live in blocks of at most 4 MiB, one after the other; a position is the block's number in the
// high bits and the offset inside the block in the low ones. A text longer than a block gets a block of
// its own. Nothing is zero-filled: every byte handed out is written by its text at once.
class TextArena {
public:
    static constexpr unsigned kOffsetBits = 22;
    static constexpr std::size_t kBlockMax = std::size_t(1) << kOffsetBits;
    static constexpr std::size_t kMaxBlocks = std::size_t(1) << (32 - kOffsetBits);

    char* At(std::uint32_t position) { return m_blocks[position >> kOffsetBits].bytes.get() + (position & (kBlockMax - 1)); }
    const char* At(std::uint32_t position) const
    {
        return m_blocks[position >> kOffsetBits].bytes.get() + (position & (kBlockMax - 1));
    }

    // Room for `size` bytes (size > 0); returns its position.
    std::uint32_t Allocate(std::size_t size)
    {
        if (m_blocks.empty() || m_blocks.back().capacity - m_used < size) {
            if (m_blocks.size() >= kMaxBlocks)
                throw std::bad_alloc();
            // Blocks grow with the texts, so that a small grid stays small and a large one takes few.
            std::size_t capacity = m_blocks.empty() ? kFirstBlock : std::min(m_blocks.back().capacity * 2, kBlockMax);
            capacity = std::max(capacity, size);
            m_blocks.push_back({ std::unique_ptr<char, FreeDeleter>(RawBlock(capacity)), capacity });
            m_used = 0;
        }
        const auto position = static_cast<std::uint32_t>((m_blocks.size() - 1) << kOffsetBits | m_used);
        m_used += size;
        return position;
    }

    void Clear()
    {
        m_blocks.clear();
        m_blocks.shrink_to_fit();
        m_used = 0;
    }

    void Swap(TextArena& other) noexcept
    {
        m_blocks.swap(other.m_blocks);
        std::swap(m_used, other.m_used);
    }

private:
    static constexpr std::size_t kFirstBlock = 16 * 1024;
    struct Block {
        std::unique_ptr<char, FreeDeleter> bytes;
        std::size_t capacity;
    };
    std::vector<Block> m_blocks;
    std::size_t m_used = 0;   // bytes used in the last block
};

struct Cell {
    std::uint32_t text;     // arena position; meaningless when the length is 0
    std::uint16_t length;   // kLongText: the length is the 8 bytes in front of the text
    std::uint16_t look;     // index of the cell's (state, format) pair; the top bit is kept for a mark
};
static_assert(sizeof(Cell) == 8);
static_assert(std::is_trivially_copyable_v<Cell>);
constexpr std::uint16_t kLongText = 0xFFFF;
constexpr std::string_view kEmptyText("", 0);
constexpr std::uint16_t kLookMask = 0x7FFF;
constexpr std::uint16_t kLookElsewhere = kLookMask;   // the pair is in the grid's overflow map
constexpr std::size_t kMaxLooks = kLookElsewhere;

struct Look {
    unsigned state;
    unsigned format;
    bool operator==(const Look&) const = default;
    std::uint64_t Key() const { return std::uint64_t(state) << 32 | format; }
};

// A row's cells start at `first` in the cell array; its height and item value travel with it.
struct Row {
    std::uint32_t first;
    int height;
    std::int64_t itemData;
};

// The cell array, zeroed (all cells empty) when made.
class CellArray {
public:
    CellArray() = default;
    explicit CellArray(std::size_t count)
        : m_cells(count ? static_cast<Cell*>(ZeroedBlock(count * sizeof(Cell), m_block)) : nullptr)
    {
    }
    Cell* get() const { return m_cells; }
    Cell& operator[](std::size_t i) const { return m_cells[i]; }
    void reset()
    {
        m_block.reset();
        m_cells = nullptr;
    }

private:
    std::unique_ptr<void, FreeDeleter> m_block;
    Cell* m_cells = nullptr;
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
    CellArray cells;
    std::size_t cellsUsed = 0;       // cells handed out to rows
    std::size_t cellCapacity = 0;
    TextArena arena;
    std::size_t liveBytes = 0;       // arena bytes of the cells' texts
    std::size_t deadBytes = 0;       // arena bytes of texts since replaced
    std::vector<Look> looks { Look { 0, 0 } };
    std::unordered_map<std::uint64_t, std::size_t> lookIndex { { 0, 0 } };
    std::size_t lastLook = 0;        // the pair found last: a fill sets the same few again and again
    std::unordered_map<std::size_t, Look> overflowLooks;   // by cell index, for kLookElsewhere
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
    // The selected rows: ranges of rows (first, last), ascending, neither overlapping nor touching.
    std::vector<std::pair<int, int>> selection;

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
        return InRange(row, column) ? &cells[rows[row].first + static_cast<std::size_t>(column)] : nullptr;
    }
    Cell* At(int row, int column)
    {
        return InRange(row, column) ? &cells[rows[row].first + static_cast<std::size_t>(column)] : nullptr;
    }
    const Cell* RowCells(int row) const { return &cells[rows[row].first]; }

    void ClearFocusAndSelection()
    {
        focusRow = focusColumn = -1;
        selection.clear();
    }

    // ---- Texts

    std::string_view Text(const Cell& cell) const
    {
        if (cell.length == 0)
            return kEmptyText;   // never a null pointer: callers copy from it with memcpy/memmove
        const char* bytes = arena.At(cell.text);
        if (cell.length != kLongText)
            return { bytes, cell.length };
        std::uint64_t size;
        std::memcpy(&size, bytes, sizeof size);
        return { bytes + sizeof size, static_cast<std::size_t>(size) };
    }

    static std::size_t Footprint(const Cell& cell, std::string_view text)
    {
        return cell.length == kLongText ? sizeof(std::uint64_t) + text.size() : cell.length;
    }

    // Writes the text into the arena for the cell. `text` may view the arena itself (blocks never move).
    void StoreText(Cell& cell, std::string_view text, TextArena& into)
    {
        if (text.empty()) {
            cell.text = 0;
            cell.length = 0;
        } else if (text.size() < kLongText) {
            const std::uint32_t position = into.Allocate(text.size());
            std::memcpy(into.At(position), text.data(), text.size());
            cell.text = position;
            cell.length = static_cast<std::uint16_t>(text.size());
        } else {
            const std::uint64_t size = text.size();
            const std::uint32_t position = into.Allocate(sizeof size + text.size());
            char* bytes = into.At(position);
            std::memcpy(bytes, &size, sizeof size);
            std::memcpy(bytes + sizeof size, text.data(), text.size());
            cell.text = position;
            cell.length = kLongText;
        }
    }

    void SetText(Cell& cell, std::string_view text)
    {
        const std::size_t old = Footprint(cell, Text(cell));
        if (!text.empty() && text.size() <= cell.length && cell.length != kLongText) {
            // A text no longer than the one it replaces takes its place; the rest of the place is dead.
            std::memmove(arena.At(cell.text), text.data(), text.size());
            cell.length = static_cast<std::uint16_t>(text.size());
            deadBytes += old - text.size();
        } else {
            StoreText(cell, text, arena);
            deadBytes += old;
        }
        liveBytes = liveBytes - old + Footprint(cell, text);
    }

    // ---- States and formats

    // A grid has few distinct pairs (a list uses three); each is kept once and cells name it. Should a
    // grid use more than a cell can name, the further pairs are kept per cell in a map.
    std::size_t CellIndex(const Cell& cell) const { return static_cast<std::size_t>(&cell - cells.get()); }

    Look LookOf(const Cell& cell) const
    {
        const unsigned index = cell.look & kLookMask;
        return index == kLookElsewhere ? overflowLooks.at(CellIndex(cell)) : looks[index];
    }

    void SetLook(Cell& cell, Look look)
    {
        std::size_t index = FindLook(look);
        if ((cell.look & kLookMask) == kLookElsewhere)
            overflowLooks.erase(CellIndex(cell));
        if (index == kLookElsewhere)
            overflowLooks[CellIndex(cell)] = look;
        cell.look = static_cast<std::uint16_t>((cell.look & ~kLookMask) | index);
    }

    std::size_t FindLook(Look look)
    {
        if (looks[lastLook] == look)
            return lastLook;
        auto [it, added] = lookIndex.try_emplace(look.Key(), looks.size());
        if (added) {
            if (looks.size() == kMaxLooks) {
                lookIndex.erase(it);
                return kLookElsewhere;
            }
            looks.push_back(look);
        }
        lastLook = it->second;
        return lastLook;
    }

    // ---- Shape

    // Lays the cells out again in row order with `newColumns` columns (kept columns keep their cells,
    // new ones start empty) and, when asked, copies the texts into a fresh arena without the dead ones.
    void Relayout(int newColumns, bool compactTexts)
    {
        const std::size_t count = rows.size() * static_cast<std::size_t>(newColumns);
        if (count > UINT32_MAX)
            throw std::bad_alloc();
        CellArray fresh(count);
        TextArena freshArena;
        std::unordered_map<std::size_t, Look> freshOverflow;
        const int kept = std::min(columns, newColumns);
        std::size_t live = 0;
        std::size_t next = 0;
        for (Row& row : rows) {
            Cell* to = fresh.get() + next;
            for (int c = 0; c < kept; ++c) {
                Cell& from = cells[row.first + static_cast<std::size_t>(c)];
                to[c] = from;
                if (compactTexts)
                    StoreText(to[c], Text(from), freshArena);
                live += Footprint(to[c], Text(from));
                if ((from.look & kLookMask) == kLookElsewhere)
                    freshOverflow[next + static_cast<std::size_t>(c)] = overflowLooks.at(CellIndex(from));
            }
            row.first = static_cast<std::uint32_t>(next);
            next += static_cast<std::size_t>(newColumns);
        }
        cells = std::move(fresh);
        cellsUsed = cellCapacity = count;
        overflowLooks.swap(freshOverflow);
        if (compactTexts) {
            arena.Swap(freshArena);
            deadBytes = 0;
        } else {
            deadBytes += liveBytes - live;
        }
        liveBytes = live;
        columns = newColumns;
    }

    // Texts replaced by longer ones leave dead bytes behind; shape changes (which move cells anyway)
    // drop them once they outweigh the live ones.
    void CompactTextsIfWorthIt()
    {
        if (deadBytes > liveBytes && deadBytes > 64 * 1024)
            Relayout(columns, true);
    }

    void AddRows(std::size_t added, int height)
    {
        const std::size_t width = static_cast<std::size_t>(columns);
        const std::size_t needed = cellsUsed + added * width;
        if (needed > UINT32_MAX || rows.size() + added > static_cast<std::size_t>(INT32_MAX))
            throw std::bad_alloc();
        if (needed > cellCapacity) {
            // Grown by half at least, so that adding rows one at a time stays linear.
            std::size_t capacity = std::max(needed, cellCapacity + cellCapacity / 2);
            capacity = std::min<std::size_t>(capacity, UINT32_MAX);
            CellArray grown(capacity);
            if (cellsUsed > 0)
                std::memcpy(grown.get(), cells.get(), cellsUsed * sizeof(Cell));
            cells = std::move(grown);
            cellCapacity = capacity;
        }
        // Cells past cellsUsed are still zero (empty): they come from calloc and are never handed back.
        rows.reserve(rows.size() + added);
        for (std::size_t i = 0; i < added; ++i) {
            rows.push_back({ static_cast<std::uint32_t>(cellsUsed), height, 0 });
            cellsUsed += width;
        }
    }

    void RemoveRows(std::size_t count)
    {
        rows.resize(count);
        // The rows left may lie anywhere in the cell array after a sort: lay them out again.
        Relayout(columns, false);
    }

    void Clear()
    {
        rows.clear();
        rows.shrink_to_fit();
        cells.reset();
        cellsUsed = cellCapacity = 0;
        arena.Clear();
        liveBytes = deadBytes = 0;
        looks.assign(1, Look { 0, 0 });
        lookIndex = { { 0, 0 } };
        lastLook = 0;
        overflowLooks.clear();
        columns = 0;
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
    if (count > oldCount)
        d->AddRows(static_cast<std::size_t>(count - oldCount), GetDefaultRowHeight());
    else if (count < oldCount)
        d->RemoveRows(static_cast<std::size_t>(count));
    d->CompactTextsIfWorthIt();
    d->fixedRows = std::min(d->fixedRows, count);
    if (d->focusRow >= count)
        d->focusRow = d->focusColumn = -1;
    while (!d->selection.empty() && d->selection.back().first >= count)
        d->selection.pop_back();
    if (!d->selection.empty())
        d->selection.back().second = std::min(d->selection.back().second, count - 1);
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
    if (count != d->columns)
        d->Relayout(count, false);
    d->CompactTextsIfWorthIt();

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
    d->Clear();
    d->columnWidths.clear();
    d->columnWidths.shrink_to_fit();
    d->fixedRows = 0;
    d->fixedColumns = 0;
    d->groups.clear();
    d->ClearFocusAndSelection();
    d->sortColumn = -1;
    d->sortAscending = true;
    Changed();
}

// ---- Cells

bool CGridCtrl::SetCellText(int row, int column, std::string_view text)
{
    Cell* cell = d->At(row, column);
    if (!cell)
        return false;
    d->SetText(*cell, text);
    ++d->revision;
    return true;
}

bool CGridCtrl::SetCellTextAndFormat(int row, int column, std::string_view text, unsigned format)
{
    Cell* cell = d->At(row, column);
    if (!cell)
        return false;
    if (d->LookOf(*cell).format != format)
        d->SetLook(*cell, { d->LookOf(*cell).state, format });
    d->SetText(*cell, text);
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
    return cell ? d->Text(*cell) : std::string_view();
}

bool CGridCtrl::SetCellState(int row, int column, unsigned state)
{
    Cell* cell = d->At(row, column);
    if (!cell)
        return false;
    d->SetLook(*cell, { state, d->LookOf(*cell).format });
    ++d->revision;
    return true;
}

unsigned CGridCtrl::GetCellState(int row, int column) const
{
    const Cell* cell = d->At(row, column);
    return cell ? d->LookOf(*cell).state : 0;
}

bool CGridCtrl::SetCellFormat(int row, int column, unsigned format)
{
    Cell* cell = d->At(row, column);
    if (!cell)
        return false;
    d->SetLook(*cell, { d->LookOf(*cell).state, format });
    ++d->revision;
    return true;
}

unsigned CGridCtrl::GetCellFormat(int row, int column) const
{
    const Cell* cell = d->At(row, column);
    return cell ? d->LookOf(*cell).format : 0;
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
        const Cell* cells = d->RowCells(r);
        for (int c = 0; c < d->columns; ++c) {
            const std::string_view text = d->Text(cells[c]);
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
    if (!d->editing || !cell || row < d->fixedRows || (d->LookOf(*cell).state & CellReadOnly))
        return false;
    // A fixed-column cell of a data row opens an editor only in row-select mode.
    return column >= d->fixedColumns || d->rowSelectMode;
}

bool CGridCtrl::EditCell(int row, int column, const std::string& text)
{
    if (!CanEditCell(row, column))
        return false;
    d->SetText(*d->At(row, column), text);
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
    d->selection.clear();
    AddRowsToSelection(firstRow, lastRow);
}

void CGridCtrl::AddRowsToSelection(int firstRow, int lastRow)
{
    if (d->singleRowSelect) {
        d->selection.clear();
        firstRow = lastRow;
    }
    if (firstRow > lastRow)
        std::swap(firstRow, lastRow);
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, GetRows() - 1);
    if (firstRow <= lastRow) {
        // Ranges that overlap or touch the new one merge with it.
        std::vector<std::pair<int, int>> merged;
        merged.reserve(d->selection.size() + 1);
        bool placed = false;
        for (const auto& range : d->selection) {
            if (range.second + 1 < firstRow) {
                merged.push_back(range);
            } else if (range.first > lastRow + 1) {
                if (!placed)
                    merged.emplace_back(firstRow, lastRow);
                placed = true;
                merged.push_back(range);
            } else {
                firstRow = std::min(firstRow, range.first);
                lastRow = std::max(lastRow, range.second);
            }
        }
        if (!placed)
            merged.emplace_back(firstRow, lastRow);
        d->selection.swap(merged);
    }
    Changed();
}

void CGridCtrl::DeselectRow(int row)
{
    std::vector<std::pair<int, int>> kept;
    kept.reserve(d->selection.size() + 1);
    for (const auto& range : d->selection) {
        if (row < range.first || row > range.second) {
            kept.push_back(range);
            continue;
        }
        if (range.first < row)
            kept.emplace_back(range.first, row - 1);
        if (row < range.second)
            kept.emplace_back(row + 1, range.second);
    }
    d->selection.swap(kept);
    Changed();
}

bool CGridCtrl::IsRowSelected(int row) const
{
    auto after = std::upper_bound(d->selection.begin(), d->selection.end(), row,
                                  [](int r, const std::pair<int, int>& range) { return r < range.first; });
    return after != d->selection.begin() && row <= std::prev(after)->second;
}

std::vector<int> CGridCtrl::SelectedRows() const
{
    std::vector<int> rows;
    for (const auto& range : d->selection)
        for (int r = range.first; r <= range.second; ++r)
            rows.push_back(r);
    return rows;
}

void CGridCtrl::ClearSelection()
{
    d->selection.clear();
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

    // Sort row numbers, then move each row once (a row is where its cells start, its height and value). std::string::compare orders bytes as unsigned chars,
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
        order.push_back({ d->Text(d->cells[rows[r].first + static_cast<std::size_t>(column)]), r });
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
