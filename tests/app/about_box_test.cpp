// The about box: its caption, texts, icon and layout in dialog units, and how it closes.
#include "app/about_box.h"
#include "app/dialog_units.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The expected places and sizes are given in dialog units and converted with the box's own font,
// so the layout check holds whatever font is in use.
TEST(AboutBoxTest, TextsIconAndLayout)
{
    CAboutBox box;
    EXPECT_EQ(box.windowTitle(), QString::fromUtf8("Trakdex 关于"));
    EXPECT_EQ(box.TextLabel()->text(), QString::fromUtf8("Trakdex.dat 汉化"));
    EXPECT_EQ(box.OkButton()->text(), QString::fromUtf8("确认"));
    EXPECT_TRUE(box.OkButton()->isDefault());
    ASSERT_FALSE(box.IconLabel()->pixmap().isNull());
    EXPECT_EQ(box.IconLabel()->pixmap().size(), QSize(32, 32));
    EXPECT_FALSE(box.windowFlags() & Qt::WindowContextHelpButtonHint);

    // Positions in dialog units of the box's own font.
    const DialogBaseUnits units = BaseUnitsOf(box.font());
    EXPECT_EQ(box.size(), DialogSize(units, 235, 55));
    // Only the top left corner is compared, so the zero width and height play no part; the icon's
    // size is checked through its pixmap.
    EXPECT_EQ(box.IconLabel()->pos(), DialogRect(units, 11, 8, 0, 0).topLeft());
    EXPECT_EQ(box.TextLabel()->geometry(), DialogRect(units, 41, 12, 119, 8));
    EXPECT_EQ(box.OkButton()->geometry(), DialogRect(units, 178, 7, 50, 14));
}

TEST(AboutBoxTest, ButtonEnterAndEscapeEndIt)
{
    enum class Way { Button, Enter, Escape };
    for (Way way : { Way::Button, Way::Enter, Way::Escape }) {
        CAboutBox box;
        // The timer is queued before exec() and fires once the dialog's own event loop runs, so
        // the input reaches an open box. exec() returns only when the box closes, so a way that
        // fails to close it would hang here.
        QTimer::singleShot(0, &box, [&box, way] {
            switch (way) {
            case Way::Button: QTest::mouseClick(box.OkButton(), Qt::LeftButton); break;
            case Way::Enter: QTest::keyClick(&box, Qt::Key_Return); break;
            case Way::Escape: QTest::keyClick(&box, Qt::Key_Escape); break;
            }
        });
        box.exec();
        EXPECT_FALSE(box.isVisible());
    }
}

TEST(DialogUnitsTest, ConvertWithTheFontsAverageWidthAndHeight)
{
    const DialogBaseUnits units { 7, 16 };
    EXPECT_EQ(DialogSize(units, 503, 484), QSize(880, 968));   // 503*7/4 = 880.25, 484*16/8
    EXPECT_EQ(DialogRect(units, 2, 3, 4, 8), QRect(4, 6, 7, 16));  // 3.5 rounds up, 6, 7, 16
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const DialogBaseUnits measured = BaseUnitsOf(font);
    // The height can be compared with the font metrics directly; of the average width the test
    // asks only that it is positive.
    EXPECT_EQ(measured.y, QFontMetrics(font).height());
    EXPECT_GT(measured.x, 0);
}

} // namespace
