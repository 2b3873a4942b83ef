// The price-file reader on arbitrary bytes: records untouched, earlier new-song entries kept first, damage
// reported in one message, and only whole entries taken.
#include "fuzz_common.h"

#include "catalogue/song_catalogue.h"
#include "fixtures.h"
#include "framework/file.h"

#include <cstring>

using namespace fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = WriteInput("MusicPrice-input.dat", data, size);

    static const benchfix::SongList base = benchfix::MakeSongList(3, 5);
    RecordingShell shell;
    CSongCatalogue catalogue(shell);
    catalogue.ReplaceAll(SongListImage { base.records, base.newSongs, base.prices, base.registerDates });
    try {
        catalogue.LoadPriceFile(path);
    } catch (const FileError&) {
        Fail("a readable price file raised a file error");
    }
    Check(shell.messages.size() <= 1, "at most one damage message");
    Check(catalogue.Records().size() == base.records.size() &&
              std::memcmp(catalogue.Records().data(), base.records.data(), base.records.size() * sizeof(ChartHeader)) == 0,
          "records untouched");
    Check(catalogue.NewSongs().size() >= base.newSongs.size() &&
              std::memcmp(catalogue.NewSongs().data(), base.newSongs.data(), base.newSongs.size() * sizeof(NewSongEntry)) == 0,
          "earlier new-song entries stay first");

    // The entries taken are the file's own bytes, in order.
    const std::size_t added = catalogue.NewSongs().size() - base.newSongs.size();
    if (added > 0)
        Check(size >= 4 + added * 16 && std::memcmp(catalogue.NewSongs().data() + base.newSongs.size(), data + 4, added * 16) == 0,
              "new-song entries are the file's bytes");
    if (shell.messages.empty()) {
        const std::string tables = catalogue.PriceFileBytes();
        std::string fileTables(reinterpret_cast<const char*>(data), size);
        // Our new-song table holds the earlier entries too: compare from the price count on.
        const std::size_t skip = 4 + added * 16;
        const std::size_t ours = 4 + catalogue.NewSongs().size() * 16;
        if (fileTables.size() > skip) {
            const std::size_t common = std::min(tables.size() - ours, fileTables.size() - skip);
            Check(tables.compare(ours, common, fileTables, skip, common) == 0, "an undamaged price file reads back as it is");
        }
    }
    return 0;
}
