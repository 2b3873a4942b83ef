// Paints a grid: the same code for the screen and for paper. Only the cells that meet the clip
// rectangle are drawn, so the cost does not grow with the number of rows.
#pragma once

#include "gridwidget/grid_geometry.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <cstdint>

class CGridCtrl;
class QPainter;
class QWidget;

struct GridPaintStyle {
    QFont baseFont;        // the grid's font; also the font of every group title
    QFont semiboldFont;    // fixed cells of the focus row or column
    QColor emptyArea;      // beyond the last row and column
    QColor fixedBackground;
    QColor fixedText;
    QColor cellBackground;
    QColor cellText;
    QColor gridLine;
    QColor buttonHighlight;   // raised edges: top and left
    QColor darkShadow;        // raised edges: right and bottom
    QColor selection;
    QColor selectionText;
    int textMargin = 3;       // left and right, inside a cell
    bool paper = false;       // printing: nothing filled, no focus, no selection
    bool showFocus = true;    // draw the focus cell's frame
};

// The style of a grid on screen, from the widget's palette and font and the grid's settings.
GridPaintStyle ScreenPaintStyle(const QWidget& widget, const CGridCtrl& grid);

// The colour of a grid colour value (0x00BBGGRR, as the grid stores it).
QColor FromColorref(std::uint32_t colorref);

// Maps the cell's DT_ format flags to Qt alignment and text flags.
int TextFlagsForFormat(unsigned format);

// A cell's text as the screen shows it (the grid keeps 8-bit text in the configured code page).
QString DecodeCellText(std::string_view bytes);

// The band of the column group that covers header cell (row, column), as the header of that cell draws
// it, or a null rectangle when the column has no group or the band cannot be placed. `cellRect` is the
// whole header cell. `title` receives the group title.
QRect GroupBandRect(const CGridCtrl& grid, const GridView& view, int row, int column, const QRect& cellRect, QString* title);

// Paints the cells of `view` that meet `clip` on a surface of `size` (in the painter's coordinates).
void PaintGrid(QPainter& painter, const CGridCtrl& grid, const GridView& view, const QSize& size, const QRect& clip,
               const GridPaintStyle& style);
