// Dialog templates measure in dialog units: a quarter of the font's average character width across,
// an eighth of its height down. The form and the about box are laid out in them.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// The 9-point font of the dialog templates ("宋体", or what the system offers in its place).
QFont DialogFont();

struct DialogBaseUnits {
    int x = 0;   // average width of the letters A-Z and a-z, rounded
    int y = 0;   // the font's height
};
DialogBaseUnits BaseUnitsOf(const QFont& font);

QSize DialogSize(const DialogBaseUnits& units, int cx, int cy);
QRect DialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy);
