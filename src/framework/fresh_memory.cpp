#include "framework/fresh_memory.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace freshmemory {

void BackNow(const void* begin, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // glibc gives a block above 32 MiB a mapping of its own, fresh; a smaller one may be memory the process
    // freed before, already backed, which this would only walk again.
    constexpr std::size_t kWorthIt = std::size_t(32) << 20;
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
