// trakdex-cli: the editor without a window. Runs its actions in order on one view, each exactly as the
// window's command of the same name, with dialogs answered by the action's argument.
#include "cli/english.h"
#include "framework/code_page.h"
#include "framework/commands.h"
#include "framework/csv.h"
#include "framework/file.h"
#include "framework/format_text.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "view/list_check.h"
#include "view/list_diff.h"
#include "view/trakdex_view.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

namespace {

// How a run ends. An action that ends with anything but Done ends the run with that status.
enum class Exit : int {
    Done = 0,
    FileError = 1,   // a file could not be read or written (the message is on stderr)
    Usage = 2,
    Refused = 3,     // an action was refused or failed
    Negative = 4,    // a query's answer is negative or not clean
};

class CliShell : public Shell {
public:
    std::optional<std::string> answer;   // what the next dialog answers
    std::optional<LocalDate> fixedToday;
    bool quiet = false;                  // --quiet: messages are held, not printed on stdout
    std::vector<std::string> heldMessages;   // the current action's messages, under --quiet
    int outputError = 0;                 // errno of the first failed write to stdout; 0 while none failed
    bool salvage = false;                // --salvage: a damaged list may be written over
    bool inPlace = false;                // --in-place: a file whose folder may not be written is written in place

    void ShowMessage(const std::string& text) override
    {
        if (quiet)
            heldMessages.push_back(text);
        else
            Print(text + '\n');
    }
    // Everything the run prints on stdout goes through here, written out at once. A write that fails (a
    // full disk, a closed pipe) is noted, prints nothing more, and ends the run after its action.
    void Print(std::string_view text)
    {
        if (outputError)
            return;
        errno = 0;
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
            outputError = errno ? errno : EIO;
    }
    void ShowError(const std::string& text) override { std::cerr << text << '\n' << std::flush; }
    // Long work shows its progress on a line of stderr when stderr is a terminal, after half a second,
    // and clears the line when it ends; pipes and files never see it. The run is cancelled with Ctrl+C:
    // every file the tool writes is replaced whole or not at all.
    void BeginWork(const std::string& what, std::uint64_t units, bool) override
    {
        if (m_workDepth++ == 0)
            m_work = { what, units, std::chrono::steady_clock::now(), false };
    }
    bool WorkDone(std::uint64_t units) override
    {
        if (m_workDepth == 0 || !::isatty(STDERR_FILENO))
            return true;
        const auto elapsed = std::chrono::steady_clock::now() - m_work.started;
        if (elapsed < std::chrono::milliseconds(500))
            return true;
        if (m_work.units)
            std::fprintf(stderr, "\r%s %3d%%", m_work.what.c_str(), static_cast<int>(std::min(units, m_work.units) * 100 / m_work.units));
        else
            std::fprintf(stderr, "\r%s %llu", m_work.what.c_str(), static_cast<unsigned long long>(units));
        std::fflush(stderr);
        m_work.shown = true;
        return true;
    }
    void EndWork() override
    {
        if (m_workDepth == 0 || --m_workDepth > 0)
            return;
        if (m_work.shown)
            std::fputs("\r\033[K", stderr);
    }
    std::optional<std::string> BrowseForFolder(const std::string&) override { return Take(); }
    std::vector<std::string> PickChartFiles(const std::string&) override
    {
        std::optional<std::string> path = Take();
        return path ? std::vector<std::string> { *path } : std::vector<std::string> {};
    }
    // A report is its summary, then its lines, each a message.
    void ShowTable(const std::string&, const ReportTable& table, const std::function<void(std::size_t)>&) override
    {
        if (!table.summary.empty())
            ShowMessage(table.summary);
        for (std::size_t i = 0; i < table.rows; ++i)
            ShowMessage(table.line(i));
    }
    LocalDate Today() override { return fixedToday ? *fixedToday : SystemToday(); }
    // New and Save write what they are documented to write; writing over a damaged list, or in place
    // without a copy, only when the run says so. A no makes the command refused: the run ends with 3.
    bool ConfirmFileWrite(FileRisk risk, const std::string& text) override
    {
        const char* option = risk == FileRisk::DamagedList ? "--salvage" : risk == FileRisk::NoCopy ? "--in-place" : nullptr;
        if (!option || (risk == FileRisk::DamagedList ? salvage : inPlace))
            return true;
        std::cerr << "trakdex-cli: " << text << " (refused; " << option << " writes it)\n" << std::flush;
        return false;
    }

protected:
    std::optional<std::string> AskOpenFileName(const FileDialogSpec&) override { return Take(); }
    std::optional<std::string> AskSaveFileName(const FileDialogSpec& request) override
    {
        auto path = Take();
        if (path)
            *path = WithDefaultExtension(*path, request.defaultExt);
        return path;
    }

private:
    struct Work {
        std::string what;
        std::uint64_t units = 0;
        std::chrono::steady_clock::time_point started;
        bool shown = false;
    };
    int m_workDepth = 0;
    Work m_work;

    std::optional<std::string> Take()
    {
        auto value = answer;
        answer.reset();
        return value;
    }
};

struct UsageError {
    std::string what;
};

bool IsIndex(const std::string& text)
{
    int value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= 0;
}

int ParseIndex(const std::string& text, const char* name)
{
    if (!IsIndex(text))
        throw UsageError { std::string(name) + " must be a number >= 0: " + QuotedText(text) };
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// A real calendar date written YYYY-MM-DD (year 1 to 9999), as the list check takes a register date.
std::optional<LocalDate> ParseDate(const std::string& text)
{
    if (!IsCalendarDate(text))
        return std::nullopt;
    LocalDate date;
    std::from_chars(text.data(), text.data() + 4, date.year);
    std::from_chars(text.data() + 5, text.data() + 7, date.month);
    std::from_chars(text.data() + 8, text.data() + 10, date.day);
    return date;
}

// ---- The actions

// What an action's operand is: text taken as it is, a path (made absolute when the script is read, since
// opening a file moves the current directory), a row or column number (checked when the script is read),
// a flag that may follow (its name in brackets, e.g. "[--csv]"; the operand is "1" when given, else ""),
// an option with a number that may follow (e.g. "[--column N]"; the operand is the number, or ""), or
// numbers that may follow together (the help shows a run of them in brackets, "[ROWS COLS]"): all of
// them when the next argument is a number, else none (each operand is then ""). Flags and options that
// follow one another may be given in any order.
enum class Operand { Text, Path, Index, Flag, Option, OptionalIndex };

struct OperandSpec {
    const char* name;   // as the help shows it
    Operand kind;
};

// What an action runs on: the one view of the run, its shell and the command router.
struct Session {
    CliShell& shell;
    CTrakdexView& view;
    CommandRouter& router;

    // Runs a command as the editor's menu does, with the next dialog answered by `answer`.
    Exit Command(int id, const std::string& name, std::optional<std::string> answer = std::nullopt);

    // The cell the last `find` found; the next one searches on after it.
    std::optional<std::pair<int, int>> lastFound;
};

// An action's operands, as given (paths already absolute, numbers already checked).
struct Operands {
    std::vector<std::string> text;
    const std::string& operator[](std::size_t i) const { return text[i]; }
    int Index(std::size_t i) const { return ParseIndex(text[i], ""); }
};

struct ActionSpec {
    const char* name;
    std::vector<OperandSpec> operands;
    const char* help;   // one line, or several separated by '\n'
    Exit (*run)(Session&, const Operands&);
};

// Standard output could not be written: what the run printed is incomplete, as with any file it writes.
Exit OutputFailed(int error)
{
    std::cerr << "trakdex-cli: cannot write to standard output: " << std::strerror(error) << '\n';
    return Exit::FileError;
}

Exit Refuse(const std::string& what)
{
    std::cerr << "trakdex-cli: " << what << '\n';
    return Exit::Refused;
}

Exit Disabled(const std::string& name)
{
    return Refuse(name + ": the command is disabled now");
}

// The status of a command's outcome; the command has shown its message (on stdout, a file error's report
// on stderr).
Exit ExitOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
    case Outcome::Cancelled: return Exit::Done;
    case Outcome::Refused:
    case Outcome::Failed: return Exit::Refused;
    case Outcome::Negative: return Exit::Negative;
    case Outcome::FileError:
    case Outcome::OutOfMemory: break;
    }
    return Exit::FileError;
}

Exit Session::Command(int id, const std::string& name, std::optional<std::string> answer)
{
    if (!router.IsEnabled(id))
        return Disabled(name);
    shell.answer = std::move(answer);
    return ExitOf(router.Execute(id));
}

// Import as the command does it, with the file given; a refused import (its message says why) ends the run.
Exit ImportCsv(Session& s, const Operands& a)
{
    if (!s.router.IsEnabled(cmd::ImportCsv))
        return Disabled("import-csv");
    return ExitOf(s.router.Run([&] { return s.view.ImportCsvFile(a[0]); }));
}

// A ROW of the tool is a row shown: one a filter hides is refused, with the view's message.
bool RowShown(Session& s, int row)
{
    return s.view.CheckRowShown(row);
}

Exit SetCell(Session& s, const Operands& a)
{
    if (!RowShown(s, a.Index(0)))
        return Exit::Refused;
    const CellEdit edit = s.view.TypeCellText(a.Index(0), a.Index(1), a[2]);
    if (Accepted(edit))
        return Exit::Done;
    return Refuse("set " + a[0] + " " + a[1] + ": " + s.view.RefusalText(a.Index(0), a.Index(1), edit));
}

Exit SortByColumn(Session& s, const Operands& a)
{
    if (!s.view.OnHeaderClick(0, a.Index(0)))
        return Refuse("sort " + a[0] + ": the grid cannot be sorted by that column");
    return Exit::Done;
}

Exit CheckList(Session& s, const Operands&)
{
    const std::optional<std::vector<CheckFinding>> findings = s.view.CheckList();
    if (!findings)   // this tool's runs end with Ctrl+C, not a cancel
        return Exit::Refused;
    std::string out;
    for (const CheckFinding& finding : *findings)
        out += finding.text + '\n';
    s.shell.Print(out);
    return findings->empty() ? Exit::Done : Exit::Negative;
}

// The other list is read into a catalogue of its own, where it stands: the open list and the current
// directory stay as they are. A file that cannot be read gets the editor's standard report.
Exit DiffWith(Session& s, const Operands& a)
{
    std::vector<ListChange> changes;
    const Outcome read = s.router.Run([&] {
        CSongCatalogue other(s.shell);
        if (!other.LoadList(a[0]))
            return Outcome::Refused;   // this tool's runs end with Ctrl+C, not a cancel
        std::optional<std::vector<ListChange>> compared = s.view.CompareWith(other);
        if (!compared)
            return Outcome::Refused;
        changes = std::move(*compared);
        return Outcome::Done;
    });
    if (read != Outcome::Done)
        return ExitOf(read);
    std::string out;
    if (a[1].empty()) {
        for (const ListChange& change : changes)
            out += ChangeLine(change) + '\n';
    } else {
        csv::AppendRecord(out, ChangeTableHeader());
        for (const ListChange& change : changes)
            csv::AppendRecord(out, ChangeFields(change));
    }
    s.shell.Print(out);
    return changes.empty() ? Exit::Done : Exit::Negative;
}

// The block of ROW COL ROWS COLS (the operands at `at`), ROWS counting the rows shown from ROW on.
CellBlock ShownBlock(Session& s, const Operands& a, std::array<std::size_t, 4> at = { 0, 1, 2, 3 })
{
    return s.view.OverShownRows({ a.Index(at[0]), a.Index(at[1]), a.Index(at[2]), a.Index(at[3]) });
}

Exit CopyBlock(Session& s, const Operands& a)
{
    if (!RowShown(s, a.Index(0)))
        return Exit::Refused;
    const CellBlock block = ShownBlock(s, a);
    const std::optional<std::string> text = s.view.BlockText(block.row, block.column, block.rows, block.columns);
    if (!text)
        return Refuse("copy " + a[0] + " " + a[1] + " " + a[2] + " " + a[3] + ": no cell of the grid is in that block");
    s.shell.Print(*text);
    return Exit::Done;
}

Exit PasteBlock(Session& s, const Operands& a)
{
    if (!RowShown(s, a.Index(0)))
        return Exit::Refused;
    if (a[3].empty() ? !s.view.PasteText(a.Index(0), a.Index(1), a[2]) : !s.view.PasteText(ShownBlock(s, a, { 0, 1, 3, 4 }), a[2]))
        return Refuse("paste " + a[0] + " " + a[1] + ": nothing was pasted");
    return Exit::Done;
}

Exit PrintGrid(Session& s, const Operands&)
{
    s.shell.Print(s.view.GridText());
    return Exit::Done;
}

// The next cell after the last find's match (from the top without one), round the end, as F3 finds it.
Exit FindNext(Session& s, const Operands& a)
{
    if (s.lastFound)
        s.view.FocusCell(s.lastFound->first, s.lastFound->second);
    else
        s.view.FocusCell(-1, -1);
    const FindResult found = s.view.FindText(a[0], FindDirection::Forward);
    if (!found.found) {
        s.shell.Print("not found\n");
        return Exit::Negative;
    }
    s.lastFound = std::make_pair(found.row, found.column);
    s.shell.Print(std::to_string(found.row) + ' ' + std::to_string(found.column) + '\n');
    return Exit::Done;
}

// Replace All as the find bar's does it: every match in the data cells (of one column with --column, which
// the focus then stands in, as in the window), one step; prints how many cells changed.
Exit ReplaceAll(Session& s, const Operands& a)
{
    FindOptions options;
    options.wholeCell = !a[3].empty();
    options.matchCase = !a[4].empty();
    if (!a[2].empty()) {
        const CGridCtrl& grid = s.view.Grid();
        const int column = a.Index(2);
        if (column < grid.GetFirstDataColumn() || column >= grid.GetColumns())
            return Refuse("replace --column " + a[2] + ": the grid has no column of data cells with that number");
        options.scope = FindScope::FocusedColumn;
        s.view.FocusCell(grid.GetFixedRows(), column);
    }
    const ReplaceResult replaced = s.view.ReplaceAll(a[0], a[1], options);
    if (replaced.outcome == Outcome::Done || replaced.outcome == Outcome::Negative)
        s.shell.Print(std::to_string(replaced.replaced) + " replaced\n");
    return ExitOf(replaced.outcome);
}

// The actions in the order the help lists them. A new action is one row here.
const std::vector<ActionSpec>& Actions()
{
    static const std::vector<ActionSpec> actions = {
        { "scan", { { "DIR", Operand::Path } },
          "New: build Trakdex.dat in the current directory from the charts (*.qnt) in DIR",
          [](Session& s, const Operands& a) { return s.Command(cmd::FileNew, "scan", a[0]); } },
        { "open", { { "FILE", Operand::Path } },
          "Open a list file (the current directory moves to its folder, as in the editor)",
          [](Session& s, const Operands& a) { return s.Command(cmd::FileOpen, "open", a[0]); } },
        { "prices", { { "FILE", Operand::Path } }, "Merge a price file into the open list and show the price view",
          [](Session& s, const Operands& a) { return s.Command(cmd::OpenPriceFile, "prices", a[0]); } },
        { "set", { { "ROW", Operand::Index }, { "COL", Operand::Index }, { "TEXT", Operand::Text } },
          "Type TEXT (UTF-8) into the grid cell at ROW, COL; text its field cannot hold\n(a Level above 65535, a "
          "title longer than 63 bytes) is refused", SetCell },
        { "copy", { { "ROW", Operand::Index }, { "COL", Operand::Index }, { "ROWS", Operand::Index }, { "COLS", Operand::Index } },
          "Print ROWS x COLS cells from ROW, COL on as tab-separated lines (UTF-8), cut at\nthe grid's edge; "
          "a block with no cell in the grid is refused",
          CopyBlock },
        { "paste", { { "ROW", Operand::Index }, { "COL", Operand::Index }, { "TEXT", Operand::Text },
                     { "ROWS", Operand::OptionalIndex }, { "COLS", Operand::OptionalIndex } },
          "Paste TEXT (UTF-8, fields split by tabs and newlines) from ROW, COL on, as\nthe editor's paste does: "
          "24 fields a line fill whole rows from column 1,\nread-only cells and cells past the grid's edge are "
          "skipped; a value its cell\ndoes not take refuses the whole paste, and so does a paste of which\n"
          "no value lands on a cell that can be edited (the header row, the row numbers,\npast the grid, no list open). "
          "With ROWS COLS, into that block as into a selected\none: a single value fills it, lines as wide "
          "as the block repeat down it when\ntheir number divides its height; a block outside the grid is refused",
          PasteBlock },
        { "fill", { { "ROW", Operand::Index }, { "COL", Operand::Index }, { "ROWS", Operand::Index }, { "COLS", Operand::Index },
                    { "TEXT", Operand::Text } },
          "Write TEXT (UTF-8) into every cell that can be edited of the block of ROWS x COLS\n"
          "cells from ROW, COL on, as Ctrl+Enter does (one step); a block outside the grid's\n"
          "data cells, or a value one of its cells does not take, is refused: nothing changes",
          [](Session& s, const Operands& a) {
              return RowShown(s, a.Index(0)) ? ExitOf(s.view.FillBlock(ShownBlock(s, a), a[4])) : Exit::Refused;
          } },
        { "fill-down", { { "ROW", Operand::Index }, { "COL", Operand::Index }, { "ROWS", Operand::Index }, { "COLS", Operand::Index } },
          "Copy the top row of the block down into its other rows, as Ctrl+D does (a block\n"
          "one row high takes the row above it); refused as fill is",
          [](Session& s, const Operands& a) {
              return RowShown(s, a.Index(0)) ? ExitOf(s.view.FillDown(ShownBlock(s, a))) : Exit::Refused;
          } },
        { "remove", { { "ROW", Operand::Index }, { "COUNT", Operand::OptionalIndex } },
          "Remove the songs of COUNT rows (1 without it) from ROW on, in the grid's order, as\n"
          "删除歌曲 does (one step): each record, its register date and its new-song and price\n"
          "entries unless a song that stays has its id; rows outside the grid are refused",
          [](Session& s, const Operands& a) { return ExitOf(s.view.RemoveRowsFrom(a.Index(0), a[1].empty() ? 1 : a.Index(1))); } },
        { "undo", {}, "Undo the last change of the list (set, paste, fill, fill-down, replace, remove,\nimport-csv, prices, apply, append, add-charts: each is one step); open and scan start a new history",
          [](Session& s, const Operands&) { return s.Command(cmd::EditUndo, "undo"); } },
        { "redo", {}, "Redo the last undone change",
          [](Session& s, const Operands&) { return s.Command(cmd::EditRedo, "redo"); } },
        { "sort", { { "COL", Operand::Index } },
          "Click the header of column COL: sorts the rows, number columns by value (empty\n"
          "and unreadable cells last), the others by text; a second click reverses. COL 0,\n"
          "the row numbers, puts the rows back in the list's own order. Rows keep their\n"
          "numbers 1, 2, 3 from the top, and every ROW given or printed is that number",
          SortByColumn },
        { "grid", {}, "Print the whole grid, header row included, as CSV (UTF-8) on stdout", PrintGrid },
        { "apply", {}, "Carry the grid's edited cells into the records (enabled once the list has\ndates); cells nobody edited keep their stored bytes; marks and prices typed\nfor a song without its entry make one",
          [](Session& s, const Operands&) { return s.Command(cmd::ApplyEdits, "apply"); } },
        { "append", {}, "Apply, then add a new song row; its id is its row number, or one no song has",
          [](Session& s, const Operands&) { return s.Command(cmd::AppendSong, "append"); } },
        { "add-charts", { { "PATH", Operand::Path } },
          "Add a song pack: the chart PATH, or the charts (*.qnt) of folder PATH. A new id\n"
          "becomes a song at the end of the list; an id one song has updates that song's\n"
          "record (its row, marks, prices and date stay). An id several songs share, a chart\n"
          "that cannot be read, or two charts with one id refuse it all (exit 3). One step;\n"
          "prints the counts, then a line a chart (an update: a line a changed field):\n"
          "added ROW ID \"FILE\", updated ROW ID \"FILE\" \"COLUMN\" \"OLD\" \"NEW\",\n"
          "unchanged ROW ID \"FILE\"",
          [](Session& s, const Operands& a) { return s.Command(cmd::AddCharts, "add-charts", a[0]); } },
        { "save", {}, "Save Trakdex.dat and MusicPrice.dat in the current directory, as the grid\nshows the list "
          "(edited cells need no apply first), over any Trakdex.dat there;\nsee --salvage and --in-place for the "
          "writes that are refused",
          [](Session& s, const Operands&) { return s.Command(cmd::FileSave, "save"); } },
        { "save-as", { { "FILE", Operand::Path } },
          "Save the list as FILE (\".dat\" added when it has no extension) and\nMusicPrice.dat in FILE's folder; "
          "FILE may not be that MusicPrice.dat (exit 3)",
          [](Session& s, const Operands& a) { return s.Command(cmd::FileSaveAs, "save-as", a[0]); } },
        { "export", {}, "Write MUSICINFO.txt (ids and titles) in the current directory; refused (exit 3)\n"
          "when that is the open list's file or its price file",
          [](Session& s, const Operands&) { return s.Command(cmd::ExportText, "export"); } },
        { "export-csv", { { "FILE", Operand::Path } },
          "Write the whole grid, header row included, as CSV (UTF-8 with a byte-order mark) to FILE;\n"
          "refused (exit 3) when FILE is the open list's file or its price file (the files\n"
          "themselves are compared, whatever their names)",
          [](Session& s, const Operands& a) { return s.Command(cmd::ExportCsv, "export-csv", a[0]); } },
        { "import-csv", { { "FILE", Operand::Path } },
          "Type the fields of FILE (CSV, as export-csv writes it) that differ from their cells into\n"
          "the grid; the k-th line with a song id goes to the k-th row with it. A line whose id is\n"
          "not in the list, or an id on more lines than rows, refuses the whole file, as a\n"
          "malformed file does: nothing changes (exit 3)",
          ImportCsv },
        { "check", {}, "List what is inconsistent in the open list, one finding a line with its row (as\n"
          "the grid numbers it) and song id (status 4 when there is any)", CheckList },
        { "diff", { { "FILE", Operand::Path }, { "[--csv]", Operand::Flag } },
          "Compare the open list as it stands with list file FILE as stored, one change a\n"
          "line as shown below, or with --csv as a table (status 4 when they differ)", DiffWith },
        { "find", { { "TEXT", Operand::Text } },
          "Print \"ROW COL\" of the next cell whose text holds TEXT (UTF-8; Latin letters in either\n"
          "case): after the last find's match, else from the top, round the end. No match prints\n"
          "\"not found\" and ends the run with status 4",
          FindNext },
        { "replace", { { "FIND", Operand::Text }, { "REPLACEMENT", Operand::Text }, { "[--column N]", Operand::Option },
                       { "[--whole]", Operand::Flag }, { "[--case]", Operand::Flag } },
          "Replace FIND (UTF-8; Latin letters in either case unless --case) by REPLACEMENT in\n"
          "every data cell that can be edited, as Replace All does (one step): each occurrence\n"
          "in a cell, or with --whole the cells whose whole text is FIND; --column N keeps to\n"
          "column N. Prints \"N replaced\"; none found ends the run with status 4, a replaced\n"
          "text that a cell does not take refuses them all (status 3)",
          ReplaceAll },
        { "filter", { { "COL", Operand::Index }, { "EXPR", Operand::Text } },
          "Show only the rows whose cell in column COL passes EXPR (an empty EXPR clears the\n"
          "column's filter; the columns' filters combine with and). In number columns EXPR is\n"
          "N (equal), <N, >N, <=N, >=N, N..M (inclusive) or = (empty cells), compared with the\n"
          "value the cell shows; in the others, text the cell contains (Latin letters in either\n"
          "case). grid, copy, paste, fill, fill-down, find and replace then see the shown rows\n"
          "only (a ROWS counts shown rows), and a ROW that is hidden is refused (exit 3); check,\n"
          "diff, saves and exports see the whole list. Open and scan clear the filter; a\n"
          "malformed EXPR is refused (exit 3)",
          [](Session& s, const Operands& a) { return ExitOf(s.view.SetColumnFilter(a.Index(0), a[1])); } },
    };
    return actions;
}

bool IsSwitch(Operand kind)
{
    return kind == Operand::Flag || kind == Operand::Option;
}

// "--csv" of "[--csv]", "--column" of "[--column N]".
std::string SwitchName(const OperandSpec& operand)
{
    const std::string_view name = operand.name;
    return std::string(name.substr(1, std::min(name.find(' '), name.size() - 1) - 1));
}

const ActionSpec* FindAction(const std::string& name)
{
    for (const ActionSpec& action : Actions())
        if (name == action.name)
            return &action;
    return nullptr;
}

// ---- The help, made from the table

std::string Usage()
{
    std::vector<std::string> labels;
    std::size_t width = 18;   // the help column never moves left of where it has always been
    const std::size_t widest = 32;   // a longer label has a line of its own, its help below it
    for (const ActionSpec& action : Actions()) {
        std::string label = action.name;
        for (std::size_t i = 0; i < action.operands.size(); ++i) {
            const bool optional = action.operands[i].kind == Operand::OptionalIndex;
            const bool opens = optional && (i == 0 || action.operands[i - 1].kind != Operand::OptionalIndex);
            const bool closes = optional && (i + 1 == action.operands.size() || action.operands[i + 1].kind != Operand::OptionalIndex);
            label += std::string(opens ? " [" : " ") + action.operands[i].name + (closes ? "]" : "");
        }
        if (label.size() <= widest)
            width = std::max(width, label.size() + 2);
        labels.push_back(std::move(label));
    }
    const std::string indent(2 + width + 1, ' ');

    std::string text =
        "usage: trakdex-cli [--codepage NAME] [--language LANG] [--today YYYY-MM-DD] [--quiet] [--salvage]\n"
        "                   [--in-place] ACTION...\n"
        "\n"
        "Runs the actions in order on one song list, each as the editor's command of the same name.\n"
        "\n"
        "actions:\n";
    for (std::size_t i = 0; i < labels.size(); ++i) {
        text += "  " + labels[i] + (labels[i].size() + 2 > width ? "\n" + indent : std::string(width + 1 - labels[i].size(), ' '));
        for (const char* help = Actions()[i].help; *help; ++help) {
            text += *help;
            if (*help == '\n')
                text += indent;
        }
        text += '\n';
    }
    text +=
        "\n"
        "FILE and DIR are taken relative to the directory the tool was started in; open, prices and\n"
        "save-as then move the current directory to the chosen file's folder, where save, export and\n"
        "scan write their fixed-name files, as the editor does.\n"
        "\n"
        "diff pairs songs by id (the k-th song with an id in one list with the k-th in the other) and\n"
        "prints one line a change; ROW is a song's row (1 = the first song) in the open list, then in\n"
        "FILE, \"-\" where it has none:\n"
        "  removed ROW - ID                          a song only in the open list\n"
        "  added - ROW ID                            a song only in FILE\n"
        "  changed ROW ROW ID \"COLUMN\" \"OLD\" \"NEW\"   a field that differs, named by the grid's column\n"
        "                                            title (\"Level E\": the group first where titles\n"
        "                                            repeat; \"(other bytes)\": bytes no column shows)\n"
        "  moved ROW ROW ID                          a song whose place among the songs of both changed\n"
        "  removed-entry N - ID \"TABLE\" \"VALUES\" \"\"\n"
        "                                            an entry of a side table (\"New\", \"Price\",\n"
        "                                            \"Register Date\") that no song reads, only in the\n"
        "                                            open list: no song has its id, an earlier entry has\n"
        "                                            it, or it is a date past the last song; N is its\n"
        "                                            place in its table\n"
        "  added-entry - N ID \"TABLE\" \"\" \"VALUES\"\n"
        "                                            such an entry only in FILE\n"
        "Songs only in one list come first, then the songs' fields, new-song marks, prices, register\n"
        "dates and moves, each in the open list's order, then the entries no song reads, table by table.\n"
        "Bytes that no column shows count too: \"(other bytes)\" of a record (also those after a\n"
        "text's NUL) and \"(TABLE entry)\" of a song's entry (after the date's NUL, the date entry's id,\n"
        "an entry of zeros where the other list has \"(none)\"); only the order of new-song and price\n"
        "entries does not count (songs find them by id). Texts are UTF-8 in double quotes, with \\, \"\n"
        "and control characters escaped (\\\\ \\\" \\n \\r \\t \\xHH). Edits not yet applied do not count, nor\n"
        "do artist names that the open list's fill made canonical. --csv prints a table (RFC 4180, UTF-8)\n"
        "with the columns change,row,other_row,id,column,old,new, texts unescaped.\n"
        "\n"
        "options:\n"
        "  --codepage NAME    code page of the texts inside records (default CP949); a name with\n"
        "                     iconv options such as //TRANSLIT or //IGNORE is refused\n"
        "  --language LANG    the language of the messages: en (English) or builtin (the editor's\n"
        "                     built-in texts, the default); what grid, export-csv and diff print\n"
        "                     keeps the built-in column titles whatever the language\n"
        "  --today DATE       the date that empty register dates take (default: today)\n"
        "  --quiet            print no messages on stdout, only what grid, copy, find, check and\n"
        "                     diff print; the messages of an action that fails go to stderr\n"
        "  --salvage          let save and save-as write over the damaged list file the open list\n"
        "                     was read from (only what could be read remains); without it they\n"
        "                     are refused (exit 3). Saving to another file is always allowed\n"
        "  --in-place         let save and save-as write a file whose folder may not be written\n"
        "                     straight into the file, without a copy of the old bytes beside it;\n"
        "                     without it they are refused (exit 3)\n"
        "  --help             this text\n"
        "\n"
        "A list read damaged (it ends inside a record, an entry or a count, or has bytes after its\n"
        "last table) is read as far as it is whole; check reports the damage first.\n"
        "A file with more than one hard link is saved into the same file, so that every link keeps\n"
        "it, after a synced copy of the old bytes (NAME.trakdex-copy-*) that is removed once the\n"
        "new bytes are on the disk. Saves keep a file's mode, owner, extended attributes and ACLs.\n"
        "\n"
        "Every message the editor would show in a box is printed on stdout, one line each, unless\n"
        "--quiet is given.\n"
        "exit status: 0 done; 1 a file could not be read or written (message on stderr), stdout\n"
        "             included: a full disk or a closed pipe ends the run after the action that\n"
        "             wrote (no death by SIGPIPE);\n"
        "             2 usage error; 3 an action was refused or failed (a disabled command, an\n"
        "             uneditable cell, a write the editor refuses, or a failure it reports, such\n"
        "             as nothing to save);\n"
        "             4 the answer is negative or not clean (find: no match; check: findings;\n"
        "             diff: differences).\n"
        "An action that ends with 1, 3 or 4 ends the run.\n";
    return text;
}

// ---- The run

struct Step {
    const ActionSpec* action;
    Operands operands;
};

// Reads the whole script before any of it runs, so a usage error changes nothing.
std::vector<Step> ReadScript(const std::vector<std::string>& args, std::size_t i)
{
    if (i == args.size())
        throw UsageError { "no action given" };
    std::vector<Step> steps;
    while (i < args.size()) {
        const std::string& name = args[i++];
        const ActionSpec* action = FindAction(name);
        if (!action)
            throw UsageError { "unknown action: " + QuotedText(name) };
        const std::size_t count = static_cast<std::size_t>(std::count_if(action->operands.begin(), action->operands.end(), [](const OperandSpec& o) {
            return !IsSwitch(o.kind) && o.kind != Operand::OptionalIndex;
        }));
        if (i + count > args.size())
            throw UsageError { name + " needs " + std::to_string(count) + " argument(s)" };
        Step step { action, {} };
        bool optionalGiven = false;   // the numbers that may follow: given when the first of them is a number
        for (std::size_t k = 0; k < action->operands.size(); ++k) {
            const OperandSpec& operand = action->operands[k];
            if (operand.kind == Operand::OptionalIndex) {
                if (k == 0 || action->operands[k - 1].kind != Operand::OptionalIndex)
                    optionalGiven = i < args.size() && IsIndex(args[i]);
                if (!optionalGiven) {
                    step.operands.text.emplace_back();
                    continue;
                }
                if (i == args.size())
                    throw UsageError { name + ": " + operand.name + " is missing" };
                ParseIndex(args[i], operand.name);
                step.operands.text.push_back(args[i++]);
                continue;
            }
            if (IsSwitch(operand.kind)) {
                // The run of flags and options from here on, each taken where its name is given.
                std::size_t end = k;
                while (end < action->operands.size() && IsSwitch(action->operands[end].kind))
                    ++end;
                std::vector<std::string> values(end - k);
                std::vector<bool> given(end - k, false);
                for (bool took = true; took && i < args.size();) {
                    took = false;
                    for (std::size_t j = k; j < end && !took; ++j) {
                        const OperandSpec& named = action->operands[j];
                        if (given[j - k] || args[i] != SwitchName(named))
                            continue;
                        ++i;
                        given[j - k] = took = true;
                        values[j - k] = "1";
                        if (named.kind == Operand::Option) {
                            if (i == args.size())
                                throw UsageError { name + ": " + SwitchName(named) + " needs a value" };
                            ParseIndex(args[i], SwitchName(named).c_str());
                            values[j - k] = args[i++];
                        }
                    }
                }
                for (std::string& value : values)
                    step.operands.text.push_back(std::move(value));
                k = end - 1;
                continue;
            }
            std::string value = args[i++];
            // Paths mean what they meant where the tool was started, although opening a file moves the
            // current directory to its folder (the editor's dialogs do the same, and its saves rely on it).
            if (operand.kind == Operand::Path && !value.empty())
                value = AbsolutePath(value);
            if (operand.kind == Operand::Index)
                ParseIndex(value, operand.name);
            step.operands.text.push_back(std::move(value));
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

Exit Run(const std::vector<std::string>& args)
{
    CliShell shell;
    std::size_t i = 0;
    for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
        const std::string& option = args[i];
        if (option == "--help") {
            shell.Print(Usage());
            return shell.outputError ? OutputFailed(shell.outputError) : Exit::Done;
        }
        if (option == "--quiet") {
            shell.quiet = true;
            continue;
        }
        if (option == "--salvage" || option == "--in-place") {
            (option == "--salvage" ? shell.salvage : shell.inPlace) = true;
            continue;
        }
        if (i + 1 >= args.size())
            throw UsageError { option + " needs a value" };
        if (option == "--codepage") {
            if (!codepage::SetCurrent(args[++i]))
                throw UsageError { codepage::RefusalText(args[i]) };
        } else if (option == "--language") {
            const std::optional<msg::Language> language = msg::LanguageNamed(args[++i]);
            if (!language)
                throw UsageError { "--language takes en or builtin: " + QuotedText(args[i]) };
            msg::SetLanguage(*language);
        } else if (option == "--today") {
            shell.fixedToday = ParseDate(args[++i]);
            if (!shell.fixedToday)
                throw UsageError { "--today takes YYYY-MM-DD: " + QuotedText(args[i]) };
        } else {
            throw UsageError { "unknown option: " + QuotedText(option) };
        }
    }
    const std::vector<Step> steps = ReadScript(args, i);

    CTrakdexView view(shell);
    CommandRouter router(shell);
    router.AddTarget(&view);
    Session session { shell, view, router, std::nullopt };
    for (const Step& step : steps) {
        const Exit status = step.action->run(session, step.operands);
        if (shell.outputError)
            return OutputFailed(shell.outputError);
        // Under --quiet the messages of an action that did not end well still say why, on stderr.
        if (status != Exit::Done)
            for (const std::string& message : shell.heldMessages)
                std::cerr << message << '\n';
        shell.heldMessages.clear();
        if (status != Exit::Done)
            return status;
    }
    return Exit::Done;
}

} // namespace

int main(int argc, char** argv)
{
    // A closed pipe on stdout is a failed write like a full disk: reported, with status 1.
    std::signal(SIGPIPE, SIG_IGN);
    static const EnglishTable english;
    msg::SetEnglish(&english);
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return static_cast<int>(Run(args));
    } catch (const UsageError& error) {
        std::cerr << "trakdex-cli: " << error.what << "\n\n" << Usage();
        return static_cast<int>(Exit::Usage);
    }
}
