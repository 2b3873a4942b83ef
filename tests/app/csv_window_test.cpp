// CSV export and import from the window's File menu.
#include "app_fixture.h"

#include "view/grid_layout.h"

#include <QAction>

#include <filesystem>

namespace {

using CsvWindowTest = AppTest;

// Round trip: the exported text gets one title changed and is imported back, so exactly one cell
// may differ.
TEST_F(CsvWindowTest, TheFileMenuExportsAndImportsWithoutMovingTheCurrentDirectory)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(Frame().Action(32800), nullptr);
    EXPECT_EQ(Frame().Action(32800)->text().toStdString(), "导出为 CSV(&E)...");
    EXPECT_EQ(Frame().Action(32801)->text().toStdString(), "导入 CSV(&I)...");
    EXPECT_FALSE(Frame().Router().IsEnabled(32801));   // nothing to import into yet

    // Two sibling folders, so that a command leaving the current directory in the CSV's folder
    // would show up in the comparisons with saveFolder.
    std::filesystem::create_directories(dir.path() / "lists");
    std::filesystem::create_directories(dir.path() / "sheets");
    OpenList(WriteList("lists/Trakdex.dat", { MakeRecord(1, "One"), MakeRecord(2, "Two") }));
    const std::filesystem::path saveFolder = std::filesystem::current_path();
    ASSERT_EQ(saveFolder, dir.path() / "lists");

    shell.saveAnswers.push_back(dir / "sheets/grid.csv");
    Frame().RunCommand(32800);
    EXPECT_EQ(std::filesystem::current_path(), saveFolder);
    std::string text = ReadFileBytes(dir / "sheets/grid.csv");
    // Must stop here on a miss: replace() below throws when given npos as its position.
    ASSERT_NE(text.find(",Two,"), std::string::npos);

    // The commas are part of the match, so only a whole field is replaced; 5 is the length of
    // ",Two,".
    text.replace(text.find(",Two,"), 5, ",Zwei,");
    WriteFileBytes(dir / "sheets/grid.csv", text);
    // Drops what opening and exporting reported, so the single message counted below is the
    // import's.
    shell.messages.clear();
    shell.openAnswers.push_back(dir / "sheets/grid.csv");
    Frame().RunCommand(32801);
    EXPECT_EQ(std::filesystem::current_path(), saveFolder);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0], "CSV 가져오기: 바뀐 칸 1 개, 바뀐 줄 1 개..");
    // Row 0 is the header, so the second record is row 2.
    EXPECT_EQ(View().Grid().GetCellText(2, layout::ColTitle), "Zwei");
}

} // namespace
