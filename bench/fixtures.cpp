/*
 * Builds song lists and chart files from a seed, turns lists into file bytes and writes them to
 * disk. MakeChartHeader makes one song from its index and seed; MakeSongList gathers and shuffles
 * such songs, then walks them to fill the side tables, while WriteChartFolder puts the same
 * headers in front of random note data. Field values come from seeded generators, so the order of
 * draws is part of the result: a draw added or moved changes what that generator gives afterwards.
 * Encoded word lists are kept in statics shared by all calls.
 */
#include "fixtures.h"

#include "framework/code_page.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace benchfix {
namespace {

// A small, fast generator with a fixed sequence per seed (splitmix64).
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t Next()
    {
        // The step is odd, so the 64-bit state passes through all its values before repeating; the
        // overflow is ordinary unsigned wrap-around.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1; bound must not be zero, as it is the divisor. OneIn goes through here
    // too, so a yes-or-no question also uses up one draw.
    std::uint32_t Below(std::uint32_t bound) { return static_cast<std::uint32_t>(Next() % bound); }
    bool OneIn(std::uint32_t n) { return Below(n) == 0; }

private:
    std::uint64_t m_state;
};

// Words of song titles, in UTF-8; encoded into the code page once.
const char* const kTitleWords[] = {
    "사랑", "바람", "노래", "하늘", "별빛", "꿈", "밤", "여름", "겨울비", "그대", "눈물", "기억", "시간", "너에게",
    "푸른", "달빛", "소나기", "안녕", "우리", "처음", "마지막", "춤", "거리", "불꽃", "파도", "새벽", "봄날", "약속",
};
const char* const kAsciiTitleWords[] = {
    "Night", "Drive", "Dream", "Fever", "Blue", "Star", "Rain", "Fire", "Remix", "Love", "Dance", "Storm",
};

// Artists: every alias row (plain and inside longer or Korean text), names that are canonical already,
// and names that match no row.
const char* const kArtists[] = {
    "band KT live", "Grimvetra", "DJ Mx", "korvanti", "Kelu", "bellcord", "Lio Marr-Ven", "Frost Bite",
    "KT's", "GrimvetraOwl", "Mx.Quillbottoms", "suy.korvanti", "Tollgarden", "Frostmere",
    "김민수", "이수진 KT", "박 Frost 밴드", "Nobody", "kt lowercase", "The Anonymous",
};
const char* const kEditors[] = { "ed", "nomad", "편집자", "Chartmaker", "qnt-team", "홍길동" };

// Looks a list up by the address of its array, not by its words. The returned reference lasts only
// until a list not yet cached is asked for, since growing the cache can move its elements;
// MakeChartHeader therefore finishes with one list before it fetches the next.
const std::vector<std::string>& Encoded(const char* const* words, std::size_t count)
{
    static std::vector<std::vector<std::string>> cache;
    static std::vector<const char* const*> keys;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == words)
            return cache[i];
    std::vector<std::string> encoded;
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<std::string> bytes = codepage::FromUtf8(words[i]);
        // A word the code page cannot hold stays in UTF-8 instead of being dropped, so the list
        // keeps its length and the random picks keep their meaning.
        encoded.push_back(bytes ? *bytes : std::string(words[i]));
    }
    // Both vectors grow together: keys[i] must name the array whose words are in cache[i].
    keys.push_back(words);
    cache.push_back(std::move(encoded));
    return cache.back();
}

template <std::size_t N>
const std::vector<std::string>& EncodedList(const char* const (&words)[N])
{
    return Encoded(words, N);
}

void FillBytes(Random& random, void* data, std::size_t size)
{
    auto* bytes = static_cast<unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(random.Next());
}

// Unique ids in scattered order; some above 65,535 and a few with the highest bit set.
std::int32_t SongIdOf(std::uint32_t index)
{
    // Odd numbers, distinct by index; they stay unique under the bits added below while index is
    // under 524,288, where index * 2 + 1 still fits below bit 20. Index 5 gives 11, then 1,048,587
    // with that bit; index 50 gives 101, and with the highest bit set a negative id.
    std::uint32_t id = index * 2 + 1;
    if (index % 11 == 5)
        id |= 0x00100000u;
    if (index % 97 == 50)
        id |= 0x80000000u;
    return static_cast<std::int32_t>(id);
}

void AppendU32(std::string& out, std::uint32_t value)
{
    // Lowest byte first, whatever the host's order: 1000 (0x3E8) becomes E8 03 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// Writes a count, then the entries' memory as it stands, so T must be trivially copyable and laid
// out as in the file. An empty table is four zero bytes.
template <typename T>
void AppendTable(std::string& out, const std::vector<T>& table)
{
    AppendU32(out, static_cast<std::uint32_t>(table.size()));
    out.append(reinterpret_cast<const char*>(table.data()), table.size() * sizeof(T));
}

} // namespace

ChartHeader MakeChartHeader(std::uint32_t index, std::uint32_t seed)
{
    // The seed takes the upper half and the index the lower, so a header depends on that pair
    // alone and not on how many were made before it.
    Random random((static_cast<std::uint64_t>(seed) << 32) ^ index);
    ChartHeader h;
    // Has to come first, as it overwrites the whole struct; the assignments below then put valid
    // values over the noise.
    FillBytes(random, &h, sizeof h);   // opaque ranges and the bytes after each text's NUL
    h.songId = SongIdOf(index);
    h.ver = 1.0f + static_cast<float>(random.Below(300)) / 100.0f;
    // About one song in 200 gets a genre from 11 to 15, the others 0 to 10.
    h.genre = static_cast<std::uint16_t>(random.OneIn(200) ? 11 + random.Below(5) : random.Below(11));
    h.bpm = 70.0f + static_cast<float>(random.Below(15000)) / 100.0f;
    for (int i = 0; i < 3; ++i) {
        // The ranges overlap but climb: levels 1-6, 4-9 and 7-12, note counts from 150, 550 and
        // 950 upwards.
        h.level[i] = static_cast<std::uint16_t>(1 + 3 * i + random.Below(6));
        h.noteCount[i] = static_cast<std::int32_t>(150 + 400 * i + random.Below(900));
    }
    h.fileVer = static_cast<std::uint8_t>(random.Below(4));
    h.qntVer = 1.0f + static_cast<float>(random.Below(5)) / 4.0f;

    std::string title;
    if (random.OneIn(5)) {
        const auto& words = EncodedList(kAsciiTitleWords);
        for (std::uint32_t w = 0, n = 1 + random.Below(4); w < n; ++w)
            title += (w ? " " : "") + words[random.Below(static_cast<std::uint32_t>(words.size()))];
    } else {
        const auto& words = EncodedList(kTitleWords);
        for (std::uint32_t w = 0, n = 2 + random.Below(5); w < n; ++w)
            title += (w ? " " : "") + words[random.Below(static_cast<std::uint32_t>(words.size()))];
    }
    // The index at the end tells apart titles that drew the same words.
    title += " " + std::to_string(index);
    StoreFieldText(h.title, title);

    const auto& artists = EncodedList(kArtists);
    StoreFieldText(h.artist, artists[random.Below(static_cast<std::uint32_t>(artists.size()))]);
    const auto& editors = EncodedList(kEditors);
    StoreFieldText(h.editor, editors[random.Below(static_cast<std::uint32_t>(editors.size()))]);
    // The mask drops both bits that SongIdOf may add, so index 5 with id 1,048,587 names
    // "kiro11.qmd".
    StoreFieldText(h.qmdFileName, "kiro" + std::to_string(static_cast<std::uint32_t>(h.songId) & 0xFFFFFu) + ".qmd");
    return h;
}

SongList MakeSongList(std::size_t songs, std::uint32_t seed)
{
    SongList list;
    list.records.reserve(songs);
    for (std::size_t i = 0; i < songs; ++i)
        list.records.push_back(MakeChartHeader(static_cast<std::uint32_t>(i), seed));
    // Separate from the headers' generators: it drives the shuffle and then the side tables, so a
    // change in its draws leaves the records' contents alone.
    Random random(seed);
    // Lists are kept in the order songs were added, not by id.
    for (std::size_t i = songs; i > 1; --i)
        std::swap(list.records[i - 1], list.records[random.Below(static_cast<std::uint32_t>(i))]);

    for (const ChartHeader& h : list.records) {
        if (random.OneIn(10))
            list.newSongs.push_back({ h.songId, 1, static_cast<std::int32_t>(random.Below(2)), static_cast<std::int32_t>(random.Below(2)) });
        if (random.OneIn(3)) {
            static const std::int32_t kWon[] = { 500, 1000, 1500, 2000 };
            list.prices.push_back({ h.songId, kWon[random.Below(4)], static_cast<std::int32_t>(random.Below(6)),
                                    static_cast<std::int32_t>(random.Below(2)) });
        }
        RegisterDateEntry date;
        FillBytes(random, &date, sizeof date);   // bytes after the date's NUL are kept as they are
        date.songId = h.songId;
        char text[24];
        // Days stop at 28, so the date exists in whichever month is drawn; years run from 2003 to
        // 2008.
        std::snprintf(text, sizeof text, "%u-%02u-%02u", 2003 + random.Below(6), 1 + random.Below(12), 1 + random.Below(28));
        StoreFieldText(date.registerDate, text);
        list.registerDates.push_back(date);
    }
    // A merged list also carries entries of songs it no longer has, and repeated ids.
    if (!list.records.empty()) {
        // This id is even while SongIdOf gives only odd ones, so it can belong to no song. The
        // price after it repeats an id if the first song already drew a price.
        list.newSongs.push_back({ 0x7FFFFFF0, 1, 1, 1 });
        list.prices.push_back({ list.records.front().songId, 9999, 9, 9 });
    }
    return list;
}

std::string SongList::ListFileBytes() const
{
    std::string out;
    // The first 16 bytes are the four table counts. The sum is only a reservation; a wrong
    // estimate would cost a reallocation, not change the bytes.
    out.reserve(16 + records.size() * sizeof(ChartHeader) + (newSongs.size() + prices.size()) * 16 +
                registerDates.size() * sizeof(RegisterDateEntry));
    AppendTable(out, records);
    // The price file's bytes are exactly the tail of the list file, after the records.
    out += PriceFileBytes();
    return out;
}

std::string SongList::PriceFileBytes() const
{
    std::string out;
    // Nothing in the bytes says which table is which; only this order does.
    AppendTable(out, newSongs);
    AppendTable(out, prices);
    AppendTable(out, registerDates);
    return out;
}

std::vector<std::string> WriteChartFolder(const std::string& folder, std::size_t charts, std::uint32_t seed)
{
    std::vector<std::string> names;
    names.reserve(charts);
    Random random(seed + 7);
    std::string bytes;
    for (std::size_t i = 0; i < charts; ++i) {
        ChartHeader h = MakeChartHeader(static_cast<std::uint32_t>(i), seed);
        std::string name = MakeChartFileName(h.songId);
        // Charts 7, 57, 107 and so on; the replacement counts on the name ending in a
        // four-character extension. The returned list holds the name as written, in capitals.
        if (i % 50 == 7)
            name.replace(name.size() - 4, 4, ".QNT");   // the scan matches the extension without regard to case
        bytes.assign(reinterpret_cast<const char*>(&h), sizeof h);
        // Between 400 and 2,799 bytes follow the header.
        bytes.resize(sizeof h + 400 + random.Below(2400));   // note data after the header
        for (std::size_t b = sizeof h; b < bytes.size(); ++b)
            bytes[b] = static_cast<char>(random.Next());
        WritePlainFile(folder + "/" + name, bytes);
        names.push_back(name);
    }
    // Things the scan must skip.
    WritePlainFile(folder + "/readme.txt", "charts\n");
    WritePlainFile(folder + "/kiro1.qmd", std::string(1000, 'm'));
    ::mkdir((folder + "/sub").c_str(), 0777);
    // Has the right extension but lies one level down, so a scan that entered subfolders would
    // count one chart too many.
    WritePlainFile(folder + "/sub/kiro999999.qnt", std::string(300, 's'));
    return names;
}

TempFolder::TempFolder(const char* prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp writes the chosen name over the X's in place, so it needs the string's own writable
    // buffer.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // With an error code, a failed removal is dropped rather than thrown out of a destructor.
    std::filesystem::remove_all(m_path, ec);
}

void WritePlainFile(const std::string& path, const std::string& bytes)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than offered, so the loop goes on from where it stopped.
        // Empty input skips the loop and leaves an empty file.
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ::close(fd);
            // The descriptor is closed before the throw, but the partly written file stays on
            // disk.
            throw std::runtime_error("cannot write " + path);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

} // namespace benchfix
