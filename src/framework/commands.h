// Command ids, per-target command tables and the router that runs a command: the first target (view,
// document, frame, application) whose table lists the id handles it, a command nobody handles is
// disabled, and a file error or lack of memory ends the command with the standard report.
#pragma once

#include "framework/outcome.h"

#include <functional>
#include <string>
#include <vector>

class Shell;

namespace cmd {
enum : int {
    FileNew = 57600,          // build the list from a chart folder
    FileOpen = 57601,
    FileSave = 57603,
    FileSaveAs = 57604,
    FileMru1 = 57616,         // the recent lists, 57616..57619
    FileMru4 = 57619,
    FilePrintSetup = 57606,
    FilePrint = 57607,
    FilePrintDirect = 57608,
    FilePrintPreview = 57609,
    EditClear = 57632,        // Delete: empties the selected cells
    EditCopy = 57634,
    EditCut = 57635,
    EditPaste = 57637,
    EditSelectAll = 57642,    // every data cell
    EditUndo = 57643,
    EditRedo = 57644,
    EditFind = 32771,
    FindNext = 32780,         // the find bar's text again, forwards
    FindPrevious = 32781,     // and backwards
    OpenPriceFile = 32776,
    ApplyEdits = 32777,
    AppendSong = 32778,
    ExportText = 32779,
    ExportCsv = 32800,        // the grid as a CSV file
    ImportCsv = 32801,        // a CSV file's changes back into the grid
    EditFillDown = 32802,     // the top cell of each column of the block into the cells below it
    SortAscending = 32803,    // by the focused cell's column
    SortDescending = 32804,
    FileOrder = 32805,        // the rows in the list's own order again
    EditReplace = 32810,      // the find bar with its replacement field
    ReplaceNext = 32811,      // the find bar's match replaced, then the next one found
    ReplaceAll = 32812,       // every match in the find bar's scope replaced, as one step
    RemoveSongs = 32813,      // the songs of the selected rows out of the list
    AddCharts = 32820,        // a song pack's charts into the open list
    CheckList = 32790,        // the list check
    CompareList = 32791,      // the changes between the open list and another list file
    AppAbout = 57664,
    AppExit = 57665,
    NextPane = 57680,
    PrevPane = 57681,
    ViewToolbar = 59392,
    ViewStatusBar = 59393,
    ViewFilterRow = 59394,    // the filter row under the grid's header
    LanguageBuiltIn = 59395,  // the window in its built-in texts
    LanguageEnglish = 59396,  // the window in English
};
} // namespace cmd

struct CommandEntry {
    int id = 0;
    std::function<Outcome()> handler;   // says how the command ended
    std::function<bool()> enabled;   // empty: always enabled
    std::function<bool()> checked;   // empty: never shows a check mark
};

using CommandTable = std::vector<CommandEntry>;

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    virtual const CommandTable& Commands() const = 0;
};

class CommandRouter {
public:
    explicit CommandRouter(Shell& shell) : m_shell(shell) {}

    // Targets are searched in the order they were added.
    void AddTarget(const CommandTarget* target) { m_targets.push_back(target); }

    const CommandEntry* Find(int id) const;
    bool IsEnabled(int id) const;
    bool IsChecked(int id) const;
    // Runs the command if it is enabled and returns the outcome of its handler; a disabled command is
    // refused (and shows nothing). A FileError or std::bad_alloc from the handler is reported through the
    // shell and ends the command with the outcome FileError or OutOfMemory.
    Outcome Execute(int id);
    // Runs other work of the user's (a close of the window, a recent file) under the same reports.
    Outcome Run(const std::function<Outcome()>& work);

private:
    Shell& m_shell;
    std::vector<const CommandTarget*> m_targets;
};

// The standard report of a command that ran out of memory.
extern const char* const kOutOfMemoryMessage;
