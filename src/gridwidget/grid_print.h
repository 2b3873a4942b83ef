// Printing a grid: every row, all columns scaled to the page width, the fixed rows repeated on every
// page, a page header (application title right, window title centred) and footer ("Page %d of %d"
// left, date and time right). Used by the print command and by the print preview.
#pragma once

#include "gridwidget/grid_geometry.h"

#include <QDateTime>
#include <QFont>
#include <QRect>
#include <QString>

#include <vector>

class CGridCtrl;
class QPagedPaintDevice;
class QPrinter;

struct GridPrintOptions {
    QString applicationTitle;   // page header, right; also the print job's document name
    QString windowTitle;        // page header, centred
    QFont font;                 // the grid's font on screen; cells print in it, scaled with the grid
    QDateTime printedAt;        // footer; the current time when not valid
};

// Where things go on every page, in device pixels of the printable area, and where the pages break.
struct GridPrintPlan {
    double scale = 1.0;                 // device pixels per grid pixel
    QRect headerRect;
    QRect bodyRect;
    QRect footerRect;
    std::vector<int> pageFirstRow;      // the first scrolled row of each page
    int PageCount() const { return static_cast<int>(pageFirstRow.size()); }
};

// Builds the page-break table once for the whole job.
GridPrintPlan PlanGridPages(const QPagedPaintDevice& device, const GridGeometry& geometry, const GridPrintOptions& options);

// Prints every page to the printer (which may be a PDF file or a preview). Sets the document name.
// Returns the number of pages printed, 0 when the printer could not be started.
int PrintGridTo(QPrinter& printer, const CGridCtrl& grid, const GridPrintOptions& options);
