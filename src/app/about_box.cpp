/*
 * Builds a fixed-size modal dialog once, in its constructor; the font is set first because the
 * layout is scaled from its measurements.
 */
#include "app/about_box.h"

#include "app/app_icon.h"
#include "app/dialog_units.h"

#include <QLabel>
#include <QPushButton>

CAboutBox::CAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Trakdex 关于"));
    setModal(true);
    QFont font = DialogFont();
    setFont(font);
    DialogBaseUnits units = BaseUnitsOf(font);

    m_icon = new QLabel(this);
    m_icon->setPixmap(ApplicationIcon().pixmap(32, 32));
    m_icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only the corner comes from dialog units. The size stays 32 by 32 pixels to match the pixmap
    // requested above, so the label fits the icon whatever the font measures.
    m_icon->setGeometry(QRect(DialogRect(units, 11, 8, 0, 0).topLeft(), QSize(32, 32)));

    m_text = new QLabel(tr("Trakdex.dat 汉化"), this);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setGeometry(DialogRect(units, 41, 12, 119, 8));

    m_ok = new QPushButton(tr("确认"), this);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_ok->setGeometry(DialogRect(units, 178, 7, 50, 14));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(DialogSize(units, 235, 55));
    m_ok->setFocus();
}
