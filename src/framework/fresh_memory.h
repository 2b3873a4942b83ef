// Large tables that are about to be written from end to end (a list read from its file, the rows of a
// grid): their memory is asked of the system in one call instead of one page fault per page as it is
// first written. On a virtual machine a page fault costs microseconds, and a list of a million songs
// spans some 80,000 pages; backed at once, the read of such a list took three quarters of the time.
#pragma once

#include <cstddef>

namespace freshmemory {

// Backs the whole pages inside [begin, begin + bytes) with memory now (where the kernel can: Linux 5.14
// and later). Nothing is written to them and nothing changes what the caller may do with them; a range
// below 32 MiB (which may lie in memory the process has backed already), or a system that cannot, is left
// to fault as it is written.
void BackNow(const void* begin, std::size_t bytes);

// The same for the unused room of a vector that is about to grow by `count` elements (reserved first).
template <typename Vector>
void BackRoomFor(Vector& vector, std::size_t count)
{
    vector.reserve(vector.size() + count);
    BackNow(vector.data() + vector.size(), count * sizeof(typename Vector::value_type));
}

} // namespace freshmemory
