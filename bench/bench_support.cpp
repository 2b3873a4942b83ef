#include "bench_support.h"

#include "view/grid_layout.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace benchfix {

const ListOnDisk& ListFixture(std::size_t songs)
{
    static std::map<std::size_t, std::unique_ptr<ListOnDisk>> made;
    auto& slot = made[songs];
    if (!slot) {
        slot = std::make_unique<ListOnDisk>();
        slot->list = MakeSongList(songs);
        slot->listPath = slot->folder / "Trakdex.dat";
        WritePlainFile(slot->listPath, slot->list.ListFileBytes());
    }
    return *slot;
}

namespace {

std::string ReadPlain(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    struct stat st {};
    ::fstat(fd, &st);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

template <typename T>
const T* Table(const std::string& bytes, std::size_t& pos, std::uint32_t& count)
{
    count = 0;
    if (pos + 4 <= bytes.size())
        std::memcpy(&count, bytes.data() + pos, 4);
    pos += 4;
    const T* entries = reinterpret_cast<const T*>(bytes.data() + pos);
    pos += std::size_t(count) * sizeof(T);
    return entries;
}

int Len(const char* field, std::size_t width)
{
    return static_cast<int>(::strnlen(field, width));
}

} // namespace

std::size_t FloorReadAndFormat(const std::string& listPath)
{
    const std::string bytes = ReadPlain(listPath);
    std::size_t pos = 0;
    std::uint32_t n, a, b, c;
    const ChartHeader* records = Table<ChartHeader>(bytes, pos, n);
    const NewSongEntry* marks = Table<NewSongEntry>(bytes, pos, a);
    const PriceEntry* prices = Table<PriceEntry>(bytes, pos, b);
    const RegisterDateEntry* dates = Table<RegisterDateEntry>(bytes, pos, c);

    std::string out;
    out.resize(std::size_t(n) * 320);
    char* p = out.data();
    char* end = out.data() + out.size();
    const NewSongEntry noMark {};
    const PriceEntry noPrice {};
    for (std::uint32_t i = 0; i < n; ++i) {
        const ChartHeader& h = records[i];
        const NewSongEntry& m = i < a ? marks[i] : noMark;
        const PriceEntry& pr = i < b ? prices[i] : noPrice;
        const auto id = static_cast<std::uint32_t>(h.songId);
        const char* date = i < c ? dates[i].registerDate : "";
        // One call per record with all 24 texts, '\t' between them.
        int w = std::snprintf(p, static_cast<std::size_t>(end - p),
                              "%d\tkiro%u_%u.qnt\t%.*s\t%d\t%d\t%d\t%d\t%d\t%d\t%.*s\t%.*s\t%.*s\t%.2f\t%d\t%d\t%d\t%d\t%s\t%d\t%d\t%d\t%d\t%.2f\t%.*s\n",
                              h.songId, id & 0xFFFF, id >> 16, Len(h.title, 64), h.title, m.newMark, m.latestMark, m.updateMark,
                              pr.wonPrice, pr.gemPrice, pr.nonePrice, Len(h.artist, 32), h.artist, Len(h.editor, 32), h.editor,
                              Len(h.qmdFileName, 32), h.qmdFileName, static_cast<double>(h.qntVer), h.fileVer, h.level[0],
                              h.level[1], h.level[2], h.genre < 11 ? layout::kGenreNames[h.genre] : "?",
                              static_cast<int>(std::trunc(h.bpm)), h.noteCount[0], h.noteCount[1], h.noteCount[2],
                              static_cast<double>(h.ver), i < c ? Len(date, 24) : 0, date);
        if (w < 0 || w >= end - p)
            break;
        p += w;
    }
    return static_cast<std::size_t>(p - out.data());
}

} // namespace benchfix
