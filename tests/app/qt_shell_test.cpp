// The desktop Shell: filters in Qt's form, the message box, and the file and folder dialogs driven as a
// person would, with the default extension, the overwrite question and the current directory.
#include "app/qt_shell.h"

#include "modal_dialog.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Classic filters are label and pattern pairs split by '|' and closed by "||"; each pair becomes
// one Qt entry. "Lists|*.dat;*.lst||" gives "Lists (*.dat *.lst)": the pattern goes in brackets
// and ';' turns into a space. A label that already ends in its pattern, as "A (*.a)", does not get
// it twice, and an empty filter gives an empty list.
TEST(QtShellTest, ClassicFiltersBecomeQtNameFilters)
{
    struct Case {
        const char* classic;
        QStringList qt;
    };
    const Case cases[] = {
        { "Trakdex.dat (*.dat)|*.dat||", { "Trakdex.dat (*.dat)" } },
        { "MusicPrice.dat (*.dat)|*.dat||", { "MusicPrice.dat (*.dat)" } },
        { "Trakdex_IDC.dat (*.dat)|*.dat||", { "Trakdex_IDC.dat (*.dat)" } },
        { "Lists|*.dat;*.lst||", { "Lists (*.dat *.lst)" } },
        { "A (*.a)|*.a|B|*.b||", { "A (*.a)", "B (*.b)" } },
        { "", {} },
    };
    // The streamed filter text names the row that failed, since EXPECT_EQ lets the loop go on to
    // the rows after it.
    for (const Case& c : cases)
        EXPECT_EQ(QtNameFilters(c.classic), c.qt) << c.classic;
}

TEST(QtShellTest, MessageBoxHasTheInformationIconOneOkButtonAndTheTitle)
{
    QtShell shell;
    bool seen = false;
    // Queued before ShowMessage, which blocks until the box is answered: the timer fires inside
    // the box's own event loop. Locals can be captured by reference because this function is still
    // on the stack then.
    OnModal<QMessageBox>([&](QMessageBox* box) {
        seen = true;
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Trakdex"));
        EXPECT_EQ(box->text(), QString::fromUtf8("폴더 열기 실패.."));
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        box->button(QMessageBox::Ok)->click();
    });
    shell.ShowMessage("폴더 열기 실패..");
    // Without this flag the test would pass if no box came up and ShowMessage simply returned, as
    // the checks in the step would not have run.
    EXPECT_TRUE(seen);
}

// Types a name into the dialog's file name box and presses its OK button, as a person does.
void TypeAndAccept(QFileDialog* dialog, const std::string& name)
{
    // This is the object name inside Qt's own file dialog; a native platform dialog would have no
    // such child.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(QString::fromStdString(name));
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the cast
    // still reaches the file dialog's version, with its checks on the typed name.
    static_cast<QDialog*>(dialog)->accept();
}

// The extension is given without its dot: "dat" turns a typed "fresh" into "fresh.dat".
FileDialogSpec ListSpec(const char* filter)
{
    FileDialogSpec request;
    request.filter = filter;
    request.defaultExt = "dat";
    return request;
}

TEST(QtShellTest, SaveDialogAddsTheExtensionAsksBeforeOverwritingAndMovesTheCurrentDirectory)
{
    TempWorkDir start;
    const std::filesystem::path other = start.path() / "other";
    std::filesystem::create_directory(other);
    WriteFileBytes((other / "taken.dat").string(), "x");
    QtShell shell;

    // A name without an extension gets ".dat"; the filter is the one entry.
    OnModal<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->nameFilters(), QStringList { QStringLiteral("Trakdex_IDC.dat (*.dat)") });
        // Both sides are made canonical, so a temporary folder reached through a symbolic link
        // still compares equal.
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(QString::fromStdString(start.path().string())).canonicalPath());
        TypeAndAccept(dialog, (other / "fresh").string());
    });
    std::optional<std::string> chosen = shell.GetSaveFileName(ListSpec("Trakdex_IDC.dat (*.dat)|*.dat||"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (other / "fresh.dat").string());
    // Accepting moved the process to the chosen file's folder. The next dialog depends on it: the
    // bare name "taken" has to resolve to other/taken.dat.
    EXPECT_EQ(std::filesystem::current_path(), other);

    // An existing file: the dialog asks; "No" keeps it open, and cancelling then returns nothing.
    bool asked = false;
    OnModal<QFileDialog>([&](QFileDialog* dialog) {
        // Armed before the name is accepted, because accept() itself opens the question and does
        // not return until it is answered. Until then the file dialog is the active modal widget,
        // so the cast to QMessageBox fails and OnModal tries again.
        OnModal<QMessageBox>([&asked, dialog](QMessageBox* box) {
            asked = true;
            box->button(QMessageBox::No)->click();
            // Rejecting is put off to a later turn of the event loop, so the question can close
            // before the file dialog is cancelled. With the dialog as context, the timer is
            // dropped if the dialog goes first.
            QTimer::singleShot(0, dialog, &QDialog::reject);
        });
        TypeAndAccept(dialog, "taken");
    });
    EXPECT_FALSE(shell.GetSaveFileName(ListSpec("Trakdex.dat (*.dat)|*.dat||")));
    EXPECT_TRUE(asked);
}

TEST(QtShellTest, OpenDialogAndFolderBrowser)
{
    TempWorkDir start;
    const std::filesystem::path charts = start.path() / "charts";
    std::filesystem::create_directory(charts);
    WriteFileBytes((charts / "Trakdex.dat").string(), "x");
    QtShell shell;

    OnModal<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        TypeAndAccept(dialog, (charts / "Trakdex.dat").string());
    });
    std::optional<std::string> opened = shell.GetOpenFileName(ListSpec("Trakdex.dat (*.dat)|*.dat||"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, (charts / "Trakdex.dat").string());
    // Opening a file moves the current directory as saving does.
    EXPECT_EQ(std::filesystem::current_path(), charts);

    OnModal<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select the fodler that JMN files are included"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        TypeAndAccept(dialog, charts.string());
    });
    std::optional<std::string> folder = shell.BrowseForFolder("Select the fodler that JMN files are included");
    ASSERT_TRUE(folder);
    EXPECT_EQ(std::filesystem::path(*folder), charts);

    OnModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(shell.BrowseForFolder("Select the fodler that JMN files are included"));
}

// The charts of a song pack: several files picked at once, or the folder the dialog shows taken by its
// button; the current directory stays.
TEST(QtShellTest, ChartPickerTakesSeveralFilesOrTheFolderShown)
{
    TempWorkDir start;
    const std::filesystem::path pack = start.path() / "pack";
    std::filesystem::create_directory(pack);
    WriteFileBytes((pack / "a.qnt").string(), "a");
    WriteFileBytes((pack / "b.qnt").string(), "b");
    QtShell shell;

    OnModal<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("添加谱面"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(dialog->nameFilters(), QStringList { "qnt (*.qnt)" });
        dialog->setDirectory(QString::fromStdString(pack.string()));
        // Each name is quoted, the way the name box takes several files at once; they resolve
        // against the folder set just before.
        TypeAndAccept(dialog, "\"a.qnt\" \"b.qnt\"");
    });
    std::vector<std::string> files = shell.PickChartFiles("添加谱面");
    // Sorted because the test does not depend on the order in which the dialog returns the files.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string> { (pack / "a.qnt").string(), (pack / "b.qnt").string() }));
    EXPECT_EQ(std::filesystem::current_path(), start.path());

    OnModal<QFileDialog>([&](QFileDialog* dialog) {
        dialog->setDirectory(QString::fromStdString(pack.string()));
        auto* folder = dialog->findChild<QPushButton*>(QString::fromUtf8(kTakeFolderButtonName));
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(folder->text(), QString::fromUtf8("选择文件夹(&F)"));
        folder->click();
    });
    // A taken folder comes back as a single entry holding its own path, not as the files in it, so
    // a caller has to tell the two kinds of answer apart by looking at the path.
    EXPECT_EQ(shell.PickChartFiles("添加谱面"), std::vector<std::string> { pack.string() });

    OnModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(shell.PickChartFiles("添加谱面").empty());
    EXPECT_EQ(std::filesystem::current_path(), start.path());
}

// The editor's clipboard is the desktop's: UTF-8 text, and comma-separated values only when the
// clipboard offers nothing else.
TEST(QtShellTest, ClipboardTextAndCommaSeparatedValues)
{
    QtShell shell;
    shell.SetClipboardText("새\tb\n");
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("새\tb\n"));
    std::optional<ClipboardText> text = shell.GetClipboardText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->utf8, "새\tb\n");
    EXPECT_EQ(text->separator, '\t');

    // The clipboard takes ownership of the mime data, so nothing here deletes it.
    auto* csv = new QMimeData;
    csv->setData(QStringLiteral("text/csv"), QByteArray("a,\"b,c\"\r\n"));
    QApplication::clipboard()->setMimeData(csv);
    text = shell.GetClipboardText();
    ASSERT_TRUE(text);
    // The values arrive unparsed, with quotes and "\r\n" intact; the separator ',' tells the
    // reader how to split them.
    EXPECT_EQ(text->utf8, "a,\"b,c\"\r\n");
    EXPECT_EQ(text->separator, ',');

    auto* both = new QMimeData;
    both->setData(QStringLiteral("text/csv"), QByteArray("a,b"));
    both->setText(QStringLiteral("a\tb"));
    QApplication::clipboard()->setMimeData(both);
    EXPECT_EQ(shell.GetClipboardText()->separator, '\t');

    // Data with no formats gives no value at all, which differs from an empty text.
    QApplication::clipboard()->setMimeData(new QMimeData);
    EXPECT_FALSE(shell.GetClipboardText());
}

} // namespace

namespace {

// The question before a surprising write: a warning with Yes and No, No the default and the escape.
TEST(QtShellTest, TheFileQuestionIsAWarningWhoseDefaultIsNo)
{
    QtShell shell;
    for (bool yes : { true, false }) {
        // Declared inside the loop, so each answer has to prove that its own box came up.
        bool seen = false;
        OnModal<QMessageBox>([&](QMessageBox* box) {
            seen = true;
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            EXPECT_EQ(box->text(), QString::fromUtf8("/tmp/Trakdex.dat 파일이 이미 있습니다. 새 목록으로 바꾸시겠습니까.."));
            EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
            EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::No));
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        EXPECT_EQ(shell.ConfirmFileWrite(Shell::FileRisk::ReplacesOtherList,
                                         "/tmp/Trakdex.dat 파일이 이미 있습니다. 새 목록으로 바꾸시겠습니까.."),
                  yes);
        EXPECT_TRUE(seen);
    }
}

} // namespace

TEST(QtShellTest, LongWorkShowsItsProgressAfterHalfASecondAndCanBeCancelled)
{
    QWidget owner;
    owner.show();
    QtShell shell;
    shell.SetOwner(&owner);
    std::vector<bool> told;   // what the window heard: its input off (true) and on again (false)
    shell.SetWorkListener([&](bool working) { told.push_back(working); });
    // Sleeping runs no event loop, so the progress dialog can come up only within the next
    // WorkDone call.
    const auto waitPastHalfASecond = [] { std::this_thread::sleep_for(std::chrono::milliseconds(550)); };

    shell.BeginWork("qnt 파일을 읽는 중..", 200, true);
    EXPECT_TRUE(shell.IsWorking());
    EXPECT_TRUE(shell.WorkDone(1));
    EXPECT_EQ(owner.findChild<QProgressDialog*>(), nullptr);   // short work shows nothing
    waitPastHalfASecond();
    EXPECT_TRUE(shell.WorkDone(100));
    auto* dialog = owner.findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->labelText(), QString::fromUtf8("qnt 파일을 읽는 중.."));
    // 100 of 200 is half. Comparing the ratio leaves the dialog free to use a scale of its own.
    EXPECT_EQ(dialog->value() * 2, dialog->maximum());
    EXPECT_EQ(told, std::vector<bool> { true });
    auto* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    // The click only records the wish; the working code learns of it from the false that its next
    // WorkDone returns.
    EXPECT_FALSE(shell.WorkDone(101));
    shell.EndWork();
    EXPECT_FALSE(shell.IsWorking());
    // The dialog must be gone as soon as EndWork returns: one merely queued for deletion would
    // still be found as the owner's child.
    EXPECT_EQ(owner.findChild<QProgressDialog*>(), nullptr);
    EXPECT_EQ(told, (std::vector<bool> { true, false }));

    // Work that cannot stop half-way offers no Cancel, and the window's request to cancel changes nothing.
    shell.BeginWork("목록을 표에 채우는 중..", 0, false);
    waitPastHalfASecond();
    // True again, so the cancel of the work before does not carry over into a new BeginWork.
    EXPECT_TRUE(shell.WorkDone(5));
    dialog = owner.findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QPushButton*>(), nullptr);
    EXPECT_FALSE(shell.CanCancelWork());
    shell.CancelWork();
    EXPECT_TRUE(shell.WorkDone(6));
    shell.EndWork();

    // The window's request to cancel (its close) stops cancellable work.
    shell.BeginWork("qnt 파일을 읽는 중..", 10, true);
    EXPECT_TRUE(shell.CanCancelWork());
    // Cancelled before half a second has passed, so the request takes effect with no dialog on
    // screen.
    shell.CancelWork();
    EXPECT_FALSE(shell.WorkDone(1));
    shell.EndWork();
    EXPECT_FALSE(shell.IsWorking());
}
