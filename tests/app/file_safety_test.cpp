// The window's side of files changed or damaged behind the editor's back: the title of a damaged list,
// and the status bar's offer to reopen a list file that another program changed.
#include "app_fixture.h"

#include <QAbstractButton>
#include <QLabel>

#include <filesystem>

namespace {

class FileSafetyWindowTest : public AppTest {
protected:
    void Activate()
    {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&Frame(), &activate);
        QCoreApplication::processEvents();
    }
};

TEST_F(FileSafetyWindowTest, TheTitleSaysTheListWasReadFromADamagedFile)
{
    ASSERT_TRUE(Start());
    const std::string path = WriteList("Trakdex.dat", { MakeRecord(7, "Seven"), MakeRecord(9, "Nine") });
    const std::string whole = ReadFileBytes(path);
    WriteFileBytes(path, whole.substr(0, 4 + 300 + 7));
    OpenList(path);
    EXPECT_EQ(Frame().windowTitle(), QString::fromStdString(path) + QString::fromUtf8(" (손상된 파일) - Trakdex"));

    WriteFileBytes(path, whole);
    OpenList(path);
    EXPECT_EQ(Frame().windowTitle(), QString::fromStdString(path) + QStringLiteral(" - Trakdex"));
}

TEST_F(FileSafetyWindowTest, ComingBackToTheFrontOffersToReopenAListFileAnotherProgramChanged)
{
    ASSERT_TRUE(Start());
    const std::string path = WriteList("Trakdex.dat", { MakeRecord(7, "Seven"), MakeRecord(9, "Nine") });
    OpenList(path);
    Activate();
    EXPECT_FALSE(Frame().ReopenOffer()->isVisibleTo(&Frame()));

    WriteList("Trakdex.dat", { MakeRecord(7, "Seven"), MakeRecord(9, "Nine"), MakeRecord(11, "Eleven") });
    EXPECT_FALSE(Frame().ReopenOffer()->isVisibleTo(&Frame()));   // not before the window comes back
    Activate();
    ASSERT_TRUE(Frame().ReopenOffer()->isVisibleTo(&Frame()));
    EXPECT_NE(Frame().ReopenNote()->text().indexOf(QString::fromStdString(path)), -1) << Frame().ReopenNote()->text().toStdString();

    Frame().ReopenButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(View().Catalogue().Records().size(), 3u);
    EXPECT_FALSE(Frame().ReopenOffer()->isVisibleTo(&Frame()));
}

} // namespace
