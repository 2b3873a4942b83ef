// Helpers shared by the test suites: a scripted Shell, a temporary working folder, and builders of
// records and list files.
#pragma once

#include "catalogue/chart_header.h"
#include "framework/shell.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A Shell whose dialogs answer from queues the test fills, and that records every message.
class FakeShell : public Shell {
public:
    std::vector<std::string> messages;        // ShowMessage texts, in order
    std::vector<std::string> errors;          // ShowError texts, in order
    std::deque<std::optional<std::string>> folderAnswers;
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::vector<std::string> folderTitles;
    std::vector<FileDialogSpec> openSpecs, saveSpecs;
    std::vector<std::string> questions;       // AskSaveChanges texts, in order
    std::deque<SaveAnswer> questionAnswers;   // answers in order; Discard once they run out
    struct FileQuestion {
        FileRisk risk;
        std::string text;
    };
    std::vector<FileQuestion> fileQuestions;  // ConfirmFileWrite calls, in order
    std::deque<bool> fileAnswers;             // answers in order; the Shell's own answer once they run out
    LocalDate today { 2006, 3, 7 };
    struct ShownList {
        std::string title;
        std::vector<std::string> lines;
    };
    std::vector<ShownList> lists;   // ShowList calls, in order
    // What happens while a list is up (a test activates lines, or shows the real dialog); none: nothing.
    std::function<void(const std::string& title, const std::vector<std::string>& lines,
                       const std::function<void(std::size_t)>& activate)>
        onList;

    // Long work as reported: each piece begun (its name, units, whether it may be cancelled), the units of
    // each report, and how many reports pass before the user cancels (none: never).
    struct Work {
        std::string what;
        std::uint64_t units;
        bool cancellable;
        std::vector<std::uint64_t> reports;
        bool ended = false;
    };
    std::vector<Work> works;
    std::optional<std::size_t> cancelAfterReports;

    void BeginWork(const std::string& what, std::uint64_t units, bool cancellable) override
    {
        works.push_back({ what, units, cancellable, {} });
    }
    bool WorkDone(std::uint64_t units) override
    {
        works.back().reports.push_back(units);
        return !cancelAfterReports || works.back().reports.size() <= *cancelAfterReports || !works.back().cancellable;
    }
    void EndWork() override { works.back().ended = true; }

    // ShowTable calls, in order, with every field made; the table's summary and lines also go where
    // the Shell's own ShowTable puts them (messages, lists).
    struct ShownTable {
        std::string title;
        std::string summary;
        std::vector<std::string> header;
        std::vector<std::vector<std::string>> rows;
    };
    std::vector<ShownTable> tables;
    // What happens instead of the Shell's own ShowTable (a test shows the real dialog); none: that.
    std::function<void(const std::string& title, const ReportTable& table, const std::function<void(std::size_t)>& activate)>
        onTable;
    std::deque<std::vector<std::string>> chartAnswers;   // PickChartFiles answers; nothing once they run out
    std::vector<std::string> chartTitles;

    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowTable(const std::string& title, const ReportTable& table,
                   const std::function<void(std::size_t)>& activate) override
    {
        ShownTable shown { title, table.summary, table.header, {} };
        for (std::size_t i = 0; i < table.rows; ++i) {
            shown.rows.emplace_back();
            for (std::size_t c = 0; c < table.header.size(); ++c)
                shown.rows.back().push_back(table.field(i, c));
        }
        tables.push_back(std::move(shown));
        if (onTable)
            onTable(title, table, activate);
        else
            Shell::ShowTable(title, table, activate);
    }
    std::vector<std::string> PickChartFiles(const std::string& title) override
    {
        chartTitles.push_back(title);
        if (chartAnswers.empty())
            return {};
        std::vector<std::string> answer = chartAnswers.front();
        chartAnswers.pop_front();
        return answer;
    }
    void ShowList(const std::string& title, const std::vector<std::string>& lines,
                  const std::function<void(std::size_t)>& activate) override
    {
        lists.push_back({ title, lines });
        if (onList)
            onList(title, lines, activate);
    }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    std::optional<std::string> BrowseForFolder(const std::string& title) override
    {
        folderTitles.push_back(title);
        return Next(folderAnswers);
    }
    LocalDate Today() override { return today; }
    SaveAnswer AskSaveChanges(const std::string& text) override
    {
        questions.push_back(text);
        if (questionAnswers.empty())
            return SaveAnswer::Discard;
        SaveAnswer answer = questionAnswers.front();
        questionAnswers.pop_front();
        return answer;
    }

    bool ConfirmFileWrite(FileRisk risk, const std::string& text) override
    {
        fileQuestions.push_back({ risk, text });
        if (fileAnswers.empty())
            return Shell::ConfirmFileWrite(risk, text);
        bool answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }

protected:
    std::optional<std::string> AskOpenFileName(const FileDialogSpec& request) override
    {
        openSpecs.push_back(request);
        return Next(openAnswers);
    }
    std::optional<std::string> AskSaveFileName(const FileDialogSpec& request) override
    {
        saveSpecs.push_back(request);
        auto answer = Next(saveAnswers);
        if (answer)
            *answer = WithDefaultExtension(*answer, request.defaultExt);
        return answer;
    }

private:
    static std::optional<std::string> Next(std::deque<std::optional<std::string>>& queue)
    {
        if (queue.empty())
            return std::nullopt;
        auto answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

// A fresh temporary folder that is also the current directory while the object lives.
class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    const std::filesystem::path& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

// A record with the given id, title and artist; every other byte from a pattern seeded by the id, so
// that round trips show any byte that moved.
ChartHeader MakeRecord(std::int32_t songId, const std::string& title = "", const std::string& artist = "");
// A record at the edges of what its fields hold: a title filling its whole field (no NUL), an artist of
// lead bytes to the end of its field, a Ver. that is not a number, an infinite BPM, a QNTVer. of -1e30,
// the largest level and file version, the least note count and a genre beyond the genre table.
ChartHeader MakeAwkwardRecord(std::int32_t songId);

std::string ReadFileBytes(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// The bytes of a full-form list file (or, with withRecords false, a price file).
std::string ListFileImage(const std::vector<ChartHeader>& records, const std::vector<NewSongEntry>& newSongs,
                          const std::vector<PriceEntry>& prices, const std::vector<RegisterDateEntry>& dates,
                          bool withRecords = true);
RegisterDateEntry MakeDate(std::int32_t songId, const std::string& text);

// Ends the whole test program with a message if it is still inside the guarded scope after `seconds`:
// an operation that hangs (a FIFO opened for reading waits for a writer forever) fails the run instead of
// blocking it.
class HangGuard {
public:
    HangGuard(const std::string& what, unsigned seconds = 20);
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

// Files that are not regular files, made at a path for the tests of what the editor does with them.
enum class SpecialFile { Fifo, DeviceLink, DanglingLink, Folder };
const char* SpecialFileName(SpecialFile kind);
// Makes one at path. DeviceLink is a link to a character device of the test's own (the null device,
// made beside path) where the test may make one, else to /dev/null; returns false when neither is safe
// to use here (the test then skips that case). DanglingLink points at "<path>.target", which is absent.
bool MakeSpecialFile(SpecialFile kind, const std::string& path);
