#include "framework/commands.h"
#include "framework/file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <new>

namespace {

class Target : public CommandTarget {
public:
    CommandTable table;
    const CommandTable& Commands() const override { return table; }
};

} // namespace

TEST(CommandRouterTest, TheFirstTargetThatHandlesACommandRunsIt)
{
    FakeShell shell;
    CommandRouter router(shell);
    Target view, frame;
    std::vector<std::string> ran;
    bool saveEnabled = false;
    view.table = {
        { cmd::FileOpen, [&] { ran.push_back("view open"); }, {}, {} },
        { cmd::FileSave, [&] { ran.push_back("view save"); }, [&] { return saveEnabled; }, {} },
        { cmd::ExportText, {}, {}, {} },   // listed without a handler: not the view's
    };
    frame.table = {
        { cmd::FileOpen, [&] { ran.push_back("frame open"); }, {}, {} },
        { cmd::ExportText, [&] { ran.push_back("frame export"); }, {}, [] { return true; } },
    };
    router.AddTarget(&view);
    router.AddTarget(&frame);

    EXPECT_EQ(router.Execute(cmd::FileOpen), CommandRouter::Result::Done);
    EXPECT_EQ(router.Execute(cmd::FileSave), CommandRouter::Result::Disabled);
    saveEnabled = true;
    EXPECT_EQ(router.Execute(cmd::FileSave), CommandRouter::Result::Done);
    EXPECT_EQ(router.Execute(cmd::ExportText), CommandRouter::Result::Done);
    EXPECT_EQ(router.Execute(cmd::AppAbout), CommandRouter::Result::Disabled);   // nobody handles it
    EXPECT_EQ(ran, (std::vector<std::string> { "view open", "view save", "frame export" }));

    EXPECT_FALSE(router.IsEnabled(cmd::AppAbout));
    EXPECT_TRUE(router.IsChecked(cmd::ExportText));
    EXPECT_FALSE(router.IsChecked(cmd::FileOpen));
    EXPECT_TRUE(shell.errors.empty());
}

TEST(CommandRouterTest, FileErrorsAndLackOfMemoryEndTheCommandWithTheStandardReport)
{
    FakeShell shell;
    CommandRouter router(shell);
    Target view;
    bool after = false;
    view.table = {
        { cmd::FileSave, [&] { throw FileError(FileError::Cause::DiskFull, "Trakdex.dat", ENOSPC); after = true; }, {}, {} },
        { cmd::FileOpen, [] { throw std::bad_alloc(); }, {}, {} },
    };
    router.AddTarget(&view);

    EXPECT_EQ(router.Execute(cmd::FileSave), CommandRouter::Result::FileError);
    EXPECT_EQ(router.Execute(cmd::FileOpen), CommandRouter::Result::OutOfMemory);
    EXPECT_FALSE(after);
    ASSERT_EQ(shell.errors.size(), 2u);
    EXPECT_EQ(shell.errors[0], FileError(FileError::Cause::DiskFull, "Trakdex.dat").Message());
    EXPECT_NE(shell.errors[0].find("Trakdex.dat"), std::string::npos);
    EXPECT_EQ(shell.errors[1], kOutOfMemoryMessage);
    EXPECT_TRUE(shell.messages.empty());
}
