// The grid as comma-separated text.
#include "grid/grid_csv.h"

#include "framework/code_page.h"
#include "grid/grid_ctrl.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvGridTest, EveryCellDecodedOneRecordARow)
{
    CGridCtrl grid;
    grid.SetRows(2);
    grid.SetColumns(3);
    grid.SetFixedRows(1);
    grid.SetCellText(0, 0, "ID");
    grid.SetCellText(0, 1, codepage::FromUtf8("제목").value());
    grid.SetCellText(1, 0, "7");
    grid.SetCellText(1, 1, "a,\"b\"");
    EXPECT_EQ(csv::FromGrid(grid), "ID,제목,\r\n7,\"a,\"\"b\"\"\",\r\n");
}

} // namespace
