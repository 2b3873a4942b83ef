/*
 * Prints a grid in two stages: the page breaks are worked out for the whole job first, then the
 * pages are painted from that plan. Both stages use one GridGeometry, rebuilt from the grid at the
 * start, so the rows painted on a page are the ones counted for it. Cells go through PaintGrid in
 * grid pixels under a painter scale that fits all columns to the page width, while the header and
 * footer are drawn unscaled in device pixels. The page layout must be set beforehand, because the
 * device size is read once.
 */
#include "gridwidget/grid_print.h"

#include "grid/grid_ctrl.h"
#include "gridwidget/grid_painter.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The page header and footer are set in the grid's font at its real size on paper.
QFont PageTextFont(const GridPrintOptions& options, const QPaintDevice& device)
{
    // Giving the device makes a point size resolve at the printer's resolution instead of the
    // screen's.
    return QFont(options.font, &device);
}

// Cells print in the screen font at its screen pixel size, so that under the page scale the text keeps
// its proportion to the cells it was measured for.
QFont CellFont(const QFont& screenFont)
{
    QFont f = screenFont;
    // setPixelSize does not accept zero or less, hence the lower bound of 1.
    f.setPixelSize(std::max(QFontInfo(screenFont).pixelSize(), 1));
    return f;
}

GridPaintStyle PaperStyle(const GridPrintOptions& options)
{
    const QPalette pal = QGuiApplication::palette();
    GridPaintStyle s;
    s.baseFont = CellFont(options.font);
    s.semiboldFont = s.baseFont;
    s.semiboldFont.setWeight(QFont::DemiBold);
    s.fixedText = Qt::black;
    s.cellText = Qt::black;
    s.gridLine = QColor(160, 160, 160);
    s.buttonHighlight = pal.color(QPalette::Active, QPalette::Light);
    s.darkShadow = pal.color(QPalette::Active, QPalette::Shadow);
    // One space wide in the screen font, because the margin is applied in grid pixels, before the
    // page scale.
    s.textMargin = std::max(2, QFontMetrics(options.font).horizontalAdvance(QLatin1Char(' ')));
    s.paper = true;
    s.showFocus = false;
    return s;
}

int ClampToInt(std::int64_t v)
{
    // Negative sizes become 0. The upper end is a quarter of the int range, so adding two such
    // values still fits an int.
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<int>::max() / 4));
}

}   // namespace

GridPrintPlan PlanGridPages(const QPagedPaintDevice& device, const GridGeometry& geo, const GridPrintOptions& options)
{
    GridPrintPlan plan;
    const int width = device.width();
    const int height = device.height();
    const QFontMetrics fm(PageTextFont(options, device), &device);
    const int line = fm.height();
    const int gap = line / 2;
    plan.headerRect = QRect(0, 0, width, line);
    plan.footerRect = QRect(0, height - line, width, line);
    plan.bodyRect = QRect(QPoint(0, line + gap), QPoint(width - 1, height - line - gap - 1));

    const std::int64_t totalWidth = geo.TotalWidth();
    // A body 4800 pixels wide and a grid of 1200 give a scale of 4. A grid without width keeps
    // 1.0, which avoids dividing by zero.
    plan.scale = totalWidth > 0 ? double(plan.bodyRect.width()) / double(totalWidth) : 1.0;

    // Scrolled rows fill what the fixed rows leave of each page; a row taller than that gets a page of
    // its own.
    const double bodyHeight = plan.bodyRect.height() / plan.scale;
    // In grid pixels: a body of 6000 at scale 4 holds 1500, and fixed rows of 100 leave 1400. This
    // can be negative, and each page then still takes one row.
    const double room = bodyHeight - double(geo.FixedHeight());
    int row = geo.FixedRows();
    const int rows = geo.Rows();
    // The body runs at least once, so a grid with no scrolled rows still gets a page with its
    // fixed rows, header and footer.
    do {
        plan.pageFirstRow.push_back(row);
        double used = 0;
        int next = row;
        while (next < rows && (next == row || used + geo.RowHeight(next) <= room)) {
            used += geo.RowHeight(next);
            ++next;
        }
        // Hidden rows take no room: those after the page's last row go with it, so that no page holds
        // hidden rows alone.
        while (next < rows && geo.IsRowHidden(next))
            ++next;
        row = next;
    } while (row < rows);
    return plan;
}

int PrintGridTo(QPrinter& printer, const CGridCtrl& grid, const GridPrintOptions& options)
{
    printer.setDocName(options.applicationTitle);
    GridGeometry geo;
    geo.Rebuild(grid);
    const GridPrintPlan plan = PlanGridPages(printer, geo, options);
    const GridPaintStyle style = PaperStyle(options);
    const QDateTime printedAt = options.printedAt.isValid() ? options.printedAt : QDateTime::currentDateTime();
    const QString dateTime = QLocale().toString(printedAt, QLocale::ShortFormat);

    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const QFont pageFont = PageTextFont(options, printer);
    const int pages = plan.PageCount();
    for (int page = 0; page < pages; ++page) {
        // painter.begin has already opened the first page.
        if (page > 0 && !printer.newPage())
            break;
        const int first = plan.pageFirstRow[page];
        const int next = page + 1 < pages ? plan.pageFirstRow[page + 1] : geo.Rows();

        painter.save();
        painter.setClipRect(plan.bodyRect);
        painter.translate(plan.bodyRect.topLeft());
        painter.scale(plan.scale, plan.scale);
        const GridView view(geo, first, geo.FixedColumns());
        // The page holds rows first up to, but not including, next. Since this size is also the
        // clip, the rows of the following page are not drawn even where space is left below.
        const QSize size(ClampToInt(geo.TotalWidth()), ClampToInt(geo.FixedHeight() + geo.RowTop(next) - geo.RowTop(first)));
        PaintGrid(painter, grid, view, size, QRect(QPoint(0, 0), size), style);
        painter.restore();

        painter.setFont(pageFont);
        painter.setPen(Qt::black);
        const QFontMetrics fm = painter.fontMetrics();
        // Each header text is cut to a third of the width, so the centred one stays in the middle
        // third and cannot run into the one at the right.
        const int third = plan.headerRect.width() / 3;
        painter.drawText(plan.headerRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         fm.elidedText(options.applicationTitle, Qt::ElideRight, third));
        painter.drawText(plan.headerRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                         fm.elidedText(options.windowTitle, Qt::ElideRight, third));
        painter.drawText(plan.footerRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::asprintf("Page %d of %d", page + 1, pages));
        painter.drawText(plan.footerRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, dateTime);
    }
    painter.end();
    return pages;
}
