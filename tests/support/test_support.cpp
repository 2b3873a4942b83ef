#include "test_support.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

TempWorkDir::TempWorkDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "trakdex-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_path);
}

TempWorkDir::~TempWorkDir()
{
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
    std::filesystem::remove_all(m_path, ec);
}

ChartHeader MakeRecord(std::int32_t songId, const std::string& title, const std::string& artist)
{
    ChartHeader record;
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (std::size_t i = 0; i < sizeof record; ++i)
        bytes[i] = static_cast<unsigned char>((i * 31 + static_cast<unsigned>(songId) * 7 + 3) & 0xFF);
    record.songId = songId;
    StoreFieldText(record.title, title);
    StoreFieldText(record.artist, artist);
    StoreFieldText(record.editor, "ed");
    StoreFieldText(record.qmdFileName, "kiro" + std::to_string(songId) + ".qmd");
    record.genre = 1;
    record.bpm = 120.5f;
    record.ver = 1.25f;
    record.qntVer = 2.5f;
    record.fileVer = 3;
    record.level[0] = 1;
    record.level[1] = 5;
    record.level[2] = 9;
    record.noteCount[0] = 100;
    record.noteCount[1] = 200;
    record.noteCount[2] = 300;
    return record;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {
void AppendU32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}
template <typename T>
void AppendTable(std::string& out, const std::vector<T>& table)
{
    AppendU32(out, static_cast<std::uint32_t>(table.size()));
    out.append(reinterpret_cast<const char*>(table.data()), table.size() * sizeof(T));
}
} // namespace

std::string ListFileImage(const std::vector<ChartHeader>& records, const std::vector<NewSongEntry>& newSongs,
                          const std::vector<PriceEntry>& prices, const std::vector<RegisterDateEntry>& dates, bool withRecords)
{
    std::string out;
    if (withRecords)
        AppendTable(out, records);
    AppendTable(out, newSongs);
    AppendTable(out, prices);
    AppendTable(out, dates);
    return out;
}

RegisterDateEntry MakeDate(std::int32_t songId, const std::string& text)
{
    RegisterDateEntry entry;
    std::memset(&entry, 0x5A, sizeof entry);   // bytes after the NUL are kept as they are
    entry.songId = songId;
    StoreFieldText(entry.registerDate, text);
    return entry;
}
