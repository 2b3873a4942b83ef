// trakdex-cli: the editor without a window. Runs its actions in order on one view, each exactly as the
// window's command of the same name, with dialogs answered by the action's argument.
#include "framework/code_page.h"
#include "framework/commands.h"
#include "framework/shell.h"
#include "view/trakdex_view.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "usage: trakdex-cli [--codepage NAME] [--today YYYY-MM-DD] ACTION...\n"
    "\n"
    "Runs the actions in order on one song list, each as the editor's command of the same name.\n"
    "\n"
    "actions:\n"
    "  scan DIR           New: build Trakdex.dat in the current directory from the charts (*.qnt) in DIR\n"
    "  open FILE          Open a list file (the current directory moves to its folder, as in the editor)\n"
    "  prices FILE        Merge a price file into the open list and show the price view\n"
    "  set ROW COL TEXT   Type TEXT (UTF-8) into the grid cell at ROW, COL\n"
    "  sort COL           Click the header of column COL (sorts; a second click reverses)\n"
    "  grid               Print the whole grid, header row included, as CSV (UTF-8) on stdout\n"
    "  apply              Carry the grid's edits into the records (enabled once the list has dates)\n"
    "  append             Apply, then add a new song row\n"
    "  save               Save Trakdex.dat and MusicPrice.dat in the current directory\n"
    "  save-as FILE       Save the list as FILE (\".dat\" added when it has no extension) and\n"
    "                     MusicPrice.dat in FILE's folder\n"
    "\n"
    "FILE and DIR are taken relative to the directory the tool was started in; open, prices and\n"
    "save-as then move the current directory to the chosen file's folder, where save, export and\n"
    "scan write their fixed-name files, as the editor does.\n"
    "  export             Write MUSICINFO.txt (ids and titles) in the current directory\n"
    "\n"
    "options:\n"
    "  --codepage NAME    code page of the texts inside records (default CP949)\n"
    "  --today DATE       the date that empty register dates take (default: today)\n"
    "  --help             this text\n"
    "\n"
    "Every message the editor would show in a box is printed on stdout, one line each.\n"
    "exit status: 0 done; 1 a file could not be read or written (message on stderr);\n"
    "             2 usage error; 3 an action was refused (disabled command or uneditable cell).\n";

class CliShell : public Shell {
public:
    std::optional<std::string> answer;   // what the next dialog answers
    std::optional<LocalDate> fixedToday;

    void ShowMessage(const std::string& text) override { std::cout << text << '\n' << std::flush; }
    void ShowError(const std::string& text) override { std::cerr << text << '\n' << std::flush; }
    std::optional<std::string> BrowseForFolder(const std::string&) override { return Take(); }
    LocalDate Today() override { return fixedToday ? *fixedToday : SystemToday(); }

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
struct Refused {
    std::string what;
};

int ParseIndex(const std::string& text, const char* name)
{
    int value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < 0)
        throw UsageError { std::string(name) + " must be a number >= 0: " + text };
    return value;
}

std::optional<LocalDate> ParseDate(const std::string& text)
{
    LocalDate date;
    int length = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d%n", &date.year, &date.month, &date.day, &length) != 3 ||
        static_cast<std::size_t>(length) != text.size() || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > 31)
        return std::nullopt;
    return date;
}

std::string CsvField(const std::string& utf8)
{
    if (utf8.find_first_of(",\"\r\n") == std::string::npos)
        return utf8;
    std::string quoted = "\"";
    for (char c : utf8) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void PrintGrid(const CGridCtrl& grid)
{
    std::string out;
    for (int r = 0; r < grid.GetRows(); ++r) {
        for (int c = 0; c < grid.GetColumns(); ++c) {
            if (c)
                out += ',';
            out += CsvField(codepage::ToUtf8(grid.CellText(r, c)));
        }
        out += "\r\n";
    }
    std::cout << out << std::flush;
}

int Run(std::vector<std::string> args)
{
    CliShell shell;
    std::size_t i = 0;
    for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
        const std::string& option = args[i];
        if (option == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (i + 1 >= args.size())
            throw UsageError { option + " needs a value" };
        if (option == "--codepage") {
            if (!codepage::SetCurrent(args[++i]))
                throw UsageError { "unknown code page: " + args[i] };
        } else if (option == "--today") {
            shell.fixedToday = ParseDate(args[++i]);
            if (!shell.fixedToday)
                throw UsageError { "--today takes YYYY-MM-DD: " + args[i] };
        } else {
            throw UsageError { "unknown option: " + option };
        }
    }
    if (i == args.size())
        throw UsageError { "no action given" };

    // Check the whole script before running any of it.
    struct Action {
        std::string name;
        std::vector<std::string> operands;
    };
    const std::vector<std::pair<std::string, int>> arity = {
        { "scan", 1 }, { "open", 1 }, { "prices", 1 }, { "set", 3 }, { "sort", 1 }, { "grid", 0 },
        { "apply", 0 }, { "append", 0 }, { "save", 0 }, { "save-as", 1 }, { "export", 0 },
    };
    std::vector<Action> actions;
    while (i < args.size()) {
        Action action { args[i++], {} };
        int count = -1;
        for (const auto& [name, n] : arity)
            if (name == action.name)
                count = n;
        if (count < 0)
            throw UsageError { "unknown action: " + action.name };
        if (i + static_cast<std::size_t>(count) > args.size())
            throw UsageError { action.name + " needs " + std::to_string(count) + " argument(s)" };
        action.operands.assign(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + count);
        i += static_cast<std::size_t>(count);
        // Paths mean what they meant where the tool was started, although opening a file moves the
        // current directory to its folder (the editor's dialogs do the same, and its saves rely on it).
        if (action.name == "scan" || action.name == "open" || action.name == "prices" || action.name == "save-as") {
            if (!action.operands[0].empty())
                action.operands[0] = AbsolutePath(action.operands[0]);
        }
        if (action.name == "set") {
            ParseIndex(action.operands[0], "ROW");
            ParseIndex(action.operands[1], "COL");
        } else if (action.name == "sort") {
            ParseIndex(action.operands[0], "COL");
        }
        actions.push_back(std::move(action));
    }

    CTrakdexView view(shell);
    CommandRouter router(shell);
    router.AddTarget(&view);
    auto run = [&](int id, const std::string& name, std::optional<std::string> answer = std::nullopt) {
        shell.answer = std::move(answer);
        switch (router.Execute(id)) {
        case CommandRouter::Result::Done: return;
        case CommandRouter::Result::Disabled: throw Refused { name + ": the command is disabled now" };
        case CommandRouter::Result::FileError:
        case CommandRouter::Result::OutOfMemory: throw 1;
        }
    };

    for (const Action& action : actions) {
        const auto& a = action.operands;
        if (action.name == "scan")
            run(cmd::FileNew, action.name, a[0]);
        else if (action.name == "open")
            run(cmd::FileOpen, action.name, a[0]);
        else if (action.name == "prices")
            run(cmd::OpenPriceFile, action.name, a[0]);
        else if (action.name == "save")
            run(cmd::FileSave, action.name);
        else if (action.name == "save-as")
            run(cmd::FileSaveAs, action.name, a[0]);
        else if (action.name == "apply")
            run(cmd::ApplyEdits, action.name);
        else if (action.name == "append")
            run(cmd::AppendSong, action.name);
        else if (action.name == "export")
            run(cmd::ExportText, action.name);
        else if (action.name == "grid")
            PrintGrid(view.m_grid);
        else if (action.name == "sort") {
            int column = ParseIndex(a[0], "COL");
            if (!view.m_grid.OnHeaderClick(0, column))
                throw Refused { "sort " + a[0] + ": the grid cannot be sorted by that column" };
        } else if (action.name == "set") {
            int row = ParseIndex(a[0], "ROW"), column = ParseIndex(a[1], "COL");
            std::optional<std::string> bytes = codepage::FromUtf8(a[2]);
            if (!bytes)
                throw Refused { "set: the text cannot be written in code page " + codepage::Current() };
            if (!view.m_grid.CanEditCell(row, column))
                throw Refused { "set " + a[0] + " " + a[1] + ": that cell cannot be edited" };
            view.m_grid.EditCell(row, column, *bytes);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return Run(std::move(args));
    } catch (const UsageError& error) {
        std::cerr << "trakdex-cli: " << error.what << "\n\n" << kUsage;
        return 2;
    } catch (const Refused& refused) {
        std::cerr << "trakdex-cli: " << refused.what << '\n';
        return 3;
    } catch (int status) {
        return status;
    }
}
