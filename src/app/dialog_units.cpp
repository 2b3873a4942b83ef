/*
 * Measures a font with BaseUnitsOf, then scales dialog units to pixels; position and size are
 * rounded separately, so a right or bottom edge can be a pixel off the rounded sum.
 */
#include "app/dialog_units.h"

#include <QFontMetrics>
#include <QStringList>

namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c)
{
    // Widened before multiplying, so that the product cannot overflow int.
    long long product = static_cast<long long>(a) * b;
    long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

} // namespace

QFont DialogFont()
{
    QFont font;
    QStringList families;
    families << QStringLiteral("SimSun") << QString::fromUtf8("宋体") << QStringLiteral("Noto Sans CJK SC");
    font.setFamilies(families);
    font.setPointSize(9);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    QFontMetrics metrics(font);
    int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // If the 52 letters take 312 pixels, 312 / 26 is 12, twice the average, and (12 + 1) / 2 gives
    // 6.
    return DialogBaseUnits { (letters / 26 + 1) / 2, metrics.height() };
}

QSize DialogSize(const DialogBaseUnits& units, int cx, int cy)
{
    return QSize(MulDiv(cx, units.x, 4), MulDiv(cy, units.y, 8));
}

QRect DialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy)
{
    return QRect(QPoint(MulDiv(x, units.x, 4), MulDiv(y, units.y, 8)), DialogSize(units, cx, cy));
}
