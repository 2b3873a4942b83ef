// Runs the window's tests inside a QApplication, offscreen, with a pinned font, named as the editor is.
#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    // Also when CTest lists the tests at build time, without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Trakdex"));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
