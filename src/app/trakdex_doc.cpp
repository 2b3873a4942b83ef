/*
 * Keeps the title and path of the current document, and resets them for a new one.
 */
#include "app/trakdex_doc.h"

#include "app/command_set.h"
#include "framework/file.h"
#include "framework/shell.h"

#include <filesystem>

CTrakdexDoc::CTrakdexDoc() : m_title(appres::kUntitledName) {}

bool CTrakdexDoc::OnNewDocument()
{
    m_title = appres::kUntitledName;
    m_pathName.clear();
    return true;
}

bool CTrakdexDoc::OnOpenDocument(const std::string& path)
{
    std::string full = AbsolutePath(path);
    {
        // A failed open throws here, before either name changes, so the old ones stay.
        CFile file(full, CFile::Mode::Read);   // the contents stay unread
    }
    m_pathName = full;
    m_title = std::filesystem::path(full).filename().string();
    return true;
}
