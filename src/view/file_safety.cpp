// No file replaced by surprise: which file the list belongs to, what the editor last saw of the files it
// read or wrote, and the questions and refusals before a command writes over something the user may
// still want.
#include "view/trakdex_view.h"

#include "framework/format_text.h"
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
                                 FormatText("%s 파일이 이미 있습니다. 새 목록으로 바꾸시겠습니까..", target.c_str())))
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
             FormatText("%s 파일은 지금 목록을 읽어 온 파일이 아닙니다. 이 파일을 지금 목록으로 바꾸시겠습니까..", list.c_str())))
        return Outcome::Refused;
    if (m_catalogue.IsDamaged() && IsSameFile(list, m_catalogue.ListDamage().path) &&
        !ask(Shell::FileRisk::DamagedList,
             FormatText("%s 파일은 손상되어 있습니다. 저장하면 이 파일이 읽을 수 있었던 내용만으로 바뀝니다. 저장하시겠습니까..",
                        list.c_str())))
        return Outcome::Refused;
    for (const std::string& file : { list, prices })
        if (ChangedSinceSeen(file) &&
            !ask(Shell::FileRisk::ChangedOnDisk,
                 FormatText("%s 파일을 마지막으로 읽거나 저장한 뒤에 다른 프로그램이 바꾸었습니다. 덮어쓰시겠습니까..", file.c_str())))
            return Outcome::Refused;
    // One question a folder: the list and its price file usually share one.
    std::vector<std::string> folders;
    for (const std::string& file : { list, prices })
        if (NeedsUncopiedWrite(file) && std::find(folders.begin(), folders.end(), FolderOfPath(file)) == folders.end())
            folders.push_back(FolderOfPath(file));
    for (const std::string& folder : folders)
        if (!ask(Shell::FileRisk::NoCopy,
                 FormatText("%s 폴더에 쓸 수 없어서 저장하기 전에 사본을 만들 수 없습니다. 사본 없이 파일에 바로 쓰시겠습니까..",
                            folder.c_str())))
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
        m_shell.ShowMessage(FormatText("%s 파일은 지금 목록의 파일이라서 덮어쓸 수 없습니다..", AbsolutePath(path).c_str()));
        return Outcome::Refused;
    }
    if (m_grid.GetRows() > 0 && IsSameFile(path, PriceFilePath())) {
        m_shell.ShowMessage(FormatText("%s 파일은 지금 목록의 가격 파일이라서 덮어쓸 수 없습니다..", AbsolutePath(path).c_str()));
        return Outcome::Refused;
    }
    return Outcome::Done;
}
