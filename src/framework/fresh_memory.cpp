#include "framework/fresh_memory.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace freshmemory {

void BackNow(const void* begin, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    constexpr std::size_t kWorthIt = 64 * 1024;   // a few pages fault as fast
    if (bytes < kWorthIt || page == 0)
        return;
    const auto from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(page - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);   // on failure, faults as before
#else
    (void)begin, (void)bytes;
#endif
}

} // namespace freshmemory
