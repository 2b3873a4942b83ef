// The desktop side of the editor's Shell: message boxes, the common file dialogs and the folder browser,
// shown over the main window.
#pragma once

#include "framework/shell.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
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

    // Long work: a dialog with the work's name, its progress and Cancel, once it has run for half a
    // second; meanwhile the window repaints. The window is told when work begins and ends (its commands
    // and input are off meanwhile), and may ask to cancel (its close does).
    void BeginWork(const std::string& what, std::uint64_t units, bool cancellable) override;
    bool WorkDone(std::uint64_t units) override;
    void EndWork() override;
    void SetWorkListener(std::function<void(bool working)> listener) { m_workListener = std::move(listener); }
    bool IsWorking() const { return m_workDepth > 0; }
    bool CanCancelWork() const { return IsWorking() && m_workCancellable; }
    void CancelWork() { m_cancelAsked = true; }

protected:
    std::optional<std::string> AskOpenFileName(const FileDialogSpec& request) override;
    std::optional<std::string> AskSaveFileName(const FileDialogSpec& request) override;

private:
    std::optional<std::string> AskFileName(const FileDialogSpec& request, bool save);

    QPointer<QWidget> m_owner;

    // The work under way (the outermost, when work runs inside work).
    int m_workDepth = 0;
    QString m_workName;
    std::uint64_t m_workUnits = 0;
    bool m_workCancellable = true;
    QElapsedTimer m_workClock;
    qint64 m_eventsAt = 0;   // when the window last handled its events, in ms of the work
    QPointer<QProgressDialog> m_progress;
    bool m_cancelAsked = false;
    std::function<void(bool)> m_workListener;
};
