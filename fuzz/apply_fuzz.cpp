// The cell-text paths of apply: a small list is opened, arbitrary bytes go into arbitrary cells through the
// view's cell change (after an optional sort), the grid is applied to the catalogue (optionally appending a
// song), and the result is saved and reopened. Nothing may crash, every text field keeps its NUL, the
// saved list reopens byte for byte, and apply gives what it gives when every row keeps its cells.
#include "fuzz_common.h"

#include "fixtures.h"
#include "framework/file.h"
#include "test_access.h"
#include "view/trakdex_view.h"

#include <cstring>

using namespace fuzzing;

namespace {

template <std::size_t N>
bool Terminated(const char (&field)[N])
{
    return std::memchr(field, '\0', N) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const InWorkFolder inWorkFolder;
    const std::size_t songs = data[0] % 6;
    const std::uint8_t flags = data[1];
    const int sortColumn = data[2] % 25;
    const std::size_t pos = 3;   // where the edits start

    static const benchfix::SongList lists[6] = {
        benchfix::MakeSongList(0, 3), benchfix::MakeSongList(1, 3), benchfix::MakeSongList(2, 3),
        benchfix::MakeSongList(3, 3), benchfix::MakeSongList(4, 3), benchfix::MakeSongList(5, 3),
    };
    const benchfix::SongList& list = lists[songs];

    RecordingShell shell;
    benchfix::SongList shown = list;
    if (flags & 4)
        shown.registerDates.clear();
    benchfix::WritePlainFile("shown.dat", shown.ListFileBytes());
    // Two views driven alike; the rows of the second keep their cells before apply, so that it reads every
    // cell back, and what apply passes in the first must come out the same.
    const auto drive = [&](CTrakdexView& view) {
        view.OpenListFile("shown.dat");
        if (flags & 8)
            view.FillPriceGrid();
        if (flags & 2)
            view.SortByColumn(sortColumn, !(flags & 16));
        // Edits: row, column, length, then that many bytes.
        for (std::size_t at = pos; at + 3 <= size;) {
            const int rows = view.Grid().GetRows();
            const int row = data[at] % (rows + 1);   // one past the end is refused
            const int column = data[at + 1] % 26;
            std::size_t length = data[at + 2];
            at += 3;
            length = std::min(length, size - at);
            view.ChangeCellText(row, column, std::string(reinterpret_cast<const char*>(data + at), length));
            at += length;
        }
    };
    CTrakdexView view(shell), everyCell(shell);
    drive(view);
    drive(everyCell);
    for (int r = 0; r < everyCell.Grid().GetRows(); ++r)
        TestAccess::Grid(everyCell).KeepRowCells(r);

    view.ApplyGridToCatalogue(flags & 1);
    everyCell.ApplyGridToCatalogue(flags & 1);
    Check(view.Catalogue().ListFileBytes() == everyCell.Catalogue().ListFileBytes() &&
              view.Catalogue().PriceFileBytes() == everyCell.Catalogue().PriceFileBytes(),
          "apply stores what reading every cell back stores");
    Check(view.GridText() == everyCell.GridText(), "apply shows what reading every cell back shows");
    for (int r = 1; r < view.Grid().GetRows(); ++r)
        for (int c = 1; c < view.Grid().GetColumns(); ++c)
            Check(view.IsCellEdited(r, c) == everyCell.IsCellEdited(r, c), "apply leaves the marks reading every cell back leaves");
    const auto& records = view.Catalogue().Records();
    Check(records.size() == list.records.size() + ((flags & 1) ? 1 : 0), "apply adds a record only when asked");
    Check(view.Grid().GetRows() == static_cast<int>(records.size()) + 1, "one row per record after apply");
    for (const ChartHeader& record : records)
        Check(Terminated(record.title) && Terminated(record.artist) && Terminated(record.editor) && Terminated(record.qmdFileName),
              "every text field keeps its NUL");

    view.RebuildSideTablesFromGrid();
    for (const RegisterDateEntry& date : view.Catalogue().RegisterDates())
        Check(Terminated(date.registerDate), "every register date keeps its NUL");
    Check(view.Catalogue().RegisterDates().size() == records.size(), "one date per row");
    try {
        CSongCatalogue saved(shell);   // the applied list, written by a catalogue of its own
        saved.ReplaceAll(view.Catalogue().TakeSnapshot());
        saved.SaveListAs("applied.dat");
    } catch (const FileError&) {
        Fail("saving into the work folder failed");
    }
    RecordingShell again;
    CSongCatalogue reopened(again);
    reopened.OpenList("applied.dat");
    Check(again.messages.size() == 1, "the saved list opens without damage");
    Check(reopened.ListFileBytes() == view.Catalogue().ListFileBytes(), "save and reopen keep every byte");

    // The reopened list, without its new-song marks and prices, fills and applies again without trouble.
    CTrakdexView second(again);
    benchfix::WritePlainFile("second.dat", benchfix::SongList { reopened.Records(), {}, {}, reopened.RegisterDates() }.ListFileBytes());
    second.OpenListFile("second.dat");
    second.ApplyGridToCatalogue(false);
    return 0;
}
