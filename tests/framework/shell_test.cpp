/*
 * Checks how a default extension is filled in and how a confirmed file dialog moves the process's
 * current directory, using a fake shell whose queued answers take the place of a user's choices.
 */
#include "framework/shell.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(ShellTest, DefaultExtensionIsAddedOnlyToANameWithoutOne)
{
    struct Case {
        const char* typed;
        const char* ext;
        const char* expected;
    };
    // Only a dot in the last path component counts as an extension, so /a.b/list still gains .dat,
    // and an empty default adds no trailing dot.
    const Case cases[] = {
        { "/a/list", "dat", "/a/list.dat" },
        { "/a/list.dat", "dat", "/a/list.dat" },
        { "/a/list.txt", "dat", "/a/list.txt" },
        { "/a.b/list", "dat", "/a.b/list.dat" },
        { "/a/list", "", "/a/list" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithDefaultExtension(c.typed, c.ext), c.expected) << c.typed;
}

TEST(ShellTest, AConfirmedFileDialogMovesTheCurrentDirectoryToTheFilesFolder)
{
    TempWorkDir dir;
    fs::create_directory("songs");
    FakeShell shell;
    const fs::path start = fs::current_path();

    shell.openAnswers.push_back(std::nullopt);   // cancelled: nowhere
    EXPECT_EQ(shell.GetOpenFileName({}), std::nullopt);
    EXPECT_EQ(fs::current_path(), start);

    shell.openAnswers.push_back("songs/Trakdex.dat");
    auto chosen = shell.GetOpenFileName({});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (start / "songs" / "Trakdex.dat").string());
    EXPECT_EQ(fs::current_path(), start / "songs");

    // The current directory is now songs, so this absolute answer is what leads back to start.
    shell.saveAnswers.push_back((start / "Trakdex_IDC").string());
    chosen = shell.GetSaveFileName({ "", "dat", true, true });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (start / "Trakdex_IDC.dat").string());
    EXPECT_EQ(fs::current_path(), start);
}
