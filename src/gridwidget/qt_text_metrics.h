// Text measuring for the grid model from the widget's font: widths of 8-bit cell texts as they will be
// painted, the space width and the line height.
#pragma once

#include "grid/grid_ctrl.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>

#include <string>
#include <vector>

class QtTextMetrics : public TextMetrics {
public:
    explicit QtTextMetrics(const QFont& font);

    void SetFont(const QFont& font);
    const QFont& BaseFont() const { return m_faces[0].font; }
    const QFont& SemiboldFont() const { return m_faces[1].font; }

    // Fitting columns measures hundreds of thousands of texts, and shaping each one costs microseconds.
    // Texts of Latin, Hangul, kana and CJK ideographs are measured as the sum of their characters'
    // advances, kept per character (kerning and ligatures only narrow such texts); any other text is
    // shaped whole.
    int TextWidth(const std::string& bytes, bool semibold) override;
    // The width as shaping the whole text gives it.
    int ExactTextWidth(const std::string& bytes, bool semibold) override;
    int SpaceWidth() override { return m_spaceWidth; }
    int LineHeight() override { return m_lineHeight; }   // height plus leading

private:
    struct Face {
        QFont font;
        QFontMetrics metrics { font };
        QFontMetricsF metricsF { font };
        std::vector<float> advance;   // per UTF-16 code unit of the simple ranges; < 0 until measured
    };
    static float Advance(Face& face, char32_t ch);

    Face m_faces[2];   // regular, semibold
    int m_spaceWidth = 0;
    int m_lineHeight = 0;
};
