// No file replaced by surprise: which file the list belongs to, what the editor last saw of the files it
// read or wrote, and the questions and refusals before a command writes over something the user may
// still want.
#include "view/trakdex_view.h"

#include "framework/format_text.h"
#include "framework/messages.h"
#include "framework/shell.h"

#include <algorithm>

namespace {

bool Exists(const std::string& path)
{
    return StampOf(path).exists;
}

std::string FolderOfPath(const std::string& path)
{
    const std::string full = AbsolutePath(path);
    const auto slash = full.find_last_of('/');
    return slash == 0 ? "/" : full.substr(0, slash);
}

} // namespace

void CTrakdexView::NoteFileSeen(const std::string& path)
{
    const std::string full = AbsolutePath(path);
    const FileStamp stamp = StampOf(full);
    auto known = std::find_if(m_fileStamps.begin(), m_fileStamps.end(), [&](const auto& entry) { return entry.first == full; });
    if (known != m_fileStamps.end())
        known->second = stamp;
    else
        m_fileStamps.emplace_back(full, stamp);
}

void CTrakdexView::ListFileIs(const std::string& path)
{
    m_listFile = AbsolutePath(path);
    NoteFileSeen(m_listFile);
}

bool CTrakdexView::ChangedSinceSeen(const std::string& path) const
{
    const std::string full = AbsolutePath(path);
    auto known = std::find_if(m_fileStamps.begin(), m_fileStamps.end(), [&](const auto& entry) { return entry.first == full; });
    return known != m_fileStamps.end() && known->second.exists && StampOf(full) != known->second;
}

bool CTrakdexView::ListFileChangedOnDisk() const
{
    return !m_listFile.empty() && ChangedSinceSeen(m_listFile);
}

std::string CTrakdexView::PriceFilePath()
{
    return AbsolutePath(CSongCatalogue::kPriceFileName);
}

Outcome CTrakdexView::ConfirmScanTarget()
{
    const std::string target = AbsolutePath(CSongCatalogue::kListFileName);
    if (!Exists(target) ||
        m_shell.ConfirmFileWrite(Shell::FileRisk::ReplacesOtherList,
                                 msg::Text(msg::Id::AskReplaceOtherList, { target })))
        return Outcome::Done;
    return Outcome::Refused;
}

Outcome CTrakdexView::ConfirmListWrite(const std::string& listPath, bool chosenByName, CAtomicFile::InPlace& uncopied)
{
    uncopied = CAtomicFile::InPlace::Refused;
    const std::string list = AbsolutePath(listPath);
    const std::string prices = PriceFilePath();
    auto ask = [this](Shell::FileRisk risk, const std::string& text) { return m_shell.ConfirmFileWrite(risk, text); };

    // Save writes a fixed name: a list file there that is not the list's own is somebody else's. (A name the
    // user chose in the save dialog was asked about by the dialog.)
    if (!chosenByName && Exists(list) && !(!m_listFile.empty() && IsSameFile(list, m_listFile)) &&
        !ask(Shell::FileRisk::ReplacesOtherList,
             msg::Text(msg::Id::AskReplaceUnreadList, { list })))
        return Outcome::Refused;
    if (m_catalogue.IsDamaged() && IsSameFile(list, m_catalogue.ListDamage().path) &&
        !ask(Shell::FileRisk::DamagedList,
             msg::Text(msg::Id::AskSaveDamagedList, { list })))
        return Outcome::Refused;
    for (const std::string& file : { list, prices })
        if (ChangedSinceSeen(file) &&
            !ask(Shell::FileRisk::ChangedOnDisk,
                 msg::Text(msg::Id::AskOverwriteChanged, { file })))
            return Outcome::Refused;
    // One question a folder: the list and its price file usually share one.
    std::vector<std::string> folders;
    for (const std::string& file : { list, prices })
        if (NeedsUncopiedWrite(file) && std::find(folders.begin(), folders.end(), FolderOfPath(file)) == folders.end())
            folders.push_back(FolderOfPath(file));
    for (const std::string& folder : folders)
        if (!ask(Shell::FileRisk::NoCopy,
                 msg::Text(msg::Id::AskWriteWithoutCopy, { folder })))
            return Outcome::Refused;
    if (!folders.empty())
        uncopied = CAtomicFile::InPlace::Allowed;
    return Outcome::Done;
}

void CTrakdexView::ListWritten(const std::string& listPath)
{
    ListFileIs(listPath);
    NoteFileSeen(PriceFilePath());
}

Outcome CTrakdexView::RefuseWriteOverList(const std::string& path)
{
    if (!m_listFile.empty() && IsSameFile(path, m_listFile)) {
        m_shell.ShowMessage(msg::Text(msg::Id::ListFileNotTarget, { AbsolutePath(path) }));
        return Outcome::Refused;
    }
    if (m_grid.GetRows() > 0 && IsSameFile(path, PriceFilePath())) {
        m_shell.ShowMessage(msg::Text(msg::Id::PriceFileNotTarget, { AbsolutePath(path) }));
        return Outcome::Refused;
    }
    return Outcome::Done;
}
