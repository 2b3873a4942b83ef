// Peak memory of a list open in the grid. `trakdex_memory N...` writes a list of N songs, then runs
// itself as `trakdex_memory --measure FILE N` in a fresh process that opens the list, fills the grid and
// reports the peak of the heap (every block from the C allocator, which operator new also uses, counted
// with its real size) and of the resident set, relative to what the process held before the open.
// A block aligned to a large boundary is counted with the slack that put it on that boundary, which
// depends on where the system maps it: the figures move by a few bytes a song between runs, so each
// size is measured in several fresh processes and the run with the median peak is reported.
#include "bench_support.h"

#include "view/trakdex_view.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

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
        benchfix::OpenInView(*view, path);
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

namespace {

// Runs the measurement in a fresh process and returns its line (without the line feed).
bool MeasureInChild(const char* self, const std::string& path, long songs, std::string& line)
{
    int out[2];
    if (::pipe(out) != 0)
        return false;
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        std::string count = std::to_string(songs);
        ::execl("/proc/self/exe", self, "--measure", path.c_str(), count.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    char buffer[512];
    ssize_t got;
    line.clear();
    while ((got = ::read(out[0], buffer, sizeof buffer)) > 0)
        line.append(buffer, static_cast<std::size_t>(got));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !line.empty();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0)
        return Measure(argv[2], std::strtol(argv[3], nullptr, 10));
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SONGS...\n", argv[0]);
        return 2;
    }
    std::printf("songs\tpeak heap bytes\theld heap bytes\tpeak/song\theld/song\tpeak RSS/song\tpeak/song over 5 runs\n");
    std::fflush(stdout);
    for (int i = 1; i < argc; ++i) {
        const long songs = std::strtol(argv[i], nullptr, 10);
        benchfix::TempFolder folder("trakdex-memory");
        const std::string path = folder / "Trakdex.dat";
        benchfix::WritePlainFile(path, benchfix::MakeSongList(static_cast<std::size_t>(songs)).ListFileBytes());
        constexpr int kRuns = 5;
        std::vector<std::pair<std::size_t, std::string>> runs;   // (peak heap, the line reported)
        for (int run = 0; run < kRuns; ++run) {
            std::string line;
            if (!MeasureInChild(argv[0], path, songs, line))
                return 1;
            runs.emplace_back(std::strtoull(line.c_str() + line.find('\t') + 1, nullptr, 10), line);
        }
        std::sort(runs.begin(), runs.end());
        std::printf("%s\t%.0f-%.0f\n", runs[kRuns / 2].second.c_str(), double(runs.front().first) / double(songs),
                    double(runs.back().first) / double(songs));
        std::fflush(stdout);
    }
    return 0;
}
