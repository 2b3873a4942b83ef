#include "app/qt_shell.h"

#include "app/command_set.h"
#include "app/list_dialog.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// A report's lines, or what long work made and dropped (a cancelled check's findings), are let go when
// the command ends: a million small blocks, which the allocator keeps for later, so that the window
// would stay at their size. Once the command has returned, the free pages go back to the system.
void GiveBackFreedMemory()
{
#if defined(__GLIBC__)
    QTimer::singleShot(0, [] { ::malloc_trim(0); });
#endif
}
} // namespace

QStringList QtNameFilters(const std::string& classicFilter)
{
    // Label and pattern alternate, separated by '|'; the list ends with "||".
    QStringList parts = QString::fromStdString(classicFilter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        if (label.isEmpty())
            break;
        QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        if (patterns.isEmpty() || label.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')')))
            filters << label;
        else
            filters << label + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

void QtShell::ShowMessage(const std::string& text)
{
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(appres::kAppTitle), QString::fromStdString(text),
                    QMessageBox::Ok, m_owner);
    box.exec();
}

void QtShell::ShowList(const std::string& title, const std::vector<std::string>& lines,
                       const std::function<void(std::size_t)>& activate)
{
    {
        CListDialog dialog(title, lines, activate, m_owner);
        dialog.exec();
    }
    GiveBackFreedMemory();
}

void QtShell::BeginWork(const std::string& what, std::uint64_t units, bool cancellable)
{
    if (m_workDepth++ > 0)
        return;
    m_workName = QString::fromStdString(what);
    m_workUnits = units;
    m_workCancellable = cancellable;
    m_cancelAsked = false;
    m_eventsAt = 0;
    m_workClock.start();
}

bool QtShell::WorkDone(std::uint64_t units)
{
    if (m_workDepth == 0)
        return true;
    constexpr qint64 kShowAfterMs = 500, kEventsEveryMs = 40;
    const qint64 now = m_workClock.elapsed();
    if (!m_progress && now >= kShowAfterMs) {
        // Input to the window stays off while the dialog shows (the listener turns it off), but its close
        // still comes through and asks to cancel, which a modal dialog would swallow.
        m_progress = new QProgressDialog(m_workName, QCoreApplication::translate("QtShell", "취소"), 0, m_workUnits ? 1000 : 0, m_owner);
        m_progress->setWindowTitle(QString::fromUtf8(appres::kAppTitle));
        m_progress->setMinimumDuration(0);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->setAttribute(Qt::WA_DeleteOnClose, false);
        if (!m_workCancellable)
            m_progress->setCancelButton(nullptr);
        if (m_workListener)
            m_workListener(true);
        m_progress->show();
    }
    if (m_progress && m_workUnits)
        m_progress->setValue(static_cast<int>(std::min<std::uint64_t>(units, m_workUnits) * 1000 / m_workUnits));
    if (now - m_eventsAt >= kEventsEveryMs) {
        m_eventsAt = now;
        // Before the dialog shows, the window repaints but takes no input: a key or click must not start
        // another command in the middle of this one.
        QCoreApplication::processEvents(m_progress ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    return !m_workCancellable || (!m_cancelAsked && !(m_progress && m_progress->wasCanceled()));
}

void QtShell::EndWork()
{
    if (m_workDepth == 0 || --m_workDepth > 0)
        return;
    if (m_progress) {   // work long enough to show its progress
        delete m_progress.data();
        if (m_workListener)
            m_workListener(false);
        GiveBackFreedMemory();
    }
    m_cancelAsked = false;
}

void QtShell::ShowTable(const std::string& title, const ReportTable& table, const std::function<void(std::size_t)>& activate)
{
    {
        CListDialog dialog(title, table, activate, m_owner);
        dialog.exec();
    }
    GiveBackFreedMemory();
}

Shell::SaveAnswer QtShell::AskSaveChanges(const std::string& text)
{
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(appres::kAppTitle), QString::fromStdString(text),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_owner);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save: return SaveAnswer::Save;
    case QMessageBox::Discard: return SaveAnswer::Discard;
    default: return SaveAnswer::Cancel;
    }
}

bool QtShell::ConfirmFileWrite(FileRisk, const std::string& text)
{
    // No is the default: a stray Enter leaves the file as it is.
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(appres::kAppTitle), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, m_owner);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> QtShell::BrowseForFolder(const std::string& title)
{
    QString folder = QFileDialog::getExistingDirectory(m_owner, QString::fromStdString(title), QDir::currentPath());
    if (folder.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(folder).toStdString();
}

std::vector<std::string> QtShell::PickChartFiles(const std::string& title)
{
    // Qt's own dialog, so that the folder button can sit beside Open and Cancel.
    QFileDialog dialog(m_owner, QString::fromStdString(title), QDir::currentPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(QtNameFilters("qnt (*.qnt)|*.qnt||"));
    constexpr int kFolderTaken = QDialog::Accepted + 1;
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        QPushButton* folder = buttons->addButton(QCoreApplication::translate("QtShell", "选择文件夹(&F)"), QDialogButtonBox::ActionRole);
        folder->setObjectName(kTakeFolderButtonName);
        QObject::connect(folder, &QPushButton::clicked, &dialog, [&dialog] { static_cast<QDialog&>(dialog).done(kFolderTaken); });
    }
    std::vector<std::string> paths;
    const int result = dialog.exec();
    if (result == kFolderTaken)
        paths.push_back(QDir::toNativeSeparators(dialog.directory().absolutePath()).toStdString());
    else if (result == QDialog::Accepted)
        for (const QString& file : dialog.selectedFiles())
            paths.push_back(QDir::toNativeSeparators(file).toStdString());
    return paths;
}

std::optional<std::string> QtShell::AskOpenFileName(const FileDialogSpec& request)
{
    return AskFileName(request, false);
}

std::optional<std::string> QtShell::AskSaveFileName(const FileDialogSpec& request)
{
    return AskFileName(request, true);
}

std::optional<std::string> QtShell::AskFileName(const FileDialogSpec& request, bool save)
{
    QFileDialog dialog(m_owner);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDirectory(QDir::currentPath());   // the folder the last dialog left us in
    dialog.setNameFilters(QtNameFilters(request.filter));
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(save && request.overwritePrompt));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    std::string path = QDir::toNativeSeparators(dialog.selectedFiles().first()).toStdString();
    return WithDefaultExtension(path, request.defaultExt);
}

void QtShell::SetClipboardText(const std::string& utf8)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(utf8));
}

std::optional<ClipboardText> QtShell::GetClipboardText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return std::nullopt;
    if (data->hasText())
        return ClipboardText { data->text().toStdString(), '\t' };
    const QString csv = QStringLiteral("text/csv");
    if (data->hasFormat(csv))
        return ClipboardText { QString::fromUtf8(data->data(csv)).toStdString(), ',' };
    return std::nullopt;
}
