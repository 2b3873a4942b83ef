// What the benchmark programs share: a silent shell, cached fixtures on disk, and the floor of a fill.
#pragma once

#include "fixtures.h"

#include "framework/shell.h"

#include <cstddef>
#include <memory>
#include <string>

namespace benchfix {

// A shell that shows nothing and answers no dialog; it counts messages so the work is not optimised away.
class SilentShell : public Shell {
public:
    std::size_t messages = 0;
    void ShowMessage(const std::string&) override { ++messages; }
    std::optional<std::string> BrowseForFolder(const std::string&) override { return std::nullopt; }
    LocalDate Today() override { return { 2006, 3, 7 }; }

protected:
    std::optional<std::string> AskOpenFileName(const FileDialogSpec&) override { return std::nullopt; }
    std::optional<std::string> AskSaveFileName(const FileDialogSpec&) override { return std::nullopt; }
};

// A list of `songs` songs written as a list file into a temporary folder, made once per size.
struct ListOnDisk {
    TempFolder folder { "trakdex-bench-list" };
    SongList list;
    std::string listPath;
};
const ListOnDisk& ListFixture(std::size_t songs);

// The floor of a fill: read the list file and format the 24 texts of every record with one snprintf
// per record into one buffer. Returns the bytes formatted.
std::size_t FloorReadAndFormat(const std::string& listPath);

} // namespace benchfix
