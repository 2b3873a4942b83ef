// What the editor asks of the desktop: message boxes, file and folder dialogs, and the date. The Qt
// application, the command-line tool and the tests each supply one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct LocalDate {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
};

// A common file dialog as the commands describe it.
struct FileDialogSpec {
    std::string filter;        // in the classic form "Label (*.dat)|*.dat||"
    std::string defaultExt;    // appended when the typed name has none, e.g. "dat"
    bool overwritePrompt = true;
    bool hideReadOnly = true;
    // The choice is read once and says nothing about where the saves go: the current directory stays.
    bool keepCurrentDirectory = false;
};

// Text on the clipboard: UTF-8, its fields separated by tabs (what spreadsheets put there) or, when the
// clipboard holds nothing but comma-separated values, by commas.
struct ClipboardText {
    std::string utf8;
    char separator = '\t';
};

// Lines of a report in a table (the changes of a compare, the charts an addition took): titles over its
// columns and the fields of each line, made when the table shows them, so that a long report holds only
// what its caller already has. Each line also has one text, which a shell without tables shows instead.
struct ReportTable {
    std::string summary;                  // what the report found, above the table (UTF-8); may be empty
    std::vector<std::string> header;      // the columns' titles
    std::size_t rows = 0;
    std::function<std::string(std::size_t row, std::size_t column)> field;
    std::function<std::string(std::size_t row)> line;
};

class Shell {
public:
    virtual ~Shell() = default;

    // A modal message box with the information icon and one OK button; text in UTF-8.
    virtual void ShowMessage(const std::string& text) = 0;
    // The standard report of a failed command (a file error, no memory). Defaults to a message box.
    virtual void ShowError(const std::string& text) { ShowMessage(text); }

    // A list of lines in a dialog with the given title (the findings of a check, the changes of a compare).
    // Activating line i calls activate(i); the dialog stays until the user closes it. The default shows the
    // lines in one message box.
    virtual void ShowList(const std::string& title, const std::vector<std::string>& lines,
                          const std::function<void(std::size_t)>& activate);

    // A report as a table in a dialog with the given title, its lines sortable by a click on a column's
    // title. Activating line i (in the caller's order, whatever the table's) calls activate(i); the dialog
    // stays until the user closes it. The default shows the summary as a message and the lines' texts as a
    // list (ShowList).
    virtual void ShowTable(const std::string& title, const ReportTable& table,
                           const std::function<void(std::size_t)>& activate);

    // The chart files of a song pack, several at once, or a folder of charts; the title says what for.
    // Full paths; nothing when cancelled (a shell with nobody to ask picks nothing). The current
    // directory stays where it is.
    virtual std::vector<std::string> PickChartFiles(const std::string&) { return {}; }

    // The folder browser with the given title line; nothing when cancelled.
    virtual std::optional<std::string> BrowseForFolder(const std::string& title) = 0;

    // File dialogs; nothing when cancelled. On confirmation the process's current directory moves to the
    // folder of the chosen file, unless the request keeps it: the saves, exports and scans write their
    // fixed-name files into the current directory, so they land beside the file the user chose.
    std::optional<std::string> GetOpenFileName(const FileDialogSpec& request);
    std::optional<std::string> GetSaveFileName(const FileDialogSpec& request);

    virtual LocalDate Today() = 0;

    // The question asked before unsaved work would be lost (text in UTF-8, naming the file): save it,
    // discard it, or cancel the command. A shell with nobody to ask (the command-line tool, which saves
    // only when told to) discards.
    enum class SaveAnswer { Save, Discard, Cancel };
    virtual SaveAnswer AskSaveChanges(const std::string& text);

    // The question asked before a file is written where the user may not expect it (text in UTF-8, naming
    // the file or its folder): true writes it, false leaves every file as it is. A shell with nobody to ask
    // writes what New and Save are documented to write (another list file, a file changed meanwhile) and
    // refuses the rest.
    enum class FileRisk {
        ReplacesOtherList,   // a "Trakdex.dat" that is not the file the list came from or was saved to
        ChangedOnDisk,       // a list or price file that another program changed since the editor read or wrote it
        DamagedList,         // the damaged list file the list was read from: only what could be read remains
        NoCopy,              // a file whose folder may not be written: written in place, without a copy
    };
    virtual bool ConfirmFileWrite(FileRisk risk, const std::string& text);

    // Long work (a scan, an open, a check): BeginWork names it (UTF-8) and says how many units it has (0:
    // not known); WorkDone reports the units done so far and answers false once the user asked to cancel,
    // after which the work stops and leaves the list and the files as they were; EndWork closes the
    // report. Work is reported through a WorkProgress, which calls these sparingly. A shell shows the
    // report as it can (the window: a dialog with Cancel once the work has run for half a second); by
    // default nothing is shown and nothing is cancelled.
    // Work that has begun to change what cannot be put back (the list's fill after an open) is not
    // `cancellable`: its report offers no Cancel.
    virtual void BeginWork(const std::string& what, std::uint64_t units, bool cancellable)
    {
        (void)what, (void)units, (void)cancellable;
    }
    virtual bool WorkDone(std::uint64_t units) { (void)units; return true; }
    virtual void EndWork() {}

    // The clipboard. By default one of the process's own (the command-line tool and tests have no other).
    virtual void SetClipboardText(const std::string& utf8) { m_clipboard = ClipboardText { utf8, '\t' }; }
    virtual std::optional<ClipboardText> GetClipboardText() { return m_clipboard; }

protected:
    // Return the full path of the chosen file (the default extension already applied), or nothing.
    virtual std::optional<std::string> AskOpenFileName(const FileDialogSpec& request) = 0;
    virtual std::optional<std::string> AskSaveFileName(const FileDialogSpec& request) = 0;

private:
    std::optional<ClipboardText> m_clipboard;
};

// One piece of long work as the shell reports it, from construction to destruction. Done(units) is cheap
// to call for every unit: the shell hears of it about 500 times over the work (every 256 units when their
// number is not known). Cancelled() stays true once the user asked to cancel.
class WorkProgress {
public:
    enum class Cancel { Allowed, NotAllowed };
    WorkProgress(Shell& shell, const std::string& what, std::uint64_t units, Cancel cancel = Cancel::Allowed);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // False once the user asked to cancel.
    bool Done(std::uint64_t units)
    {
        if (units < m_next || m_cancelled)
            return !m_cancelled;
        return Report(units);
    }
    bool Cancelled() const { return m_cancelled; }

private:
    bool Report(std::uint64_t units);

    Shell& m_shell;
    std::uint64_t m_stride;
    std::uint64_t m_next = 0;
    bool m_cancelled = false;
};

// The local date of the system clock.
LocalDate SystemToday();
// Applies a dialog's default extension to a typed name that has none.
std::string WithDefaultExtension(const std::string& path, const std::string& defaultExt);
// Makes the folder of a file the current directory, as confirming a file dialog does; a folder that
// cannot be entered leaves the current directory as it is.
void EnterFolderOf(const std::string& path);
// An absolute form of path (relative paths resolve against the current directory).
std::string AbsolutePath(const std::string& path);
