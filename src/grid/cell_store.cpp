/*
 * Hands out memory for cells and texts and rebuilds the store when its shape changes. Cells come
 * from zeroed blocks, so a cell just taken has an empty text and look 0. Taking rows or columns
 * away frees no cells by itself: Relayout copies the cells still in use into fresh blocks and
 * swaps these in, which makes earlier Cell pointers invalid.
 */
#include "grid/cell_store.h"

#include "framework/fresh_memory.h"

#include <algorithm>
#include <cstdlib>
#include <sys/mman.h>

namespace cellstore {

void* ZeroedBlock(std::size_t bytes, std::unique_ptr<void, FreeDeleter>& base)
{
    const bool huge = bytes >= 2 * kHugePage;
    base.reset(std::calloc(bytes + (huge ? kHugePage : 0), 1));
    if (!base)
        throw std::bad_alloc();
    if (!huge)
        return base.get();
    // The extra 2 MiB leaves room to round up: a base at 3 MiB gives 4 MiB, with `bytes` still
    // inside the block. `base` keeps the address calloc gave, the one free needs.
    const auto aligned = (reinterpret_cast<std::uintptr_t>(base.get()) + kHugePage - 1) & ~(kHugePage - 1);
    ::madvise(reinterpret_cast<void*>(aligned), bytes & ~(kHugePage - 1), MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

char* RawBlock(std::size_t bytes)
{
    // The size handed to aligned_alloc is a whole multiple of the alignment; text blocks, doubling
    // from 16 KiB, reach 2 MiB exactly.
    const bool huge = bytes >= kHugePage && bytes % kHugePage == 0;
    void* block = huge ? std::aligned_alloc(kHugePage, bytes) : std::malloc(bytes);
    if (!block)
        throw std::bad_alloc();
    if (huge)
        ::madvise(block, bytes, MADV_HUGEPAGE);
    return static_cast<char*>(block);
}

Cell* CellBlocks::Take(std::size_t count)
{
    if (count == 0)
        count = 1;   // a row of no columns still names cells of its own
    if (m_blocks.empty() || m_capacity - m_used < count) {
        // Blocks grow with the grid, so that a small grid stays small and a large one takes few.
        std::size_t capacity = m_blocks.empty() ? kFirstBlock : std::min(m_capacity * 2, kBlockMax);
        capacity = std::max(capacity, count);
        Block block;
        block.cells = static_cast<Cell*>(ZeroedBlock(capacity * sizeof(Cell), block.base));
        m_blocks.push_back(std::move(block));
        m_capacity = capacity;
        m_used = 0;
    }
    Cell* cells = m_blocks.back().cells + m_used;
    m_used += count;
    return cells;
}

void CellStore::Relayout(int newColumns, bool compactTexts)
{
    CellBlocks fresh;
    TextArena freshArena;
    std::unordered_map<const Cell*, Look> freshOverflow;
    const int kept = std::min(columns, newColumns);
    std::size_t live = 0;
    for (Row& row : rows) {
        if (!row.cells)
            continue;
        Cell* to = fresh.Take(static_cast<std::size_t>(newColumns));
        for (int c = 0; c < kept; ++c) {
            const Cell& from = row.cells[c];
            to[c] = from;
            if (compactTexts) {
                StoreText(to[c], Text(from), freshArena);
                to[c].look &= ~kSharedText;
            }
            live += Footprint(to[c], Text(from));
            // The map is keyed by the cell's address, so the pair has to be entered again under
            // the new one.
            if ((from.look & kLookMask) == kLookElsewhere)
                freshOverflow[&to[c]] = overflowLooks.at(&from);
        }
        row.cells = to;
    }
    blocks.Swap(fresh);
    overflowLooks.swap(freshOverflow);
    if (compactTexts) {
        arena.Swap(freshArena);
        deadBytes = 0;
    } else {
        // The old arena stays, so the texts of cells that were dropped turn from live to dead.
        deadBytes += liveBytes - live;
    }
    liveBytes = live;
    columns = newColumns;
}

void CellStore::CompactTextsIfWorthIt()
{
    // With 100 KiB dead and 60 KiB live the texts are copied; with 50 KiB dead they are not,
    // however few are live.
    if (deadBytes > liveBytes && deadBytes > 64 * 1024)
        Relayout(columns, true);
}

void CellStore::AddRows(std::size_t added, int height)
{
    if (rows.size() + added > static_cast<std::size_t>(INT32_MAX))
        throw std::bad_alloc();
    Row row;
    row.height = height;
    freshmemory::BackRoomFor(rows, added);
    rows.resize(rows.size() + added, row);
}

void CellStore::RemoveRows(std::size_t count)
{
    rows.resize(count);
    // The cells of the rows taken away are left behind: lay the others out again.
    Relayout(columns, false);
}

void CellStore::Clear()
{
    rows.clear();
    rows.shrink_to_fit();
    blocks.Clear();
    arena.Clear();
    liveBytes = deadBytes = 0;
    looks.assign(1, Look { 0, 0 });
    lookIndex = { { 0, 0 } };
    lastLook = 0;
    overflowLooks.clear();
    columns = 0;
}

} // namespace cellstore
