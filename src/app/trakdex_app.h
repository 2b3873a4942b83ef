// The application: start-up (profile, code page, command line, the document, the main frame and the
// view), the commands of its own (about box, print setup, exit) and what it writes back at exit.
#pragma once

#include "framework/commands.h"
#include "framework/messages.h"

#include <QPrinter>
#include <QSettings>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CLanguage;
class CMainFrame;
class CTrakdexDoc;
class Shell;

struct StartupOptions {
    std::optional<std::string> file;       // a list file, opened as Open opens it
    std::optional<std::string> codePage;   // --codepage NAME
    std::optional<msg::Language> language {};   // --language en: this run's language, the profile's kept
};

struct CommandLine {
    enum class Action { Run, Help, Version, Error } action = Action::Run;
    StartupOptions options;
    QString text;   // the help or version text, or the error
};

// Parses the process's arguments (the first is the program).
CommandLine ParseCommandLine(const QStringList& arguments);

class CTrakdexApp : public CommandTarget {
public:
    static constexpr int kRecentFileCount = 4;

    // Without a profile of its own, the application uses the user's settings under "Local
    // AppWizard-Generated Applications"/"Trakdex".
    explicit CTrakdexApp(Shell& shell, std::unique_ptr<QSettings> profile = nullptr);
    ~CTrakdexApp() override;

    // Start-up; false ends the process (the reason has been shown or printed).
    bool InitInstance(const StartupOptions& options);
    // Writes the recent-file list and the preview page count back to the profile.
    void ExitInstance();

    // The window's language: the command line's for its run, else the profile's, else the built-in
    // texts. The Language menu's choice applies at once and goes into the profile.
    CLanguage& Language() const { return *m_language; }
    void SelectLanguage(msg::Language language);

    CMainFrame* MainFrame() const { return m_frame.get(); }
    CTrakdexDoc* Document() const { return m_document.get(); }
    Shell& GetShell() const { return m_shell; }
    QSettings& Profile() const { return *m_profile; }
    QPrinter& Printer();

    const std::vector<std::string>& RecentFiles() const { return m_recentFiles; }
    void AddToRecentFileList(const std::string& path);
    int PreviewPages() const { return m_previewPages; }
    void SetPreviewPages(int pages) { m_previewPages = pages; }

    // Chooses the code page: the command line's, else the profile's, else the default. A name from the
    // command line that iconv does not know is an error; one from the profile is passed over.
    bool SelectCodePage(const std::optional<std::string>& fromCommandLine, std::string& error);

    // The application's commands.
    const CommandTable& Commands() const override { return m_commands; }
    void OnAppAbout();
    void OnFilePrintSetup();
    void OnAppExit();
    // Opens recent list `index` (0 is the latest) as Open does, asking first while anything is unsaved.
    void OnOpenRecentFile(int index);

private:
    void LoadStdProfileSettings();

    Shell& m_shell;
    std::unique_ptr<QSettings> m_profile;
    std::unique_ptr<CLanguage> m_language;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<CTrakdexDoc> m_document;
    std::unique_ptr<CMainFrame> m_frame;
    std::vector<std::string> m_recentFiles;
    int m_previewPages = 0;
    CommandTable m_commands;
};
