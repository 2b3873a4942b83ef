// trakdex_floor: the floors of the editor's operations as whole processes, beside which scripts/bench
// runs trakdex-cli, and the fixtures they work on.
//   trakdex_floor list N FILE        write a list of N songs (the benchmarks' fixture)
//   trakdex_floor charts N DIR       write N charts into the existing folder DIR
//   trakdex_floor open FILE          read the list and format every record's texts once
//   trakdex_floor read FILE          read the list straight into its four tables, nothing formatted;
//                                    prints the record count
//   trakdex_floor read-backed FILE   the same, each table's memory asked of the system in one call first
//   trakdex_floor scan DIR           read each chart's header, sort, write Trakdex.dat durably (here),
//                                    then open's floor on it (the scan command shows the list it wrote)
//   trakdex_floor save FILE          open's floor, then write the list and price file durably (here)
//   trakdex_floor time CMD ARG...    run CMD (its output discarded); print its wall-clock milliseconds,
//                                    peak resident kilobytes and exit status
#include "bench_support.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int TimeCommand(char** command)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execvp(command[0], command);
        ::_exit(127);
    }
    int status = 0;
    rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child)
        return 1;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f %ld %d\n", ms, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace benchfix;
    const std::string action = argc > 1 ? argv[1] : "";
    if (argc == 4 && action == "list") {
        WritePlainFile(argv[3], MakeSongList(std::strtoul(argv[2], nullptr, 10)).ListFileBytes());
        return 0;
    }
    if (argc == 4 && action == "findings") {   // the list of `list N`, each song with a genre beyond the table
        SongList list = MakeSongList(std::strtoul(argv[2], nullptr, 10));
        for (ChartHeader& record : list.records)
            record.genre = 500;
        WritePlainFile(argv[3], list.ListFileBytes());
        return 0;
    }
    if (argc == 4 && action == "charts") {
        WriteChartFolder(argv[3], std::strtoul(argv[2], nullptr, 10));
        return 0;
    }
    if (argc == 3 && action == "open") {
        std::printf("%zu\n", FloorReadAndFormat(argv[2]));
        return 0;
    }
    if (argc == 3 && (action == "read" || action == "read-backed")) {
        try {
            std::printf("%zu\n", FloorReadTables(argv[2], action == "read-backed").records.size());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
        return 0;
    }
    if (argc == 3 && action == "scan") {
        std::vector<ChartHeader> records;
        std::printf("Total : %zu\n", FloorScan(argv[2], records));
        std::printf("%zu\n", FloorReadAndFormat("Trakdex.dat"));
        return 0;
    }
    if (argc == 3 && action == "save") {
        const std::string bytes = ReadPlainFile(argv[2]);
        std::printf("%zu\n", FloorFormat(bytes));
        FloorSave(SongListFromBytes(bytes));
        return 0;
    }
    if (argc > 2 && action == "time")
        return TimeCommand(argv + 2);
    std::fprintf(stderr, "usage: %s list N FILE | findings N FILE | charts N DIR | open FILE | read FILE | read-backed FILE | scan DIR | save FILE | time CMD...\n", argv[0]);
    return 2;
}
