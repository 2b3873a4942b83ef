#include "gridwidget/qt_text_metrics.h"

#include "framework/code_page.h"
#include "gridwidget/grid_painter.h"

#include <algorithm>
#include <cmath>

namespace {

// Characters whose advances simply add up: no combining, no contextual shaping, one UTF-16 unit.
bool AddsUp(char32_t ch)
{
    return (ch >= 0x20 && ch < 0x7F) || (ch >= 0xA0 && ch < 0x300)   // Latin
           || (ch >= 0x3000 && ch < 0x3100)                           // CJK punctuation, kana
           || (ch >= 0x3130 && ch < 0x3190)                           // Hangul compatibility jamo
           || (ch >= 0x4E00 && ch < 0xA000)                           // CJK ideographs
           || (ch >= 0xAC00 && ch < 0xD7A4)                           // Hangul syllables
           || (ch >= 0xFF01 && ch < 0xFF61);                          // full-width forms
}

// Sums are rounded up a hair below the next pixel, so that float noise does not add one.
int Pixels(double sum)
{
    return static_cast<int>(std::ceil(sum - 0.01));
}

}   // namespace

QtTextMetrics::QtTextMetrics(const QFont& font)
{
    SetFont(font);
}

void QtTextMetrics::SetFont(const QFont& font)
{
    for (int i = 0; i < 2; ++i) {
        Face& face = m_faces[i];
        face.font = font;
        if (i == 1)
            face.font.setWeight(QFont::DemiBold);
        face.metrics = QFontMetrics(face.font);
        face.metricsF = QFontMetricsF(face.font);
        face.advance.assign(0x10000, -1.0f);
    }
    const QFontMetrics& fm = m_faces[0].metrics;
    m_spaceWidth = fm.horizontalAdvance(QLatin1Char(' '));
    // External leading is never negative on the screen the sizes were designed for.
    m_lineHeight = fm.height() + std::max(fm.leading(), 0);
}

float QtTextMetrics::Advance(Face& face, char32_t ch)
{
    float& a = face.advance[ch];
    if (a < 0)
        a = static_cast<float>(face.metricsF.horizontalAdvance(QChar(static_cast<char16_t>(ch))));
    return a;
}

int QtTextMetrics::TextWidth(const std::string& bytes, bool semibold)
{
    if (bytes.empty())
        return 0;
    Face& face = m_faces[semibold ? 1 : 0];
    double sum = 0;
    bool ascii = true;
    for (unsigned char b : bytes) {
        if (b < 0x20 || b >= 0x7F) {
            ascii = false;
            break;
        }
        sum += Advance(face, b);
    }
    if (ascii)
        return Pixels(sum);
    sum = 0;
    for (char32_t ch : codepage::ToUtf32(bytes)) {
        if (!AddsUp(ch))
            return ExactTextWidth(bytes, semibold);
        sum += Advance(face, ch);
    }
    return Pixels(sum);
}

int QtTextMetrics::ExactTextWidth(const std::string& bytes, bool semibold)
{
    if (bytes.empty())
        return 0;
    return m_faces[semibold ? 1 : 0].metrics.horizontalAdvance(DecodeCellText(bytes));
}
