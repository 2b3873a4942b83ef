#include "gridwidget/qt_text_metrics.h"

#include "gridwidget/grid_painter.h"

#include <algorithm>

namespace {

QFont Semibold(const QFont& font)
{
    QFont f = font;
    f.setWeight(QFont::DemiBold);
    return f;
}

}   // namespace

QtTextMetrics::QtTextMetrics(const QFont& font)
    : m_base(font), m_semibold(Semibold(font)), m_baseMetrics(m_base), m_semiboldMetrics(m_semibold)
{
    SetFont(font);
}

void QtTextMetrics::SetFont(const QFont& font)
{
    m_base = font;
    m_semibold = Semibold(font);
    m_baseMetrics = QFontMetrics(m_base);
    m_semiboldMetrics = QFontMetrics(m_semibold);
    m_spaceWidth = m_baseMetrics.horizontalAdvance(QLatin1Char(' '));
    // External leading is never negative on the screen the sizes were designed for.
    m_lineHeight = m_baseMetrics.height() + std::max(m_baseMetrics.leading(), 0);
}

int QtTextMetrics::TextWidth(const std::string& bytes, bool semibold)
{
    if (bytes.empty())
        return 0;
    const QFontMetrics& fm = semibold ? m_semiboldMetrics : m_baseMetrics;
    return fm.horizontalAdvance(DecodeCellText(bytes));
}
