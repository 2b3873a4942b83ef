/*
 * Gives the fuzz targets a folder to work in, files written there whole and a way to stop on a
 * broken property. WorkFolder makes the folder on its first call; WriteInput and InWorkFolder both
 * go through it, so either may come first. Failed writes and directory changes end in Fail, which
 * aborts.
 */
#include "fuzz_common.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fuzzing {

const std::string& WorkFolder()
{
    static const std::string folder = [] {
        // A memory file system when there is one: the saves flush every file, which a disk makes slow.
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
            ? std::filesystem::path("/dev/shm")
            : std::filesystem::temp_directory_path();
        std::string pattern = (base / "trakdex-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
        if (!::mkdtemp(pattern.data()))
            Fail("cannot make the work folder");
        // Removed when the fuzzer exits normally; a crash leaves it for inspection.
        static std::string toRemove = pattern;
        // Registered after toRemove is constructed, so at exit it runs before that string is
        // destroyed.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(toRemove, ec);
        });
        return pattern;
    }();
    return folder;
}

std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    std::string path = WorkFolder() + "/" + name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        Fail("cannot write the input file");
    std::size_t done = 0;
    // A write may take fewer bytes than asked; empty input skips the loop and leaves an empty
    // file.
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            Fail("cannot write the input file");
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return path;
}

// The old directory must be opened before chdir changes what "." means.
InWorkFolder::InWorkFolder() : m_previous(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_previous < 0 || ::chdir(WorkFolder().c_str()) != 0)
        Fail("cannot enter the work folder");
}

InWorkFolder::~InWorkFolder()
{
    if (::fchdir(m_previous) != 0)
        Fail("cannot return from the work folder");
    ::close(m_previous);
}

void Fail(const char* what)
{
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

} // namespace fuzzing
