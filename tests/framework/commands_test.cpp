/*
 * Drives a CommandRouter with stub targets whose command tables are filled by each test. Execute
 * looks through the targets in the order they were added, runs the chosen handler and hands back
 * its outcome. The handlers record themselves in locals captured by reference, so the tests can
 * tell which one ran. Exceptions thrown by handlers must come back as outcomes and leave their
 * texts in the FakeShell.
 */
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

TEST(CommandRouterTest, TheFirstTargetThatHandlesACommandRunsItAndReturnsItsOutcome)
{
    FakeShell shell;
    CommandRouter router(shell);
    Target view, frame;
    std::vector<std::string> ran;
    bool saveEnabled = false;
    // The third member of an entry decides whether the command is enabled, the fourth whether it
    // is checked. The lambda reads saveEnabled at each call, so changing the local later takes
    // effect without rebuilding the table.
    view.table = {
        { cmd::FileOpen, [&] { ran.push_back("view open"); return Outcome::Done; }, {}, {} },
        { cmd::FileSave, [&] { ran.push_back("view save"); return Outcome::Refused; }, [&] { return saveEnabled; }, {} },
        { cmd::ExportText, {}, {}, {} },   // listed without a handler: not the view's
    };
    frame.table = {
        { cmd::FileOpen, [&] { ran.push_back("frame open"); return Outcome::Done; }, {}, {} },
        { cmd::ExportText, [&] { ran.push_back("frame export"); return Outcome::Negative; }, {}, [] { return true; } },
    };
    router.AddTarget(&view);
    router.AddTarget(&frame);

    EXPECT_EQ(router.Execute(cmd::FileOpen), Outcome::Done);
    // Both saves return Refused, so only the single "view save" in ran proves that the disabled
    // one never reached its handler.
    EXPECT_EQ(router.Execute(cmd::FileSave), Outcome::Refused);
    saveEnabled = true;
    EXPECT_EQ(router.Execute(cmd::FileSave), Outcome::Refused);      // the handler's own outcome
    EXPECT_EQ(router.Execute(cmd::ExportText), Outcome::Negative);
    EXPECT_EQ(router.Execute(cmd::AppAbout), Outcome::Refused);   // nobody handles it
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
        { cmd::FileSave, [&] { throw FileError(FileError::Cause::DiskFull, "Trakdex.dat", ENOSPC); after = true; return Outcome::Done; }, {}, {} },
        { cmd::FileOpen, []() -> Outcome { throw std::bad_alloc(); }, {}, {} },
    };
    router.AddTarget(&view);

    EXPECT_EQ(router.Execute(cmd::FileSave), Outcome::FileError);
    EXPECT_EQ(router.Execute(cmd::FileOpen), Outcome::OutOfMemory);
    EXPECT_FALSE(after);
    ASSERT_EQ(shell.errors.size(), 2u);
    // The expected error is built without ENOSPC, so the message must not depend on the system's
    // error number.
    EXPECT_EQ(shell.errors[0], FileError(FileError::Cause::DiskFull, "Trakdex.dat").Message());
    EXPECT_NE(shell.errors[0].find("Trakdex.dat"), std::string::npos);
    EXPECT_EQ(shell.errors[1], kOutOfMemoryMessage);
    EXPECT_TRUE(shell.messages.empty());
}
