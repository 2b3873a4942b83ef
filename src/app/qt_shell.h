// The desktop side of the editor's Shell: message boxes, the common file dialogs and the folder browser,
// shown over the main window.
#pragma once

#include "framework/shell.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <string>

// Converts a filter of the classic form "Label (*.dat)|*.dat||" into Qt's name filters ("Label (*.dat)").
// A label that does not end in its own patterns gets them appended, so that the dialog matches exactly
// the patterns the filter names.
QStringList QtNameFilters(const std::string& classicFilter);

// The object name of the chart dialog's button that takes the folder the dialog shows.
inline constexpr const char* kTakeFolderButtonName = "takeFolderButton";

class QtShell : public Shell {
public:
    // The window the dialogs belong to (the main frame once it exists).
    void SetOwner(QWidget* owner) { m_owner = owner; }
    QWidget* Owner() const { return m_owner; }

    void ShowMessage(const std::string& text) override;
    void ShowList(const std::string& title, const std::vector<std::string>& lines,
                  const std::function<void(std::size_t)>& activate) override;
    void ShowTable(const std::string& title, const ReportTable& table,
                   const std::function<void(std::size_t)>& activate) override;
    std::optional<std::string> BrowseForFolder(const std::string& title) override;
    // A file dialog that takes several charts at once, with a button that takes the folder it shows.
    std::vector<std::string> PickChartFiles(const std::string& title) override;
    LocalDate Today() override { return SystemToday(); }
    // The standard Save / Discard / Cancel question.
    SaveAnswer AskSaveChanges(const std::string& text) override;
    // A Yes / No warning; No is the default.
    bool ConfirmFileWrite(FileRisk risk, const std::string& text) override;
    // The desktop's clipboard: plain text, or comma-separated values when it offers only those.
    void SetClipboardText(const std::string& utf8) override;
    std::optional<ClipboardText> GetClipboardText() override;

protected:
    std::optional<std::string> AskOpenFileName(const FileDialogSpec& request) override;
    std::optional<std::string> AskSaveFileName(const FileDialogSpec& request) override;

private:
    std::optional<std::string> AskFileName(const FileDialogSpec& request, bool save);

    QPointer<QWidget> m_owner;
};
