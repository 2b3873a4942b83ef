// The editor as a user drives it (view, command router, scripted shell) over a temporary folder, with a
// small list that has every kind of entry (its artists canonical already, so that a fill keeps every byte).
#pragma once

#include "fault_hook_guard.h"
#include "view_test_helpers.h"

#include "framework/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

struct SmallList {
    std::vector<ChartHeader> records { MakeRecord(7, "Seven", "KT's"), MakeRecord(3, "Three", "Frostmere"),
                                       MakeRecord(static_cast<std::int32_t>(0x80000001u), "High") };
    std::vector<NewSongEntry> newSongs { { 7, 1, 0, 2 }, { 99, -1, 1, 1 } };
    std::vector<PriceEntry> prices { { 3, 500, 2, 0 }, { 7, 1000, 0, 3 } };
    std::vector<RegisterDateEntry> dates { MakeDate(7, "2005-11-02"), MakeDate(3, "2006-01-15"),
                                           MakeDate(static_cast<std::int32_t>(0x80000001u), "2006-03-07") };

    std::string ListImage() const { return ListFileImage(records, newSongs, prices, dates); }
    std::string PriceImage() const { return ListFileImage(records, newSongs, prices, dates, false); }
};

class EditorTest : public ::testing::Test {
protected:
    EditorTest() : view(shell), router(shell) { router.AddTarget(&view); }
    ~EditorTest() override { SetFileFaultHook({}); }

    // Opens a list file through the Open command, as the user would.
    Outcome Open(const std::string& path)
    {
        shell.openAnswers.push_back(path);
        return router.Execute(cmd::FileOpen);
    }

    // Names in the work folder, sorted.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string CatalogueBytes() const { return view.Catalogue().ListFileBytes(); }

    TempWorkDir dir;
    FakeShell shell;
    CTrakdexView view;
    CommandRouter router;
};
