/*
 * Checks grid printing at two levels: the page plan worked out from a geometry, and the PDF
 * written into a temporary directory. The tests shape the grid first and rebuild the geometry
 * after the last size change, so that plan and printout see the same rows. The count PrintGridTo
 * returns must then agree with the plan. Where the poppler tools are found, the first test also
 * reads its PDF back and looks for texts on the first and last page.
 */
#include "grid_widget_fixture.h"

#include "gridwidget/grid_print.h"

#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <optional>

namespace {

// Runs a poppler tool; empty when it is not installed.
std::optional<QString> Poppler(const QString& tool, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(tool);
    // No value means no tool, and the caller skips; an empty output is still a value and fails the
    // caller's text checks.
    if (path.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(path, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class GridPrintTest : public GridWidgetFixture {
protected:
    void SetUp() override
    {
        GridWidgetFixture::SetUp();
        // A fatal failure here keeps the test body from running, so nothing prints into a missing
        // directory.
        ASSERT_TRUE(dir.isValid());
    }

    void Configure(QPrinter& printer, const QString& file)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // A fixed paper size and margins keep the page count independent of the machine's default
        // printer.
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                          QPageLayout::Millimeter));
    }

    QTemporaryDir dir;
};

}   // namespace

TEST_F(GridPrintTest, PrintsEveryRowOnPagesOfTheExpectedCount)
{
    // 303 scrolled rows of 20 pixels under a 30-pixel header, 12 columns of 80 pixels.
    const int rows = 304;
    // Shape sets every column to kColumnWidth, so the 80-pixel widths have to come after it.
    Shape(rows, 12);
    for (int c = 0; c < 12; ++c)
        grid.SetColumnPixels(c, 80);
    TestAccess::SetCellText(grid, 0, 3, "Title");
    grid.SetRowPixels(0, 30);
    for (int r = 1; r < rows; ++r)
        grid.SetRowPixels(r, 20);
    const int group[] = { 4, 5, 6 };
    grid.AddColumnGroup(group, 3, "Level");

    const QString file = dir.filePath(QStringLiteral("grid.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    Configure(printer, file);
    GridPrintOptions options = widget->PrintOptions();
    EXPECT_EQ(options.applicationTitle, QStringLiteral("Trakdex"));
    EXPECT_EQ(options.windowTitle, QStringLiteral("Untitled - Trakdex"));

    GridGeometry geo;
    geo.Rebuild(grid);
    const GridPrintPlan plan = PlanGridPages(printer, geo, options);
    EXPECT_DOUBLE_EQ(plan.scale, double(plan.bodyRect.width()) / (12 * 80));
    // The body height is brought back to grid pixels, less the header that each page repeats. A
    // body of 1000 pixels would hold floor(970 / 20) = 48 rows.
    const int perPage = static_cast<int>(std::floor((plan.bodyRect.height() / plan.scale - 30) / 20));
    ASSERT_GT(perPage, 0);
    // Rounds up: at 48 rows a page, 303 rows need (303 + 47) / 48 = 7 pages, the last one partly
    // filled.
    const int expectedPages = (rows - 1 + perPage - 1) / perPage;
    ASSERT_GT(expectedPages, 1);
    ASSERT_EQ(plan.PageCount(), expectedPages);
    for (int page = 0; page < expectedPages; ++page)
        EXPECT_EQ(plan.pageFirstRow[page], 1 + page * perPage);

    EXPECT_EQ(PrintGridTo(printer, grid, options), expectedPages);
    EXPECT_EQ(printer.docName(), QStringLiteral("Trakdex"));

    const auto info = Poppler(QStringLiteral("pdfinfo"), { file });
    if (!info)
        GTEST_SKIP() << "pdfinfo is not installed";
    EXPECT_TRUE(info->contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(expectedPages)))) << info->toStdString();
    EXPECT_TRUE(info->contains(QRegularExpression(QStringLiteral("Title:\\s+Trakdex\\n")))) << info->toStdString();

    // Every page carries the header row, the page header and its footer.
    for (int page : { 1, expectedPages }) {
        // Equal -f and -l limit the text to one page, and the final "-" sends it to standard
        // output, where Poppler() reads it.
        const auto text = Poppler(QStringLiteral("pdftotext"),
                                  { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), file, QStringLiteral("-") });
        if (!text)
            GTEST_SKIP() << "pdftotext is not installed";
        EXPECT_TRUE(text->contains(QStringLiteral("Page %1 of %2").arg(page).arg(expectedPages))) << page;
        EXPECT_TRUE(text->contains(QStringLiteral("Untitled - Trakdex"))) << page;
        EXPECT_TRUE(text->contains(QStringLiteral("Trakdex"))) << page;
        EXPECT_TRUE(text->contains(QStringLiteral("Title"))) << page;
        EXPECT_TRUE(text->contains(QStringLiteral("Level"))) << page;
        // The last page may be short: at 48 rows a page, page 7 would end at row 336, so the row
        // is capped at 303.
        const int lastRow = std::min(page * perPage, rows - 1);
        EXPECT_TRUE(text->contains(QStringLiteral("%1,11").arg(lastRow))) << page;
    }
}

TEST_F(GridPrintTest, AnEmptyGridAndATallRowStillPrint)
{
    QPrinter printer(QPrinter::HighResolution);
    Configure(printer, dir.filePath(QStringLiteral("empty.pdf")));
    GridPrintOptions options = widget->PrintOptions();
    EXPECT_EQ(PrintGridTo(printer, grid, options), 1);   // no rows, no columns: one page with its header

    Shape(4, 3);
    grid.SetRowPixels(2, 100000);   // taller than a page: a page of its own
    QPrinter second(QPrinter::HighResolution);
    Configure(second, dir.filePath(QStringLiteral("tall.pdf")));
    GridGeometry geo;
    geo.Rebuild(grid);
    const GridPrintPlan plan = PlanGridPages(second, geo, options);
    // Row 2 cannot join row 1 and leaves no space for row 3, so each data row starts a page.
    EXPECT_EQ(plan.pageFirstRow, (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(PrintGridTo(second, grid, options), 3);
}
