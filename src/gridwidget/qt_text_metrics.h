// Text measuring for the grid model from the widget's font: widths of 8-bit cell texts as they will be
// painted, the space width and the line height.
#pragma once

#include "grid/grid_ctrl.h"

#include <QFont>
#include <QFontMetrics>

#include <string>
#include <unordered_map>

class QtTextMetrics : public TextMetrics {
public:
    explicit QtTextMetrics(const QFont& font);

    void SetFont(const QFont& font);
    const QFont& BaseFont() const { return m_base; }
    const QFont& SemiboldFont() const { return m_semibold; }

    int TextWidth(const std::string& bytes, bool semibold) override;
    int SpaceWidth() override { return m_spaceWidth; }
    int LineHeight() override { return m_lineHeight; }   // height plus leading

private:
    QFont m_base;
    QFont m_semibold;
    QFontMetrics m_baseMetrics;
    QFontMetrics m_semiboldMetrics;
    int m_spaceWidth = 0;
    int m_lineHeight = 0;
};
