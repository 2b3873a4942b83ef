// A view with its command router in a temporary working folder, for the catalogue commands.
#pragma once

#include "view_test_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

class CommandsTest : public ::testing::Test {
protected:
    CommandsTest() { router.AddTarget(&view); }

    std::string ListOnDisk() const { return ReadFileBytes(dir / "Trakdex.dat"); }
    std::string PricesOnDisk() const { return ReadFileBytes(dir / "MusicPrice.dat"); }

    // Two songs with dates: the usual starting point.
    void ShowTwoSongs()
    {
        ShowCatalogue(view, { MakeRecord(1, "One", "KT's"), MakeRecord(2, "Two", "Kelu") }, {}, {},
                      { MakeDate(1, "2001-01-01"), MakeDate(2, "2002-02-02") });
    }

    TempWorkDir dir;
    FakeShell shell;
    CTrakdexView view { shell };
    CommandRouter router { shell };
    const CGridCtrl& grid = view.Grid();
    const CSongCatalogue& catalogue = view.Catalogue();
};
