/*
 * Parses the command line into options, then carries the application from start-up to exit.
 * ParseCommandLine only reports what was asked or what is wrong; InitInstance later acts on the
 * options, setting code page and language before it builds the document and then the frame over
 * it. The recent list and preview count are read from the profile at start, change in memory while
 * the program runs, and go back in ExitInstance, whereas a language chosen through SelectLanguage
 * is stored at once. Commands reach these methods through the table the constructor fills.
 */
#include "app/trakdex_app.h"

#include "app/about_box.h"
#include "app/command_set.h"
#include "app/language.h"
#include "app/main_frame.h"
#include "app/qt_shell.h"
#include "app/trakdex_doc.h"
#include "framework/code_page.h"
#include "framework/shell.h"
#include "view/trakdex_view.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSettings>

#include <algorithm>
#include <cstdio>

namespace {

const char* const kProfileKey = "Local AppWizard-Generated Applications";
const char* const kRecentFileKey = "Recent File List/File%1";
const char* const kPreviewPagesKey = "Settings/PreviewPages";
const char* const kCodePageKey = "Settings/CodePage";
const char* const kLanguageKey = "Settings/Language";

// A language by its name on the command line or in the profile: "en", or "builtin".
std::optional<msg::Language> LanguageNamed(const QString& name)
{
    return msg::LanguageNamed(name.toStdString());
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Trakdex: the song list editor of Vantu."));
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption codePage(QStringLiteral("codepage"),
                                QStringLiteral("Code page of the texts inside records (default CP949)."),
                                QStringLiteral("NAME"));
    parser.addOption(codePage);
    QCommandLineOption language(QStringLiteral("language"),
                                QStringLiteral("Language of the window for this run: en (English) or builtin (the built-in texts)."),
                                QStringLiteral("LANG"));
    parser.addOption(language);
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A list file to open, as Open does."),
                                 QStringLiteral("[file]"));

    CommandLine result;
    // parse() only reports a failure, where process() would print it and end the program, so the
    // caller decides what to do. Help and version are answered before the files are counted:
    // --help with two files gives the help, not the error.
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::Error;
        result.text = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::Help;
        result.text = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::Action::Version;
        result.text = QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion() +
                      QLatin1Char('\n');
        return result;
    }
    QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        result.action = CommandLine::Action::Error;
        result.text = QStringLiteral("Only one file can be opened: %1").arg(files.join(QLatin1Char(' ')));
        return result;
    }
    if (!files.isEmpty())
        result.options.file = files.first().toStdString();
    if (parser.isSet(language)) {
        result.options.language = LanguageNamed(parser.value(language));
        // An unknown name comes back empty, which is an error here; the same empty result from the
        // profile falls through to the built-in texts in InitInstance.
        if (!result.options.language) {
            result.action = CommandLine::Action::Error;
            result.text = QStringLiteral("--language takes en or builtin: %1").arg(parser.value(language));
            return result;
        }
    }
    if (parser.isSet(codePage)) {
        result.options.codePage = parser.value(codePage).toStdString();
        // Only checks the name; SelectCodePage makes it current later, during InitInstance.
        if (codepage::Check(*result.options.codePage) != codepage::Fitness::Usable) {
            result.action = CommandLine::Action::Error;
            result.text = QString::fromStdString(codepage::RefusalText(*result.options.codePage));
        }
    }
    return result;
}

CTrakdexApp::CTrakdexApp(Shell& shell, std::unique_ptr<QSettings> profile)
    : m_shell(shell), m_profile(std::move(profile)), m_language(std::make_unique<CLanguage>())
{
    if (!m_profile)
        m_profile = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                QString::fromUtf8(kProfileKey), QString::fromUtf8(appres::kAppTitle));
    // The view takes new and open before the application could; about, print setup and exit are ours.
    m_commands = {
        { cmd::AppAbout, [this] { OnAppAbout(); return Outcome::Done; }, {}, {} },
        { cmd::FilePrintSetup, [this] { OnFilePrintSetup(); return Outcome::Done; }, {}, {} },
        { cmd::AppExit, [this] { OnAppExit(); return Outcome::Done; }, {}, {} },
        { cmd::LanguageBuiltIn, [this] { SelectLanguage(msg::Language::BuiltIn); return Outcome::Done; }, {},
          [this] { return m_language->Current() == msg::Language::BuiltIn; } },
        { cmd::LanguageEnglish, [this] { SelectLanguage(msg::Language::English); return Outcome::Done; },
          [this] { return m_language->HasEnglish(); }, [this] { return m_language->Current() == msg::Language::English; } },
    };
    // Relies on the ids FileMru1 to FileMru4 being consecutive. Each entry captures its own copy
    // of i, so FileMru1 + 2 opens m_recentFiles[2] and is enabled only while the list has at least
    // three paths.
    for (int i = 0; i <= cmd::FileMru4 - cmd::FileMru1; ++i)
        m_commands.push_back({ cmd::FileMru1 + i, [this, i] { OnOpenRecentFile(i); return Outcome::Done; },
                               [this, i] { return i < static_cast<int>(m_recentFiles.size()); }, {} });
}

CTrakdexApp::~CTrakdexApp()
{
    // The frame (and the view in it) goes before the document it shows.
    m_frame.reset();
    m_document.reset();
}

void CTrakdexApp::SelectLanguage(msg::Language language)
{
    m_language->Apply(language);
    // InitInstance applies its language to m_language directly and not through here, so a
    // --language choice is not stored.
    m_profile->setValue(QString::fromUtf8(kLanguageKey), LanguageName(language));
}

bool CTrakdexApp::SelectCodePage(const std::optional<std::string>& fromCommandLine, std::string& error)
{
    // A name from the command line settles the matter either way: the profile is not consulted,
    // even when the name is refused.
    if (fromCommandLine) {
        if (!codepage::SetCurrent(*fromCommandLine)) {
            error = codepage::RefusalText(*fromCommandLine);
            return false;
        }
        return true;
    }
    std::string name = m_profile->value(QString::fromUtf8(kCodePageKey)).toString().toStdString();
    // A missing key reads as an empty name and takes the default silently; a name that is refused
    // is reported first. Neither stops start-up.
    if (name.empty() || !codepage::SetCurrent(name)) {
        if (!name.empty())
            std::fprintf(stderr, "trakdex: the profile's code page cannot be used, %s; using %s\n",
                         codepage::RefusalText(name).c_str(), codepage::kDefault);
        codepage::SetCurrent(codepage::kDefault);
    }
    return true;
}

void CTrakdexApp::LoadStdProfileSettings()
{
    m_recentFiles.clear();
    for (int i = 1; i <= kRecentFileCount; ++i) {
        QString path = m_profile->value(QString::fromUtf8(kRecentFileKey).arg(i)).toString();
        // Empty slots are skipped, so with only File1 and File3 stored the list holds two paths,
        // at 0 and 1.
        if (!path.isEmpty())
            m_recentFiles.push_back(path.toStdString());
    }
    m_previewPages = m_profile->value(QString::fromUtf8(kPreviewPagesKey), 0).toInt();
}

// Moves a known path to the front or inserts a new one, dropping the oldest beyond four: from a,
// b, c, d, adding c gives c, a, b, d, while adding e gives e, a, b, c. Paths are compared as exact
// strings. The argument must not refer to an element of m_recentFiles, because the erase could
// change it before the insert.
void CTrakdexApp::AddToRecentFileList(const std::string& path)
{
    m_recentFiles.erase(std::remove(m_recentFiles.begin(), m_recentFiles.end(), path), m_recentFiles.end());
    m_recentFiles.insert(m_recentFiles.begin(), path);
    if (m_recentFiles.size() > static_cast<std::size_t>(kRecentFileCount))
        m_recentFiles.resize(kRecentFileCount);
}

bool CTrakdexApp::InitInstance(const StartupOptions& options)
{
    std::string error;
    if (!SelectCodePage(options.codePage, error)) {
        std::fprintf(stderr, "trakdex: %s\n", error.c_str());
        return false;
    }
    LoadStdProfileSettings();
    const std::optional<msg::Language> profileLanguage = LanguageNamed(m_profile->value(QString::fromUtf8(kLanguageKey)).toString());
    m_language->Apply(options.language.value_or(profileLanguage.value_or(msg::Language::BuiltIn)));

    m_document = std::make_unique<CTrakdexDoc>();
    m_document->OnNewDocument();

    m_frame = std::make_unique<CMainFrame>(m_shell, *m_document, this);
    // Only the desktop shell takes an owner window here, so another Shell skips this step. It
    // comes before Create, so that dialogs shown during creation already have their owner.
    if (auto* desktop = dynamic_cast<QtShell*>(&m_shell)) {
        desktop->SetOwner(m_frame.get());
        m_frame->AttachWork(*desktop);
    }
    if (!m_frame->Create()) {
        m_frame.reset();
        m_document.reset();
        return false;
    }
    m_frame->InitialUpdate();
    m_frame->showNormal();
    m_frame->update();
    // The command line's list opens as Open opens it, over the shown window: its messages, a file error
    // (the editor then starts empty), the current directory, the recent lists.
    if (options.file)
        m_frame->OpenListFile(*options.file);
    return true;
}

void CTrakdexApp::ExitInstance()
{
    for (int i = 1; i <= kRecentFileCount; ++i) {
        QString key = QString::fromUtf8(kRecentFileKey).arg(i);
        // Slots past the end of the list are removed, or old paths would return at the next start:
        // with two files, File1 and File2 are written and File3 and File4 deleted.
        if (i <= static_cast<int>(m_recentFiles.size()))
            m_profile->setValue(key, QString::fromStdString(m_recentFiles[i - 1]));
        else
            m_profile->remove(key);
    }
    if (m_previewPages != 0)
        m_profile->setValue(QString::fromUtf8(kPreviewPagesKey), m_previewPages);
    m_profile->sync();
}

QPrinter& CTrakdexApp::Printer()
{
    // Created at first use and then kept, so the page setup dialog and later users of this method
    // share one set of printer settings.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setDocName(QString::fromUtf8(appres::kAppTitle));
    }
    return *m_printer;
}

void CTrakdexApp::OnAppAbout()
{
    CAboutBox about(m_frame.get());
    about.exec();
}

void CTrakdexApp::OnFilePrintSetup()
{
    QPageSetupDialog dialog(&Printer(), m_frame.get());
    dialog.exec();
}

void CTrakdexApp::OnOpenRecentFile(int index)
{
    // The command is disabled for a missing slot, but this method is public and checks for itself;
    // it also does nothing while there is no frame.
    if (!m_frame || index < 0 || index >= static_cast<int>(m_recentFiles.size()))
        return;
    const std::string path = m_recentFiles[static_cast<std::size_t>(index)];   // the open reorders the list
    m_frame->OpenListFile(path);
}

void CTrakdexApp::OnAppExit()
{
    // Goes through the window's close, so the question about unsaved work is still asked and may
    // keep the program running.
    if (m_frame)
        m_frame->close();
}
