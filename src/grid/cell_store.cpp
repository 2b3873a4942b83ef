#include "grid/cell_store.h"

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
    const auto aligned = (reinterpret_cast<std::uintptr_t>(base.get()) + kHugePage - 1) & ~(kHugePage - 1);
    ::madvise(reinterpret_cast<void*>(aligned), bytes & ~(kHugePage - 1), MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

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

void CellStore::Relayout(int newColumns, bool compactTexts)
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

void CellStore::CompactTextsIfWorthIt()
{
    if (deadBytes > liveBytes && deadBytes > 64 * 1024)
        Relayout(columns, true);
}

void CellStore::AddRows(std::size_t added, int height)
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

void CellStore::RemoveRows(std::size_t count)
{
    rows.resize(count);
    // The rows left may lie anywhere in the cell array after a sort: lay them out again.
    Relayout(columns, false);
}

void CellStore::Clear()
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

} // namespace cellstore
