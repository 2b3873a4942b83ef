/*
 * Paints a grid onto a screen widget or a printed page through one Painter made for each PaintGrid
 * call. Paint narrows the clip to a range of rows and columns, then draws backgrounds, scrolled
 * cells, grid lines, fixed columns and fixed rows. Header cells of grouped columns give up their
 * upper half and record the band to go there; the bands are drawn last, once all headers are done.
 * Colours and fonts come from the GridPaintStyle, whose paper flag leaves out fills, selection,
 * focus and the sort arrow.
 */
#include "gridwidget/grid_painter.h"

#include "framework/code_page.h"
#include "grid/grid_ctrl.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// The split of a grouped header cell and the band above it.
struct GroupBand {
    // Can be true while band is null: the header cell is still cut down, but nothing is drawn
    // above it.
    bool grouped = false;   // the column belongs to a group: the cell's own drawing moves below h
    int h = 0;
    QRect band;             // null when no band can be placed
    QString title;
};

// Works out the band for one header cell. The band's rectangle is taken from row 0 whatever row is
// asked for, while the split height comes from the rectangle passed in. Cells of equal height in
// one group therefore get the same result, which lets DrawFixedCell drop repeats.
GroupBand FindGroupBand(const CGridCtrl& grid, const GridView& view, int row, int column, const QRect& cellRect)
{
    GroupBand result;
    std::string title;
    int first = 0, last = 0;
    if (!grid.FindColumnGroup(column, title, first, last))
        return result;
    result.grouped = true;
    // QRect's bottom is inclusive. A cell 40 high from 0 has bottom 39, so h is 19: the band takes
    // pixels 0 to 19 and the cell's own part starts at h + 1 = 20. At height 41, h is 20, the band
    // still ends at 19 and the cell starts at 21, leaving pixel 20 as background.
    result.h = (cellRect.bottom() - cellRect.top()) / 2;
    result.title = DecodeCellText(title);

    const GridGeometry& geo = view.Geometry();
    if (row < 0 || geo.Rows() <= 0)
        return result;
    // A group scrolled partly out to the left starts at the edge of the scrolling area.
    int bandFirst = first;
    if (first >= geo.FixedColumns() && view.FirstColumn() > first)
        bandFirst = view.FirstColumn();
    if (bandFirst < 0 || bandFirst >= geo.Columns())
        return result;
    // A group that lists columns beyond the grid ends at the last column there is.
    const int bandLast = std::min(last, geo.Columns() - 1);
    if (bandLast < 0)
        return result;
    const QRect a = view.CellRect(0, bandFirst);
    const QRect b = view.CellRect(0, bandLast);
    const QRect band(QPoint(a.left(), a.top()), QPoint(b.right(), a.bottom() - result.h - 1));
    // Fails for a group scrolled out entirely: the band would start at the first scrolled column,
    // while its last column ends to the left of that. It also fails for a row one pixel high,
    // where the band's bottom falls above its top.
    if (band.right() >= band.left() && band.bottom() >= band.top())
        result.band = band;
    return result;
}

// Holds the state of a single paint. The recorded bands are not cleared afterwards, so an object
// must not be used for a second Paint. It keeps references, so the view and style must live as
// long as it does.
class Painter {
public:
    Painter(QPainter& p, const CGridCtrl& grid, const GridView& view, const GridPaintStyle& style)
        : m_p(p), m_grid(grid), m_view(view), m_geo(view.Geometry()), m_style(style)
    {
    }

    void Paint(const QSize& size, const QRect& clipIn)
    {
        const QRect clip = clipIn & QRect(QPoint(0, 0), size);
        if (clip.isEmpty())
            return;
        m_p.save();
        // Intersecting keeps a clip the caller has already set on the painter.
        m_p.setClipRect(clip, Qt::IntersectClip);
        m_p.setRenderHint(QPainter::Antialiasing, false);
        m_p.setBackgroundMode(Qt::TransparentMode);

        const int fixedH = m_view.FixedHeight();
        const int fixedW = m_view.FixedWidth();
        // Both edges are exclusive and stop at the surface, so lines and backgrounds end with the
        // last cell when the grid is smaller than the surface.
        const int cellsBottom = std::min(m_view.CellsBottom(), size.height());
        const int cellsRight = std::min(m_view.CellsRight(), size.width());

        // The background under everything; under the fixed rows and columns the fixed-cell colour, which
        // is what an unfilled group band shows.
        if (!m_style.paper) {
            m_p.fillRect(clip, m_style.emptyArea);
            m_p.fillRect(QRect(0, 0, cellsRight, fixedH) & clip, m_style.fixedBackground);
            m_p.fillRect(QRect(0, 0, fixedW, cellsBottom) & clip, m_style.fixedBackground);
        }

        // Scrolled rows and columns that meet the clip.
        int rFirst = m_view.FirstRow();
        int rLast = m_view.LastRowWithin(size.height());
        // The clip lies wholly in the fixed rows or the gap, so the scrolled range is made empty
        // by putting its last row before its first.
        if (clip.bottom() < fixedH)
            rLast = rFirst - 1;
        else {
            if (clip.top() > fixedH) {
                const int r = m_view.RowAt(clip.top());
                // RowAt gives -1 here when the clip starts below the last row, and the range
                // becomes empty. Otherwise the range begins at the row under the clip's top edge.
                rFirst = r < 0 ? rLast + 1 : std::max(rFirst, r);
            }
            // A -1 means that the clip reaches past the last row, so the limit from the surface
            // height stands.
            if (const int r = m_view.RowAt(clip.bottom()); r >= 0)
                rLast = std::min(rLast, r);
        }
        int cFirst = m_view.FirstColumn();
        int cLast = m_view.LastColumnWithin(size.width());
        if (clip.right() < fixedW)
            cLast = cFirst - 1;
        else {
            if (clip.left() > fixedW) {
                const int c = m_view.ColumnAt(clip.left());
                cFirst = c < 0 ? cLast + 1 : std::max(cFirst, c);
            }
            if (const int c = m_view.ColumnAt(clip.right()); c >= 0)
                cLast = std::min(cLast, c);
        }
        const int fixedRows = m_geo.FixedRows();
        const int fixedColumns = m_geo.FixedColumns();
        // The rows shown in that range: hidden rows are passed over.
        std::vector<int> shownRows;
        // Stepping by display row avoids visiting hidden rows one by one. If rFirst is itself
        // hidden, DisplayRowOf starts at the next shown row, and the break stops once that passes
        // rLast.
        for (int d = m_geo.DisplayRowOf(rFirst); rFirst <= rLast && d < m_geo.DisplayRows(); ++d) {
            const int r = m_geo.RowAtDisplay(d);
            if (r > rLast)
                break;
            shownRows.push_back(r);
        }

        // Scrolled cells, then the grid lines between them (below the fixed rows only, so that they
        // never cut through a band).
        if (rFirst <= rLast && cFirst <= cLast) {
            m_p.save();
            // The two-point QRect includes its second point, hence the - 1 on edges that are
            // exclusive.
            m_p.setClipRect(QRect(QPoint(fixedW, fixedH), QPoint(cellsRight - 1, cellsBottom - 1)), Qt::IntersectClip);
            for (int r : shownRows)
                for (int c = cFirst; c <= cLast; ++c)
                    DrawScrolledCell(r, c);
            for (int c = cFirst; c <= cLast; ++c) {
                // The line takes the column's last pixel: a column at 100 that is 50 wide gets it
                // at 149. DrawScrolledCell leaves that pixel unfilled.
                const int x = m_view.ColumnX(c) + m_geo.ColumnWidth(c) - 1;
                m_p.fillRect(QRect(x, fixedH, 1, cellsBottom - fixedH), m_style.gridLine);
            }
            for (int r : shownRows) {
                const int y = m_view.RowY(r) + m_geo.RowHeight(r) - 1;
                m_p.fillRect(QRect(fixedW, y, cellsRight - fixedW, 1), m_style.gridLine);
            }
            Restore();
        }

        // Fixed columns of the scrolled rows.
        if (rFirst <= rLast && fixedColumns > 0) {
            m_p.save();
            // cellsBottom is cut to the surface height, so it can be less than fixedH on a low
            // surface; max keeps the height from going negative.
            m_p.setClipRect(QRect(0, fixedH, fixedW, std::max(cellsBottom - fixedH, 0)), Qt::IntersectClip);
            for (int r : shownRows)
                for (int c = 0; c < fixedColumns; ++c)
                    DrawFixedCellIfInClip(r, c, clip);
            Restore();
        }
        // Fixed rows over the scrolled columns, then the corner.
        if (fixedRows > 0) {
            if (cFirst <= cLast) {
                m_p.save();
                // Without this clip, header cells and their text could run past the cell area or
                // into the fixed columns.
                m_p.setClipRect(QRect(fixedW, 0, std::max(cellsRight - fixedW, 0), fixedH), Qt::IntersectClip);
                for (int r = 0; r < fixedRows; ++r)
                    for (int c = cFirst; c <= cLast; ++c)
                        DrawFixedCellIfInClip(r, c, clip);
                Restore();
            }
            for (int r = 0; r < fixedRows; ++r)
                for (int c = 0; c < fixedColumns; ++c)
                    DrawFixedCellIfInClip(r, c, clip);
        }

        // Each band once, after the header cells below it: every drawing of a group gives the same band.
        for (const auto& [band, title] : m_bands)
            DrawBand(band, title);

        m_p.restore();
    }

private:
    // restore() also brings back the font of the save().
    void Restore()
    {
        m_p.restore();
        m_currentFont = nullptr;
    }

    // Compares addresses, not font values, to save repeated setFont calls. The font passed must
    // therefore stay in place for the whole paint, as the style's members do.
    void SetFont(const QFont& font)
    {
        if (m_currentFont != &font) {
            m_p.setFont(font);
            m_currentFont = &font;
        }
    }

    // The caller sets the font first, because shortening the text measures with the painter's
    // current font. The rectangle is expected to have its margins taken off already.
    void DrawText(const QRect& rect, std::string_view bytes, unsigned format, const QColor& colour)
    {
        if (bytes.empty() || rect.width() <= 0 || rect.height() <= 0)
            return;
        QString text = DecodeCellText(bytes);
        // TextFlagsForFormat has no flag for the ellipsis, so the text is shortened here before
        // drawing.
        if (format & CGridCtrl::DT_END_ELLIPSIS)
            text = m_p.fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
        m_p.setPen(colour);
        m_p.drawText(rect, TextFlagsForFormat(format), text);
    }

    QRect TextRect(const QRect& inner) const
    {
        return inner.adjusted(m_style.textMargin, 0, -m_style.textMargin, 0);
    }

    void DrawScrolledCell(int r, int c)
    {
        const QRect rect = m_view.CellRect(r, c);
        const QRect inner = rect.adjusted(0, 0, -1, -1);   // right and bottom pixels are grid lines
        // Paper shows no selection, so a selected cell prints in the ordinary text colour.
        const bool selected = !m_style.paper && m_grid.IsCellSelected(r, c);
        if (!m_style.paper)
            m_p.fillRect(inner, selected ? m_style.selection : m_style.cellBackground);
        SetFont(m_style.baseFont);
        DrawText(TextRect(inner), m_grid.CellText(r, c), m_grid.GetCellFormat(r, c),
                 selected ? m_style.selectionText : m_style.cellText);
        // The frame comes after the fill and text so that neither covers it. Very small cells go
        // without, as the frame would leave no room inside.
        if (m_style.showFocus && !m_style.paper && r == m_grid.GetFocusRow() && c == m_grid.GetFocusColumn()
            && inner.width() > 2 && inner.height() > 2) {
            m_p.setPen(selected ? m_style.selectionText : m_style.cellText);
            m_p.setBrush(Qt::NoBrush);
            // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so for
            // an inner area 49 wide a rectangle of 48 covers exactly those 49 pixels and stays off
            // the grid line.
            m_p.drawRect(inner.adjusted(0, 0, -1, -1));
        }
    }

    void DrawFixedCellIfInClip(int r, int c, const QRect& clip)
    {
        const QRect rect = m_view.CellRect(r, c);
        // Tests the whole cell, including the half given to a band. A repaint that touches just
        // the band thus still reaches DrawFixedCell, which records the band. Columns of zero width
        // and hidden rows have empty rectangles and stop here.
        if (rect.isEmpty() || !rect.intersects(clip))
            return;
        DrawFixedCell(r, c, rect);
    }

    // A raised edge: button-highlight top and left, dark shadow right and bottom.
    void DrawRaisedEdge(const QRect& r)
    {
        m_p.fillRect(QRect(r.left(), r.top(), r.width(), 1), m_style.buttonHighlight);
        m_p.fillRect(QRect(r.left(), r.top(), 1, r.height()), m_style.buttonHighlight);
        m_p.fillRect(QRect(r.right(), r.top(), 1, r.height()), m_style.darkShadow);
        m_p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), m_style.darkShadow);
    }

    // Draws a header cell of either kind. Groups are looked up for the fixed rows alone; a row
    // header in the scrolled area keeps its full rectangle.
    void DrawFixedCell(int r, int c, const QRect& rect)
    {
        QRect own = rect;
        if (r < m_geo.FixedRows()) {
            GroupBand group = FindGroupBand(m_grid, m_view, r, c, rect);
            if (group.grouped) {
                own.setTop(rect.top() + group.h + 1);
                if (!group.band.isNull()) {
                    // Rectangle and title must both match to count as a repeat. Three visible
                    // columns of one group therefore leave one entry, and its title is drawn once.
                    auto same = [&](const auto& b) { return b.first == group.band && b.second == group.title; };
                    if (std::none_of(m_bands.begin(), m_bands.end(), same))
                        m_bands.emplace_back(group.band, group.title);
                }
            }
        }
        // A grouped cell one pixel high has h = 0 and its own top moves below its bottom, so
        // nothing is left to draw.
        if (own.isEmpty())
            return;
        if (!m_style.paper)
            m_p.fillRect(own, m_style.fixedBackground);
        DrawRaisedEdge(own);
        // The headers of the focused cell's row and column stand out in the heavier font.
        const bool semibold = !m_style.paper && (r == m_grid.GetFocusRow() || c == m_grid.GetFocusColumn());
        SetFont(semibold ? m_style.semiboldFont : m_style.baseFont);
        const QRect text = TextRect(own.adjusted(1, 1, -1, -1));
        DrawText(text, m_grid.CellText(r, c), m_grid.GetCellFormat(r, c), m_style.fixedText);
        // With several header rows the arrow goes into the lowest one.
        if (!m_style.paper && r == m_geo.FixedRows() - 1 && c == m_grid.GetSortColumn())
            DrawSortArrow(own, text, m_grid.IsSortAscending(), m_grid.CellText(r, c));
    }

    // The arrow of the column the rows are sorted by, pointing up when ascending and down when
    // descending: at the right of the header cell, in the room its centred title leaves, or, where a
    // narrow column leaves none, small at the top of the cell. The title never moves for it.
    void DrawSortArrow(const QRect& own, const QRect& text, bool ascending, std::string_view title)
    {
        // Measured in the font DrawFixedCell has just set, so a heavier title leaves less room.
        const int titleWidth = title.empty() ? 0 : m_p.fontMetrics().horizontalAdvance(DecodeCellText(title));
        const int room = (text.width() - titleWidth) / 2 - m_style.textMargin;   // right of the title
        // With a text width of 100, a title of 40 and a margin of 4, room is 30 - 4 = 26; a cell
        // 24 high allows min(8, 12) = 8, so the arrow fits beside the title. With a title of 90,
        // room is 1 and size 0, which leads to the small arrow. A title wider than the cell makes
        // these values negative and ends there too.
        int size = std::min({ std::clamp(own.height() / 3, 3, 8), (room - 1) / 2 });   // the arrow is size high, 2 * size wide
        QPoint centre;
        if (size >= 3) {
            centre = QPoint(own.right() - m_style.textMargin - size, own.center().y());
        } else {
            size = std::min(4, (own.width() - 2) / 2);
            if (size < 2)
                return;
            // For size 4 the centre is 4 pixels below the cell's top, so the arrow covers rows 2
            // to 5, just under the raised edge.
            centre = QPoint(own.center().x(), own.top() + 2 + size / 2);
        }
        const int top = centre.y() - size / 2, bottom = top + size - 1;
        QPolygon arrow;
        if (ascending)
            arrow << QPoint(centre.x() - size, bottom) << QPoint(centre.x() + size, bottom) << QPoint(centre.x(), top);
        else
            arrow << QPoint(centre.x() - size, top) << QPoint(centre.x() + size, top) << QPoint(centre.x(), bottom);
        m_p.save();
        m_p.setPen(m_style.fixedText);
        m_p.setBrush(m_style.fixedText);
        m_p.drawPolygon(arrow);
        // A plain restore is enough here: the font has not changed since the save, so
        // m_currentFont still holds true.
        m_p.restore();
    }

    // Fills no background of its own: on screen Paint has already laid the fixed-cell colour
    // there, and on paper the band stays unfilled.
    void DrawBand(const QRect& band, const QString& title)
    {
        DrawRaisedEdge(band);
        SetFont(m_style.baseFont);
        m_p.setPen(m_style.fixedText);
        const QString shown = m_p.fontMetrics().elidedText(title, Qt::ElideRight, band.width());
        m_p.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

    QPainter& m_p;
    const CGridCtrl& m_grid;
    const GridView& m_view;
    const GridGeometry& m_geo;
    const GridPaintStyle& m_style;
    // The font last set on m_p, or null when unknown, as at the start and after Restore.
    const QFont* m_currentFont = nullptr;
    // Bands met while drawing header cells, in the order found, waiting for the end of Paint.
    std::vector<std::pair<QRect, QString>> m_bands;
};

}   // namespace

// Takes a snapshot of the widget's palette, font and focus. It has to be made anew when these
// change or the window becomes active or inactive, since the colours come from the matching
// palette group.
GridPaintStyle ScreenPaintStyle(const QWidget& widget, const CGridCtrl& grid)
{
    const QPalette& pal = widget.palette();
    const QPalette::ColorGroup group = widget.isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    GridPaintStyle s;
    s.baseFont = widget.font();
    s.semiboldFont = s.baseFont;
    s.semiboldFont.setWeight(QFont::DemiBold);
    s.emptyArea = pal.color(group, QPalette::Window);
    s.fixedBackground = pal.color(group, QPalette::Button);
    s.fixedText = pal.color(group, QPalette::ButtonText);
    // A background set on the grid wins over the palette, in active and inactive windows alike.
    s.cellBackground = grid.HasCellBackground() ? FromColorref(grid.GetCellBackground()) : pal.color(group, QPalette::Base);
    s.cellText = pal.color(group, QPalette::Text);
    s.gridLine = pal.color(group, QPalette::Mid);
    s.buttonHighlight = pal.color(group, QPalette::Light);
    s.darkShadow = pal.color(group, QPalette::Shadow);
    s.selection = pal.color(group, QPalette::Highlight);
    s.selectionText = pal.color(group, QPalette::HighlightedText);
    // The margin follows the width of a space in the current font, but is never below 2 pixels.
    s.textMargin = std::max(2, QFontMetrics(s.baseFont).horizontalAdvance(QLatin1Char(' ')));
    s.paper = false;
    s.showFocus = widget.hasFocus();
    return s;
}

QColor FromColorref(std::uint32_t colorref)
{
    // Red is in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255. The top byte is
    // ignored.
    return QColor(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}

// Translates a cell's format bits into Qt alignment and text flags. Centre wins if centre and
// right are both set.
int TextFlagsForFormat(unsigned format)
{
    // A cell nobody formatted reads as the usual single line, left, vertically centred.
    if (format == 0)
        return Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    constexpr unsigned DT_BOTTOM = 0x08, DT_WORDBREAK = 0x10;
    int flags = 0;
    if (format & CGridCtrl::DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & CGridCtrl::DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    // Any nonzero format has to ask for a single line itself: one with just the ellipsis bit ends
    // up left and top aligned, not vertically centred as format 0 is.
    if (format & CGridCtrl::DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        if (format & CGridCtrl::DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;   // vertical placement needs a single line
        if (format & DT_WORDBREAK)
            flags |= Qt::TextWordWrap;
    }
    return flags;
}

QString DecodeCellText(std::string_view bytes)
{
    // Cell bytes are converted to UTF-8 first because fromStdString reads its input as UTF-8.
    return QString::fromStdString(codepage::ToUtf8(bytes));
}

// Uses the same lookup as the painting, so the rectangle returned is the one drawn. The title is
// written even when the rectangle is null, and is empty for a column without a group.
QRect GroupBandRect(const CGridCtrl& grid, const GridView& view, int row, int column, const QRect& cellRect, QString* title)
{
    GroupBand group = FindGroupBand(grid, view, row, column, cellRect);
    if (title)
        *title = group.title;
    return group.band;
}

void PaintGrid(QPainter& painter, const CGridCtrl& grid, const GridView& view, const QSize& size, const QRect& clip,
               const GridPaintStyle& style)
{
    Painter(painter, grid, view, style).Paint(size, clip);
}
