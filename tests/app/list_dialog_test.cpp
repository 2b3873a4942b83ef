// The dialogs of the check and the compare, through the window: the File menu's command, the desktop
// shell's list dialog, and a line that leads to its row in a sorted grid.
#include "app_fixture.h"

#include "app/list_dialog.h"
#include "app/qt_shell.h"
#include "framework/commands.h"
#include "modal_dialog.h"
#include "view/grid_layout.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using ListDialogTest = AppTest;

// Lists and tables go to the desktop shell's dialog, owned by the main window, as in the editor.
void ShowListsInTheRealDialog(FakeShell& shell, QWidget* owner)
{
    shell.onList = [owner](const std::string& title, const std::vector<std::string>& lines,
                           const std::function<void(std::size_t)>& activate) {
        QtShell desktop;
        desktop.SetOwner(owner);
        desktop.ShowList(title, lines, activate);
    };
    shell.onTable = [owner](const std::string& title, const ReportTable& table, const std::function<void(std::size_t)>& activate) {
        QtShell desktop;
        desktop.SetOwner(owner);
        desktop.ShowTable(title, table, activate);
    };
}

// The texts of a table's rows, as shown, top to bottom.
std::vector<QStringList> ShownRows(QTableView* table)
{
    std::vector<QStringList> rows;
    QAbstractItemModel* model = table->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row << model->index(r, c).data().toString();
        rows.push_back(row);
    }
    return rows;
}

void ClickHeader(QTableView* table, int column)
{
    QHeaderView* header = table->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
}

TEST_F(ListDialogTest, CheckFindingsLeadToTheirRows)
{
    ASSERT_TRUE(Start());
    std::vector<ChartHeader> records = { MakeRecord(1, "One"), MakeRecord(2, "Two"), MakeRecord(3, "Three") };
    records[0].genre = 40;
    OpenList(WriteList("Trakdex.dat", records));
    ASSERT_TRUE(View().OnHeaderClick(0, layout::ColId));
    ASSERT_TRUE(View().OnHeaderClick(0, layout::ColId));   // descending: song 1 is row 3
    ShowListsInTheRealDialog(shell, &Frame());

    bool seen = false;
    OnModal<CListDialog>([&](CListDialog* dialog) {
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("检查"));
        EXPECT_EQ(dialog->parentWidget(), &Frame());
        ASSERT_EQ(dialog->List()->model()->rowCount(), 1);
        EXPECT_TRUE(dialog->List()->model()->index(0, 0).data().toString().startsWith(QString::fromUtf8("3 행, ID 1: 장르 번호 40")));
        EXPECT_TRUE(dialog->CountLabel()->text().startsWith(QString::fromUtf8("1 개")));
        // Enter on the current line goes to its row and the column of the finding; the dialog stays for
        // the next line.
        dialog->List()->setFocus();
        QTest::keyClick(dialog->List(), Qt::Key_Return);
        EXPECT_EQ(View().Grid().GetFocusRow(), 3);
        EXPECT_EQ(View().Grid().GetFocusColumn(), layout::ColGenre);
        EXPECT_TRUE(View().Grid().IsCellSelected(3, layout::ColGenre));
        EXPECT_TRUE(dialog->isVisible());
        dialog->Buttons()->button(QDialogButtonBox::Close)->click();
    });
    Frame().RunCommand(cmd::CheckList);
    EXPECT_TRUE(seen);
    ASSERT_EQ(shell.lists.size(), 1u);
}

TEST_F(ListDialogTest, CompareShowsTheChangesAndKeepsTheFolder)
{
    ASSERT_TRUE(Start());
    std::vector<ChartHeader> records = { MakeRecord(1, "One"), MakeRecord(2, "Two") };
    OpenList(WriteList("Trakdex.dat", records));
    std::filesystem::create_directory(dir.path() / "other");
    records[1] = MakeRecord(2, "Deux");
    records.push_back(MakeRecord(5, "Five"));
    const std::string other = WriteList("other/Trakdex.dat", records);
    ShowListsInTheRealDialog(shell, &Frame());

    View().FocusCell(1, layout::ColBpm);
    bool seen = false;
    OnModal<CListDialog>([&](CListDialog* dialog) {
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), QString::fromStdString("比较: " + other));
        EXPECT_EQ(dialog->List(), nullptr);
        QTableView* table = dialog->Table();
        ASSERT_NE(table, nullptr);
        QStringList header;
        for (int c = 0; c < table->model()->columnCount(); ++c)
            header << table->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(header, QString::fromUtf8("变更 行 对方行 ID 列 旧值 新值").split(QLatin1Char(' ')));
        const QStringList added = { QString::fromUtf8("添加"), "", "3", "5", "", "", "" };
        const QStringList changed = { QString::fromUtf8("修改"), "2", "2", "2", "Title", "Two", "Deux" };
        EXPECT_EQ(ShownRows(table), (std::vector<QStringList> { added, changed }));
        EXPECT_TRUE(dialog->CountLabel()->text().startsWith(QString::fromUtf8("2 개")));

        // A click on a title sorts by that column (numbers by value), a second the other way round.
        ClickHeader(table, 3);
        EXPECT_EQ(ShownRows(table), (std::vector<QStringList> { changed, added }));
        ClickHeader(table, 3);
        EXPECT_EQ(ShownRows(table), (std::vector<QStringList> { added, changed }));
        ClickHeader(table, 1);   // rows: the added song has none, and comes after the numbers
        EXPECT_EQ(ShownRows(table), (std::vector<QStringList> { changed, added }));

        // Enter on a line goes to the song's row and the column that changed; Tab leaves the table.
        table->setFocus();
        table->setCurrentIndex(table->model()->index(0, 0));
        QTest::keyClick(table, Qt::Key_Return);
        EXPECT_EQ(View().Grid().GetFocusRow(), 2);
        EXPECT_EQ(View().Grid().GetFocusColumn(), layout::ColTitle);
        // A double-click on the added song's line: it has no row in the open list.
        View().FocusCell(1, layout::ColBpm);
        const QRect second = table->visualRect(table->model()->index(1, 2));
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, second.center());
        EXPECT_EQ(View().Grid().GetFocusRow(), 1);
        EXPECT_EQ(View().Grid().GetFocusColumn(), layout::ColBpm);
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    });
    shell.openAnswers.push_back(other);
    Frame().RunCommand(cmd::CompareList);
    EXPECT_TRUE(seen);
    EXPECT_EQ(std::filesystem::current_path(), dir.path());
    EXPECT_TRUE(shell.errors.empty());
}

// The report of a song pack in the same table: its counts above it, a line for each chart, an update's
// line leading to the field it changed.
TEST_F(ListDialogTest, AddedChartsAreReportedInTheTable)
{
    ASSERT_TRUE(Start());
    OpenList(WriteList("Trakdex.dat", { MakeRecord(1, "One"), MakeRecord(2, "Two") }));
    for (const ChartHeader& chart : { MakeRecord(2, "Deux"), MakeRecord(7, "Seven") })
        WriteFileBytes(dir / ("kiro" + std::to_string(chart.songId) + ".qnt"), std::string(reinterpret_cast<const char*>(&chart), sizeof chart));
    ShowListsInTheRealDialog(shell, &Frame());
    View().FocusCell(1, layout::ColBpm);

    bool seen = false;
    OnModal<CListDialog>([&](CListDialog* dialog) {
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("添加谱面"));
        EXPECT_TRUE(dialog->CountLabel()->text().startsWith(
            QString::fromUtf8("곡 1 개를 추가하고 1 개를 갱신했습니다. 0 개는 바뀌지 않았습니다..\n2 개 항목")));
        QTableView* table = dialog->Table();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->model()->headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("谱面文件"));
        const std::vector<QStringList> rows = ShownRows(table);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].mid(0, 2), (QStringList { QString::fromUtf8("添加"), "3" }));
        EXPECT_EQ(rows[1][0], QString::fromUtf8("更新"));
        EXPECT_EQ(rows[1].mid(4), (QStringList { "Title", "Two", "Deux" }));
        table->setFocus();
        table->setCurrentIndex(table->model()->index(1, 0));
        QTest::keyClick(table, Qt::Key_Enter);
        EXPECT_EQ(View().Grid().GetFocusRow(), 2);
        EXPECT_EQ(View().Grid().GetFocusColumn(), layout::ColTitle);
        dialog->Buttons()->button(QDialogButtonBox::Close)->click();
    });
    shell.chartAnswers.push_back({ dir / "kiro2.qnt", dir / "kiro7.qnt" });
    Frame().RunCommand(cmd::AddCharts);
    EXPECT_TRUE(seen);
    EXPECT_EQ(View().Grid().GetCellText(3, layout::ColTitle), "Seven");
    EXPECT_TRUE(View().IsModified());
}

} // namespace
