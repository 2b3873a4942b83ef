// What the fuzz targets share: a silent shell that keeps its messages, and a private working folder.
#pragma once

#include "framework/shell.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

class RecordingShell : public Shell {
public:
    std::vector<std::string> messages;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::optional<std::string> BrowseForFolder(const std::string&) override { return std::nullopt; }
    LocalDate Today() override { return { 2006, 3, 7 }; }

protected:
    std::optional<std::string> AskOpenFileName(const FileDialogSpec&) override { return std::nullopt; }
    std::optional<std::string> AskSaveFileName(const FileDialogSpec&) override { return std::nullopt; }
};

// A folder of this process's own under the temporary folder, made once per process.
const std::string& WorkFolder();

// Makes the work folder the current directory for a scope, so that the fixed file names of the saves
// land there; libFuzzer's own relative paths need the old one back afterwards.
class InWorkFolder {
public:
    InWorkFolder();
    ~InWorkFolder();
    InWorkFolder(const InWorkFolder&) = delete;
    InWorkFolder& operator=(const InWorkFolder&) = delete;

private:
    int m_previous;
};

// Writes bytes as the whole content of a file in the work folder and returns its path.
std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size);

// Stops the run with a message when a property does not hold (libFuzzer then keeps the input).
[[noreturn]] void Fail(const char* what);
inline void Check(bool condition, const char* what)
{
    if (!condition)
        Fail(what);
}

} // namespace fuzzing
