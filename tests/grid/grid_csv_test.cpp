// The grid as comma-separated text.
#include "grid/grid_csv.h"

#include "framework/code_page.h"
#include "grid/grid_ctrl.h"
#include "test_access.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvGridTest, EveryCellDecodedOneRecordARow)
{
    CGridCtrl grid;
    grid.SetRows(2);
    grid.SetColumns(3);
    grid.SetFixedRows(1);
    TestAccess::SetCellText(grid, 0, 0, "ID");
    // Cells hold code page bytes, so the UTF-8 literal is converted first.
    TestAccess::SetCellText(grid, 0, 1, codepage::FromUtf8("제목").value());
    TestAccess::SetCellText(grid, 1, 0, "7");
    TestAccess::SetCellText(grid, 1, 1, "a,\"b\"");
    // Column 2 was never set, so each record ends in an empty field; a,"b" is quoted with its
    // inner quotes doubled.
    EXPECT_EQ(csv::FromGrid(grid), "ID,제목,\r\n7,\"a,\"\"b\"\"\",\r\n");
}

} // namespace
