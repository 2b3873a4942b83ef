// Peak memory of a list open in the grid. `trakdex_memory N...` writes a list of N songs, then runs
// itself as `trakdex_memory --measure FILE N` in a fresh process that opens the list, fills the grid and
// reports the peak of the heap (every allocation counted with its real block size) and of the resident
// set, relative to what the process held before the open.
#include "bench_support.h"

#include "view/trakdex_view.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::size_t g_current = 0;
std::size_t g_peak = 0;

std::size_t BlockSize(void* p)
{
    return ::malloc_usable_size(p) + sizeof(std::size_t);   // the allocator's header
}

void* Allocate(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    g_current += BlockSize(p);
    if (g_current > g_peak)
        g_peak = g_current;
    return p;
}

void Release(void* p) noexcept
{
    if (!p)
        return;
    g_current -= BlockSize(p);
    std::free(p);
}

long StatusKiB(const char* key)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long value = -1;
    std::size_t keyLength = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, keyLength) == 0)
            value = std::strtol(line + keyLength, nullptr, 10);
    std::fclose(f);
    return value;
}

int Measure(const char* path, long songs)
{
    benchfix::SilentShell shell;
    const std::size_t heapBefore = g_current;
    const long rssBefore = StatusKiB("VmRSS:");
    g_peak = g_current;
    {
        auto view = std::make_unique<CTrakdexView>(shell);
        view->m_catalogue.OpenList(path);
        view->FillCatalogueGrid();
        const std::size_t heapHeld = g_current - heapBefore;
        const std::size_t heapPeak = g_peak - heapBefore;
        const long rssPeak = StatusKiB("VmHWM:") - rssBefore;
        std::printf("%ld\t%zu\t%zu\t%.0f\t%.0f\t%.0f\n", songs, heapPeak, heapHeld, double(heapPeak) / double(songs),
                    double(heapHeld) / double(songs), double(rssPeak) * 1024.0 / double(songs));
    }
    return 0;
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0)
        return Measure(argv[2], std::strtol(argv[3], nullptr, 10));
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SONGS...\n", argv[0]);
        return 2;
    }
    std::printf("songs\tpeak heap bytes\theld heap bytes\tpeak/song\theld/song\tpeak RSS/song\n");
    std::fflush(stdout);
    for (int i = 1; i < argc; ++i) {
        const long songs = std::strtol(argv[i], nullptr, 10);
        benchfix::TempFolder folder("trakdex-memory");
        const std::string path = folder / "Trakdex.dat";
        benchfix::WritePlainFile(path, benchfix::MakeSongList(static_cast<std::size_t>(songs)).ListFileBytes());
        pid_t child = ::fork();
        if (child == 0) {
            std::string count = std::to_string(songs);
            ::execl("/proc/self/exe", argv[0], "--measure", path.c_str(), count.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return 1;
    }
    return 0;
}
