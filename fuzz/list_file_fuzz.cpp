// The list-file reader on arbitrary bytes: it never crashes or throws for a readable file, reports damage
// in one message, keeps exactly the whole entries the file holds, and what it read saves and reopens
// unchanged.
#include "fuzz_common.h"

#include "catalogue/song_catalogue.h"
#include "framework/file.h"

#include <cstring>

using namespace fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const InWorkFolder inWorkFolder;
    const std::string path = WriteInput("input.dat", data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);

    RecordingShell shell;
    CSongCatalogue catalogue(shell);
    try {
        Check(catalogue.OpenList(path) == 1, "OpenList returns 1");
    } catch (const FileError&) {
        Fail("a readable list file raised a file error");
    }
    Check(shell.messages.size() == 1 || shell.messages.size() == 2, "one count message, at most one damage message");
    const bool damaged = shell.messages.size() == 2;

    // The records are the file's whole records, byte for byte.
    const std::size_t recordBytes = catalogue.Records().size() * sizeof(ChartHeader);
    Check(size >= 4 + recordBytes || catalogue.Records().empty(), "no more records than the file holds");
    if (recordBytes > 0)
        Check(std::memcmp(catalogue.Records().data(), data + 4, recordBytes) == 0, "records are the file's bytes");

    // An undamaged file is what the catalogue would write, up to the shorter of the two (the short form
    // lacks the last count; bytes after the last table are not part of the list).
    const std::string written = catalogue.ListFileBytes();
    if (!damaged) {
        const std::size_t common = std::min(written.size(), input.size());
        Check(written.compare(0, common, input, 0, common) == 0, "an undamaged file reads back as it is");
    }

    // What was read saves and reopens unchanged, without a damage report.
    catalogue.SaveListAs("saved.dat");
    RecordingShell again;
    CSongCatalogue reopened(again);
    reopened.OpenList("saved.dat");
    Check(again.messages.size() == 1, "a saved list opens without damage");
    Check(reopened.ListFileBytes() == written, "save and reopen keep every byte");
    return 0;
}
