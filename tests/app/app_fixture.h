// An editor started as the program starts it, with a scripted Shell, a profile in a temporary folder and
// that folder as the current directory.
#pragma once

#include "app/main_frame.h"
#include "app/trakdex_app.h"
#include "catalogue/chart_header.h"
#include "framework/code_page.h"
#include "gridwidget/grid_widget.h"
#include "test_support.h"
#include "view/trakdex_view.h"

#include <QApplication>
#include <QSettings>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallGridWidgetFactory();
        codepage::SetCurrent(codepage::kDefault);
        std::filesystem::create_directories(dir.path() / "profile");
    }

    void TearDown() override
    {
        app.reset();
        codepage::SetCurrent(codepage::kDefault);
    }

    std::string ProfilePath() const { return (dir.path() / "profile" / "Trakdex.ini").string(); }
    std::unique_ptr<QSettings> Profile() const
    {
        return std::make_unique<QSettings>(QString::fromStdString(ProfilePath()), QSettings::IniFormat);
    }

    // Start-up with these options; the result of InitInstance.
    bool Start(const StartupOptions& options = {})
    {
        app = std::make_unique<CTrakdexApp>(shell, Profile());
        bool started = app->InitInstance(options);
        QCoreApplication::processEvents();
        return started;
    }

    CMainFrame& Frame() const { return *app->MainFrame(); }
    CTrakdexView& View() const { return Frame().View(); }
    CGridWidget* Grid() const { return Frame().GridWidget(); }

    // A list of songs (each with a register date) written as "name" in the working folder.
    std::string WriteList(const std::string& name, const std::vector<ChartHeader>& records) const
    {
        std::vector<RegisterDateEntry> dates;
        for (const ChartHeader& record : records)
            dates.push_back(MakeDate(record.songId, "2005-05-05"));
        std::string path = dir / name;
        WriteFileBytes(path, ListFileImage(records, {}, { { records.front().songId, 100, 5, 0 } }, dates));
        return path;
    }

    // Opens a list through the frame's command, as Ctrl+O and the dialog would.
    void OpenList(const std::string& path)
    {
        shell.openAnswers.push_back(path);
        Frame().RunCommand(57601);
        QCoreApplication::processEvents();
    }

    TempWorkDir dir;
    FakeShell shell;
    std::unique_ptr<CTrakdexApp> app;
};

// An encoded field text, for comparing with record bytes.
inline std::string Cp(const char* utf8)
{
    return codepage::FromUtf8(utf8).value();
}
