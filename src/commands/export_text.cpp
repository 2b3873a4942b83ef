// Export: one line per record with its id and title, as "MUSICINFO.txt" in the current directory.
#include "view/trakdex_view.h"

#include "framework/file.h"

#include <cstdio>

namespace {
const char* const kExportTextName = "MUSICINFO.txt";
} // namespace

bool CTrakdexView::OnUpdateExportText() const
{
    return !m_catalogue.Records().empty();
}

Outcome CTrakdexView::OnExportText()
{
    if (const Outcome refused = RefuseWriteOverList(kExportTextName); refused != Outcome::Done)
        return refused;
    std::string text;
    text.reserve(m_catalogue.Records().size() * 48);
    for (const ChartHeader& record : m_catalogue.Records()) {
        char id[48];
        std::snprintf(id, sizeof id, "MusicID : %d\t", record.songId);
        text += id;
        text += "Title : ";
        text += FieldText(record.title);   // the stored bytes, no conversion
        text += "\t\r\n";
    }
    WriteWholeFile(kExportTextName, text);
    return Outcome::Done;
}
