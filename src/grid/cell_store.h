// The cell store of a grid: every cell's text, state and format, kept so that a list of 100,000 songs
// (2.5 million cells) stays small and fills fast. The grid (grid_ctrl.cpp and its neighbours) keeps its
// shape, sizes, selection and sort on top of it; nothing outside src/grid sees it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace cellstore {

// A cell is 8 bytes: where its text lies in the grid's text arena, the text's length, and which (state,
// format) pair it has. A row's cells lie side by side; a row names where they are, so a sort moves rows,
// not cells.

// Fresh memory costs a page fault per 4 KiB page on first touch, which for a large grid weighs more than
// writing the cells. Large blocks are placed on 2 MiB boundaries and ask the system for huge pages (it
// grants them where it is set to do so on request), so that they fault in 2 MiB at a time.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
};

// Zeroed memory (calloc: a large block comes from the system already zeroed, so nothing is written
// until the cells are). `base` owns the block; the result lies inside it.
void* ZeroedBlock(std::size_t bytes, std::unique_ptr<void, FreeDeleter>& base);

// Memory the caller writes before it reads (text blocks).
char* RawBlock(std::size_t bytes);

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
    std::uint16_t look;     // index of the cell's (state, format) pair, and kSharedText
};
static_assert(sizeof(Cell) == 8);
static_assert(std::is_trivially_copyable_v<Cell>);
constexpr std::uint16_t kLongText = 0xFFFF;
constexpr std::string_view kEmptyText("", 0);
constexpr std::uint16_t kLookMask = 0x7FFF;
// The top bit of `look`: the cell's text may be other cells' text too (a fill stores its text once for the
// cells it writes), so it is never rewritten in place.
constexpr std::uint16_t kSharedText = 0x8000;
constexpr std::uint16_t kLookElsewhere = kLookMask;   // the pair is in the grid's overflow map
// A cell of a row shown from the source that has not been written: it shows what the source gives (its
// text is empty), though its row has cells of its own for the cells that were.
constexpr std::uint16_t kLookFromSource = kLookMask - 1;
constexpr std::size_t kMaxLooks = kLookFromSource;
inline bool FollowsSource(const Cell& cell) { return (cell.look & kLookMask) == kLookFromSource; }

struct Look {
    unsigned state;
    unsigned format;
    bool operator==(const Look&) const = default;
    std::uint64_t Key() const { return std::uint64_t(state) << 32 | format; }
};

// A row: its cells, its height, its item value and whether it is hidden. A row keeps cells of its own only
// once one of them is written: until then its cells are empty, or, when it shows its item from the grid's
// source, they are what the source gives. A row shown from the source that was written keeps the cells
// written; its others still show what the source gives (FollowsSource) until the grid keeps them too.
// Cells never move while their row has them, so a cell found stays where it is until the grid's shape
// changes.
struct Row {
    Cell* cells = nullptr;   // the row's cells, side by side; null: none of its own
    std::int64_t itemData = 0;
    int height = 0;
    bool hidden = false;
    bool fromSource = false;   // the source gives the cells it has none of, or those that follow it
};

// Cells for rows, in zeroed blocks that grow with the grid and never move.
class CellBlocks {
public:
    // `count` empty cells side by side.
    Cell* Take(std::size_t count);
    void Clear()
    {
        m_blocks.clear();
        m_blocks.shrink_to_fit();
        m_used = m_capacity = 0;
    }
    void Swap(CellBlocks& other) noexcept
    {
        m_blocks.swap(other.m_blocks);
        std::swap(m_used, other.m_used);
        std::swap(m_capacity, other.m_capacity);
    }

private:
    static constexpr std::size_t kFirstBlock = 1024, kBlockMax = std::size_t(1) << 19;   // cells
    struct Block {
        std::unique_ptr<void, FreeDeleter> base;
        Cell* cells;
    };
    std::vector<Block> m_blocks;
    std::size_t m_used = 0, m_capacity = 0;   // of the last block
};

// A grid's cells: the rows, each with its cells (or none), the texts in the arena and the (state, format)
// pairs kept once each.
class CellStore {
public:
    std::vector<Row> rows;
    CellBlocks blocks;
    TextArena arena;
    std::size_t liveBytes = 0;       // arena bytes of the cells' texts
    std::size_t deadBytes = 0;       // arena bytes of texts since replaced
    std::vector<Look> looks { Look { 0, 0 } };
    std::unordered_map<std::uint64_t, std::size_t> lookIndex { { 0, 0 } };
    std::size_t lastLook = 0;        // the pair found last: a fill sets the same few again and again
    std::unordered_map<const Cell*, Look> overflowLooks;   // by cell, for kLookElsewhere
    int columns = 0;

    bool InRange(int row, int column) const
    {
        return row >= 0 && row < static_cast<int>(rows.size()) && column >= 0 && column < columns;
    }
    // The cell of a row that has cells of its own; null otherwise and out of range.
    const Cell* At(int row, int column) const
    {
        return InRange(row, column) && rows[row].cells ? &rows[row].cells[column] : nullptr;
    }
    Cell* At(int row, int column)
    {
        return InRange(row, column) && rows[row].cells ? &rows[row].cells[column] : nullptr;
    }
    // Gives a row empty cells of its own (it must have none).
    Cell* GiveCells(Row& row)
    {
        row.cells = blocks.Take(static_cast<std::size_t>(columns));
        return row.cells;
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
    static void StoreText(Cell& cell, std::string_view text, TextArena& into)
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
        if (!text.empty() && text.size() <= cell.length && cell.length != kLongText && !(cell.look & kSharedText)) {
            // A text no longer than the one it replaces takes its place; the rest of the place is dead.
            std::memmove(arena.At(cell.text), text.data(), text.size());
            cell.length = static_cast<std::uint16_t>(text.size());
            deadBytes += old - text.size();
        } else {
            StoreText(cell, text, arena);
            cell.look &= ~kSharedText;
            deadBytes += old;
        }
        liveBytes = liveBytes - old + Footprint(cell, text);
    }

    // The cell takes the text of `from`, which stays where it is for both (a fill writes one text into
    // many cells). Bytes are counted a cell each, as if each cell had its own copy.
    void ShareText(Cell& cell, Cell& from)
    {
        const std::size_t old = Footprint(cell, Text(cell));
        cell.text = from.text;
        cell.length = from.length;
        cell.look |= kSharedText;
        from.look |= kSharedText;
        deadBytes += old;
        liveBytes = liveBytes - old + Footprint(cell, Text(cell));
    }

    // The same, but the text always goes to a new place: the old bytes stay for any copy of the cell.
    void SetTextElsewhere(Cell& cell, std::string_view text)
    {
        const std::size_t old = Footprint(cell, Text(cell));
        StoreText(cell, text, arena);
        cell.look &= ~kSharedText;
        deadBytes += old;
        liveBytes = liveBytes - old + Footprint(cell, text);
    }

    // ---- States and formats

    // A grid has few distinct pairs (a list uses three); each is kept once and cells name it. Should a
    // grid use more than a cell can name, the further pairs are kept per cell in a map.
    Look LookOf(const Cell& cell) const
    {
        const unsigned index = cell.look & kLookMask;
        return index == kLookElsewhere ? overflowLooks.at(&cell) : looks[index];
    }

    void SetLook(Cell& cell, Look look)
    {
        std::size_t index = FindLook(look);
        if ((cell.look & kLookMask) == kLookElsewhere)
            overflowLooks.erase(&cell);
        if (index == kLookElsewhere)
            overflowLooks[&cell] = look;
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

    // Gives the rows with cells fresh cells, `newColumns` of them (kept columns keep their cells, new ones
    // start empty) and, when asked, copies the texts into a fresh arena without the dead ones.
    void Relayout(int newColumns, bool compactTexts);

    // Texts replaced by longer ones leave dead bytes behind; shape changes (which move cells anyway)
    // drop them once they outweigh the live ones.
    void CompactTextsIfWorthIt();

    // Rows without cells of their own, empty until written.
    void AddRows(std::size_t added, int height);

    void RemoveRows(std::size_t count);

    void Clear();
};

} // namespace cellstore
