// Peak memory of a list open in the grid. `trakdex_memory N...` writes a list of N songs, then runs
// itself as `trakdex_memory --measure FILE N` in a fresh process that opens the list, fills the grid and
// reports the peak of the heap (every block from the C allocator, which operator new also uses, counted
// with its real size) and of the resident set, relative to what the process held before the open.
#include "bench_support.h"

#include "view/trakdex_view.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::size_t g_current = 0;
std::size_t g_peak = 0;

std::size_t BlockSize(void* p)
{
    return p ? ::malloc_usable_size(p) + sizeof(std::size_t) : 0;   // plus the allocator's header
}

void* Counted(void* p)
{
    g_current += BlockSize(p);
    if (g_current > g_peak)
        g_peak = g_current;
    return p;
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

// The C allocator's entry points, counted and passed on to glibc's own (operator new calls malloc).
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size) { return Counted(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) { return Counted(__libc_calloc(count, size)); }
void free(void* p)
{
    g_current -= BlockSize(p);
    __libc_free(p);
}
void* realloc(void* p, std::size_t size)
{
    const std::size_t old = BlockSize(p);
    void* grown = __libc_realloc(p, size);
    if (grown || size == 0)
        g_current -= old;
    return Counted(grown);
}
void* memalign(std::size_t alignment, std::size_t size) { return Counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    void* p = memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(std::size_t size) { return memalign(4096, size); }
void* pvalloc(std::size_t size) { return memalign(4096, (size + 4095) & ~std::size_t(4095)); }
}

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
