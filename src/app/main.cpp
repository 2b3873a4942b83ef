// trakdex: the song list editor's window.
#include "app/app_icon.h"
#include "app/qt_shell.h"
#include "app/trakdex_app.h"
#include "gridwidget/grid_widget.h"

#include <QApplication>
#include <QCoreApplication>

#include <clocale>
#include <cstdio>
#include <cstring>

namespace {

void NameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Trakdex"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TRAKDEX_VERSION));
}

// Prints help, version or a usage error; nothing for a command line that starts the editor.
std::optional<int> ReportCommandLine(const CommandLine& commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        std::fputs(commandLine.text.toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "trakdex: %s\nTry 'trakdex --help'.\n", commandLine.text.toLocal8Bit().constData());
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    return std::nullopt;
}

bool AsksForText(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : { "-h", "-?", "--help", "--help-all", "-v", "--version" })
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Help and version need no display.
    if (AsksForText(argc, argv)) {
        QCoreApplication core(argc, argv);
        NameApplication();
        if (std::optional<int> status = ReportCommandLine(ParseCommandLine(QCoreApplication::arguments())))
            return *status;
    }

    QApplication application(argc, argv);
    // Qt takes the user's locale; the editor formats and reads numbers ("%.2f", strtod) the C way.
    std::setlocale(LC_NUMERIC, "C");
    NameApplication();
    QApplication::setWindowIcon(ApplicationIcon());

    CommandLine commandLine = ParseCommandLine(QApplication::arguments());
    if (std::optional<int> status = ReportCommandLine(commandLine))
        return *status;

    InstallGridWidgetFactory();
    QtShell shell;
    CTrakdexApp app(shell);
    if (!app.InitInstance(commandLine.options))
        return 1;
    int status = QApplication::exec();
    app.ExitInstance();
    return status;
}
