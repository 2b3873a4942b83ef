/*
 * Supplies what a shell inherits when it does not override it: a table becomes lines, a list
 * becomes one message, and questions get fixed answers. The file dialogs pass the derived shell's
 * choice on as an absolute path and may then move the current directory. WorkProgress brackets
 * long work with BeginWork and EndWork and thins out the reports between them.
 */
#include "framework/shell.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace {

std::optional<std::string> MoveToFolderOf(std::optional<std::string> chosen, bool keep)
{
    if (!chosen)
        return chosen;
    *chosen = AbsolutePath(*chosen);
    // The path is made absolute before this move: a relative "songs/a.dat" would name another file
    // once the current directory is songs.
    if (!keep)
        EnterFolderOf(*chosen);
    return chosen;
}

} // namespace

void Shell::ShowList(const std::string& title, const std::vector<std::string>& lines,
                     const std::function<void(std::size_t)>&)
{
    std::string text = title;
    for (const std::string& line : lines)
        text += "\n" + line;
    ShowMessage(text);
}

void Shell::ShowTable(const std::string& title, const ReportTable& table, const std::function<void(std::size_t)>& activate)
{
    if (!table.summary.empty())
        ShowMessage(table.summary);
    std::vector<std::string> lines;
    lines.reserve(table.rows);
    for (std::size_t i = 0; i < table.rows; ++i)
        lines.push_back(table.line(i));
    ShowList(title, lines, activate);
}

std::optional<std::string> Shell::GetOpenFileName(const FileDialogSpec& request)
{
    return MoveToFolderOf(AskOpenFileName(request), request.keepCurrentDirectory);
}

std::optional<std::string> Shell::GetSaveFileName(const FileDialogSpec& request)
{
    return MoveToFolderOf(AskSaveFileName(request), request.keepCurrentDirectory);
}

Shell::SaveAnswer Shell::AskSaveChanges(const std::string&)
{
    return SaveAnswer::Discard;
}

bool Shell::ConfirmFileWrite(FileRisk risk, const std::string&)
{
    return risk == FileRisk::ReplacesOtherList || risk == FileRisk::ChangedOnDisk;
}

void EnterFolderOf(const std::string& path)
{
    std::error_code ec;
    auto folder = std::filesystem::path(AbsolutePath(path)).parent_path();
    if (!folder.empty())
        std::filesystem::current_path(folder, ec);
}

LocalDate SystemToday()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become January 2024.
    return LocalDate { local.tm_year + 1900, local.tm_mon + 1, local.tm_mday };
}

std::string WithDefaultExtension(const std::string& path, const std::string& defaultExt)
{
    if (defaultExt.empty())
        return path;
    std::filesystem::path p(path);
    // With "dat", "list" becomes "list.dat", while "list.txt" and "folder/" stay as they are.
    if (p.has_extension() || p.filename().empty())
        return path;
    return path + "." + defaultExt;
}

std::string AbsolutePath(const std::string& path)
{
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

// 100000 units give a stride of 200, about 500 reports. Below 500 units the division gives 0,
// which is raised to 1.
WorkProgress::WorkProgress(Shell& shell, const std::string& what, std::uint64_t units, Cancel cancel)
    : m_shell(shell), m_stride(units == 0 ? 256 : std::max<std::uint64_t>(1, units / 500))
{
    m_shell.BeginWork(what, units, cancel == Cancel::Allowed);
}

WorkProgress::~WorkProgress()
{
    m_shell.EndWork();
}

bool WorkProgress::Report(std::uint64_t units)
{
    m_next = units + m_stride;
    m_cancelled = !m_shell.WorkDone(units);
    return !m_cancelled;
}
