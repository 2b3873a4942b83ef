// Adding a song pack: the charts of a few files or a folder come into the open list as one step, new ids
// as new songs at the end, known ids as updates of their song's record, and a report lists what each
// chart did.
#include "view/trakdex_view.h"

#include "framework/format_text.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "view/grid_layout.h"
#include "view/list_diff.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace {


// What a chart of the pack does to the list.
enum class Effect { Added, Updated, Unchanged };

struct PackSong {
    Effect effect;
    std::size_t chart;    // its place in the pack
    std::size_t record;   // its record: the song it updates, or the place it is added at
    ChartHeader header;   // the chart's header as the fill shows it
    int row = -1;         // the grid row that shows it after the addition
};

// The refusal of a pack that cannot be read, naming the file or folder.
std::string PackFailureText(const ChartPack& pack)
{
    const std::string& path = pack.failedPath;
    switch (pack.failure) {
    case ChartPack::Failure::Unreadable: return msg::Text(msg::Id::PackUnreadable, { path });
    case ChartPack::Failure::Empty: return msg::Text(msg::Id::PackEmpty, { path });
    case ChartPack::Failure::NoFolder: return msg::Text(msg::Id::PackNoFolder, { path });
    case ChartPack::Failure::NoCharts: return msg::Text(msg::Id::PackNoCharts, { path });
    case ChartPack::Failure::None:
    case ChartPack::Failure::Cancelled: break;
    }
    return {};
}

// The report's line of a chart and, for an update, of one field it changed.
struct ReportLine {
    const PackSong* song;
    const ListChange* change;   // null but for an update
};

// An effect's name in the lines trakdex-cli prints and its word in the table, in the menus' language.
struct EffectNames {
    const char* name;
    msg::Id word;
};
constexpr EffectNames kEffectNames[] = { { "added", msg::Id::PackEffectAdded },
                                         { "updated", msg::Id::PackEffectUpdated },
                                         { "unchanged", msg::Id::PackEffectUnchanged } };
const EffectNames& NamesOf(Effect effect)
{
    return kEffectNames[static_cast<std::size_t>(effect)];
}

} // namespace

Outcome CTrakdexView::OnAddCharts()
{
    const std::vector<std::string> paths = m_shell.PickChartFiles(msg::Text(msg::Id::AddChartsTitle));
    if (paths.empty())
        return Outcome::Cancelled;
    return AddCharts(paths);
}

Outcome CTrakdexView::AddCharts(const std::vector<std::string>& paths)
{
    if (m_grid.GetRows() == 0) {
        m_shell.ShowMessage(msg::Text(msg::Id::OpenListFirst));
        return Outcome::Refused;
    }
    ChartPack pack;
    {
        WorkProgress progress(m_shell, msg::Text(msg::Id::ReadingCharts), 0);   // a folder's charts are counted as they come
        pack = ReadChartPack(paths, &progress);
    }
    if (pack.failure == ChartPack::Failure::Cancelled)
        return ReportCancelled();
    if (pack.failure != ChartPack::Failure::None) {
        m_shell.ShowMessage(PackFailureText(pack));
        return Outcome::Refused;
    }

    // The charts by id (unsigned, as the scan orders them): two with one id refuse the pack.
    std::vector<std::size_t> byId(pack.charts.size());
    for (std::size_t i = 0; i < byId.size(); ++i)
        byId[i] = i;
    const auto idOf = [&](std::size_t chart) { return pack.charts[chart].header.songId; };
    std::stable_sort(byId.begin(), byId.end(), [&](std::size_t a, std::size_t b) {
        return static_cast<std::uint32_t>(idOf(a)) < static_cast<std::uint32_t>(idOf(b));
    });
    for (std::size_t k = 1; k < byId.size(); ++k)
        if (idOf(byId[k]) == idOf(byId[k - 1])) {
            m_shell.ShowMessage(
                msg::Text(msg::Id::PackSameId, { pack.charts[byId[k - 1]].path, pack.charts[byId[k]].path, idOf(byId[k]) }));
            return Outcome::Refused;
        }

    // The songs of the list with the pack's ids: how many share each, and the first one's record.
    struct Holders {
        std::size_t count = 0;
        std::size_t record = 0;
    };
    std::unordered_map<std::int32_t, Holders> holders;
    holders.reserve(pack.charts.size());
    for (const PackChart& chart : pack.charts)
        holders.try_emplace(chart.header.songId);
    const std::vector<ChartHeader>& records = m_catalogue.Records();
    for (std::size_t r = 0; r < records.size(); ++r)
        if (auto found = holders.find(records[r].songId); found != holders.end() && found->second.count++ == 0)
            found->second.record = r;
    for (std::size_t chart : byId)
        if (const Holders& held = holders[idOf(chart)]; held.count > 1) {
            m_shell.ShowMessage(msg::Text(msg::Id::PackIdAmbiguous, { idOf(chart), held.count, pack.charts[chart].path }));
            return Outcome::Refused;
        }

    // What each chart does: the new songs in id order after the list's, then the others in id order.
    std::vector<PackSong> songs;
    songs.reserve(pack.charts.size());
    std::size_t added = 0, updated = 0;
    for (std::size_t chart : byId) {
        ChartHeader header = pack.charts[chart].header;
        columns::RewriteAsFilled(header);
        const Holders& held = holders[header.songId];
        if (held.count == 0) {
            songs.push_back({ Effect::Added, chart, records.size() + added++, header });
            continue;
        }
        ChartHeader shown = records[held.record];
        columns::RewriteAsFilled(shown);
        const bool same = std::memcmp(&shown, &header, sizeof header) == 0;
        updated += same ? 0 : 1;
        songs.push_back({ same ? Effect::Unchanged : Effect::Updated, chart, held.record, header });
    }
    std::stable_partition(songs.begin(), songs.end(), [](const PackSong& song) { return song.effect == Effect::Added; });

    // The report compares with the records as they were.
    std::vector<std::vector<ListChange>> changes(songs.size());
    for (std::size_t i = 0; i < songs.size(); ++i)
        if (songs[i].effect == Effect::Updated) {
            const int record = static_cast<int>(songs[i].record);
            changes[i] = DiffRecords(records[songs[i].record], songs[i].header, record, record);
        }

    if (added + updated > 0) {
        StepScope step(*this);
        const TitleSet titles = ShownTitles();
        const std::string today = TodayText();
        const bool datePerRecord = m_catalogue.RegisterDates().size() == m_catalogue.Records().size();
        const int firstNewRow = m_grid.GetRows();
        for (const PackSong& song : songs) {
            if (song.effect == Effect::Updated) {
                m_catalogue.SetRecord(song.record, song.header);
            } else if (song.effect == Effect::Added) {
                m_catalogue.AppendRecord(song.header);
                if (datePerRecord) {
                    RegisterDateEntry date {};
                    date.songId = song.header.songId;
                    StoreFieldText(date.registerDate, today);
                    m_catalogue.AddRegisterDate(date);
                }
            }
        }
        if (added > 0) {
            LayOutGrid(titles, firstNewRow + static_cast<int>(added));
            for (std::size_t i = 0; i < added; ++i)
                m_grid.SetItemData(firstNewRow + static_cast<int>(i), static_cast<std::int64_t>(songs[i].record));
        }
        const columns::SideIndex index(m_catalogue);
        for (const PackSong& song : songs) {
            if (song.effect == Effect::Unchanged)
                continue;
            const int row = RowOfItem(static_cast<std::int64_t>(song.record));
            if (row < 0)
                continue;
            // An update replaces what the row showed of the record, typed cells included; the row keeps
            // its marks, prices and date.
            ShowSong(row, song.record, titles, index, today, song.effect == Effect::Added);
            for (const columns::Column& column : columns::kTable)
                if (!column.stored.InSideTable())
                    SetCellEdited(row, column.id, false);
        }
        m_grid.FitColumnWidths();
        m_grid.Redraw();
    }

    // The report: a line for each chart added or unchanged, one for each field of an update, naming rows
    // as the grid numbers them.
    std::vector<ReportLine> lines;
    lines.reserve(songs.size());
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const int row = RowOfRecord(static_cast<int>(songs[i].record));
        songs[i].row = row >= 0 ? row : static_cast<int>(songs[i].record) + 1;
        if (songs[i].effect != Effect::Updated)
            lines.push_back({ &songs[i], nullptr });
        for (const ListChange& change : changes[i])
            lines.push_back({ &songs[i], &change });
    }
    ReportTable table;
    table.summary = msg::Text(msg::Id::PackAdded, { added, updated, songs.size() - added - updated });
    for (msg::Id title : { msg::Id::ChangeKind, msg::Id::ChangeRow, msg::Id::PackChartFile, msg::Id::ChangeId, msg::Id::ChangeColumn,
                           msg::Id::ChangeOld, msg::Id::ChangeNew })
        table.header.push_back(msg::Text(title));
    table.rows = lines.size();
    table.field = [&](std::size_t i, std::size_t column) -> std::string {
        const ReportLine& line = lines[i];
        switch (column) {
        case 0: return msg::Text(NamesOf(line.song->effect).word);
        case 1: return std::to_string(line.song->row);
        case 2: return pack.charts[line.song->chart].path;
        case 3: return std::to_string(line.song->header.songId);
        case 4: return line.change ? msg::Translate(msg::kColumns, line.change->column) : std::string();
        case 5: return line.change ? line.change->oldText : std::string();
        case 6: return line.change ? line.change->newText : std::string();
        }
        return {};
    };
    table.line = [&](std::size_t i) {
        const ReportLine& line = lines[i];
        std::string text = FormatText("%s %d %d ", NamesOf(line.song->effect).name, line.song->row, line.song->header.songId) +
                           QuotedText(pack.charts[line.song->chart].path);
        if (line.change)
            text += " " + QuotedText(line.change->column) + " " + QuotedText(line.change->oldText) + " " +
                    QuotedText(line.change->newText);
        return text;
    };
    m_shell.ShowTable(msg::Text(msg::Id::AddChartsTitle), table, [this, &lines](std::size_t i) {
        if (i < lines.size())
            FocusRecord(static_cast<int>(lines[i].song->record), lines[i].change ? lines[i].change->gridColumn : -1);
    });
    return Outcome::Done;
}
