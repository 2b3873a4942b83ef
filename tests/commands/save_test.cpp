// Save and Save As: the edited record cells and the side tables taken from the grid, both files written,
// the same bytes after an undo, and what a cancel, an empty grid or a file error leaves behind.
#include "commands_fixture.h"

#include "view/cell_text.h"
#include "view/columns.h"

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using SaveTest = CommandsTest;

// Save and Save As write what the grid shows: the edited record cells as apply reads them (every byte
// nobody edited stays: a BPM of 120.5 shown as 120), also when the list has no dates and apply is
// disabled; nothing on screen changes.
TEST_F(SaveTest, EditedRecordCellsAreSavedAndTheScreenStaysAsItIs)
{
    // Apply is enabled only in the first pass, yet saving must take over the typed cells in both,
    // so save cannot depend on the apply command being available.
    for (bool withDates : { true, false }) {
        SCOPED_TRACE(withDates ? "with dates" : "without dates");
        std::vector<RegisterDateEntry> dates;
        if (withDates)
            dates = { MakeDate(1, "2001-01-01"), MakeDate(2, "2002-02-02") };
        ShowCatalogue(view, { MakeRecord(1, "One"), MakeRecord(2, "Two") }, {}, {}, dates);
        EXPECT_EQ(router.IsEnabled(cmd::ApplyEdits), withDates);
        // Copied before typing. The expected file starts from these bytes and changes just the
        // edited fields, so a save that rebuilt whole records from the rounded cell texts would
        // differ.
        const std::vector<ChartHeader> records = catalogue.Records();
        Type(view, 1, 3, "Uno");
        Type(view, 2, 10, "Someone");
        Type(view, 2, 16, "12");
        Type(view, 1, 24, "2020-12-31");
        const auto shown = GridTexts(grid);
        std::vector<int> widths;
        for (int c = 0; c < grid.GetColumns(); ++c)
            widths.push_back(grid.GetColumnPixels(c));

        std::vector<ChartHeader> saved = records;
        // The typed cells map to fields like this: column 3 is the title, 10 the artist and 16 the
        // second level, index 1. Column 24 is the register date, which lives in a side table and
        // not in the record.
        StoreFieldText(saved[0].title, "Uno");
        StoreFieldText(saved[1].artist, "Someone");
        saved[1].level[1] = 12;
        // Row 1 takes the typed date in both passes. Row 2 was not touched: with dates it keeps
        // its entry, without them the save creates one holding 2006-03-07.
        const std::vector<RegisterDateEntry> savedDates = {
            SavedDate(1, "2020-12-31"), withDates ? MakeDate(2, "2002-02-02") : SavedDate(2, "2006-03-07") };
        // Save As runs straight after Save with no edit between, so it also shows that the first
        // save left grid, marks and catalogue in a state that gives the same bytes again.
        for (int command : { cmd::FileSave, cmd::FileSaveAs }) {
            shell.saveAnswers = { dir / "Trakdex.dat" };
            ASSERT_EQ(router.Execute(command), Outcome::Done);
            EXPECT_EQ(ListOnDisk(), ListFileImage(saved, {}, {}, savedDates));
            EXPECT_EQ(PricesOnDisk(), ListFileImage({}, {}, {}, savedDates, false));
            EXPECT_EQ(GridTexts(grid), shown);
            for (int c = 0; c < grid.GetColumns(); ++c)
                EXPECT_EQ(grid.GetColumnPixels(c), widths[static_cast<std::size_t>(c)]) << "column " << c;
            // One mark for each of the four typed cells. A save clears the modified state but not
            // the marks, so the two must be kept apart.
            EXPECT_EQ(view.EditMarks().Count(), 4u);
            EXPECT_FALSE(view.IsModified());
        }
        EXPECT_TRUE(shell.messages.empty());
    }
}

TEST_F(SaveTest, GroupCellsMakeAnEntryOnlyWhenOneValueIsNotZero)
{
    // One grid row: newCells go into columns 4 to 6 and priceCells into columns 7 to 9.
    struct Case {
        std::int32_t id;
        std::vector<std::string> newCells, priceCells;
    };
    const std::vector<Case> cases = {
        { 10, { "0", "", "00" }, { "0", "0", "-0" } },           // nothing non-zero: no entries
        { 11, { "0", "0", "5" }, { "", "", "" } },               // one new-song entry 0, 0, 5
        { 12, { " 42", "-3", "+0" }, { " 12 ", "+7", "-0" } },   // spaces and signs
        { 13, { "2147483647", "-2147483648", "0" }, { "1", "2", "" } },
        { 13, { "1", "1", "1" }, { "2", "2", "2" } },            // same id again: a second entry each
    };
    std::vector<ChartHeader> records;
    for (const Case& c : cases)
        records.push_back(MakeRecord(c.id));
    // The side tables start empty, so each entry found after the save must come from the typed
    // cells.
    ShowCatalogue(view, records);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Row 0 is the header, so case 0 is typed into row 1.
        const int row = static_cast<int>(i) + 1;
        for (int k = 0; k < 3; ++k) {
            Type(view, row, 4 + k, cases[i].newCells[static_cast<std::size_t>(k)]);
            Type(view, row, 7 + k, cases[i].priceCells[static_cast<std::size_t>(k)]);
        }
    }
    ASSERT_EQ(router.Execute(cmd::FileSave), Outcome::Done);

    // Song 10 is missing because "0", "" and "00" all read as zero, while the single 5 is enough
    // for song 11. For song 12, " 42", "-3" and "+0" give 42, -3 and 0. Entries follow row order,
    // and the repeated id 13 is not merged.
    const std::vector<NewSongEntry> newSongs = {
        { 11, 0, 0, 5 }, { 12, 42, -3, 0 }, { 13, INT32_MAX, INT32_MIN, 0 }, { 13, 1, 1, 1 },
    };
    // Songs 10 and 11 have nothing but zero or empty price cells, so they get no entry. The empty
    // third cell of the first song 13 is stored as 0.
    const std::vector<PriceEntry> prices = { { 12, 12, 7, 0 }, { 13, 1, 2, 0 }, { 13, 2, 2, 2 } };
    EXPECT_TRUE(SameBytes(catalogue.NewSongs(), newSongs));
    EXPECT_TRUE(SameBytes(catalogue.Prices(), prices));
    ASSERT_EQ(catalogue.RegisterDates().size(), cases.size());   // one date per row, whatever its values
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_TRUE(SameBytes(catalogue.RegisterDates()[i], SavedDate(cases[i].id, "2006-03-07")));
    }
    EXPECT_EQ(ListOnDisk(), ListFileImage(records, newSongs, prices, catalogue.RegisterDates()));
}

TEST_F(SaveTest, EditedIdGoesIntoTheRecordAndItsEntries)
{
    ShowTwoSongs();
    // Id and price are typed before one save. The entries must be keyed by the id the cell shows
    // now, 77, or the price and date would stay attached to song 1, which no longer exists in the
    // list.
    Type(view, 1, 1, "77");
    Type(view, 1, 7, "500");
    router.Execute(cmd::FileSave);
    EXPECT_TRUE(SameBytes(catalogue.Prices(), std::vector<PriceEntry> { { 77, 500, 0, 0 } }));
    EXPECT_EQ(catalogue.RegisterDates()[0].songId, 77);
    EXPECT_EQ(catalogue.Records()[0].songId, 77);
}

TEST_F(SaveTest, RegisterDateFillsItsFieldLessItsNul)
{
    ShowTwoSongs();
    // This text has 26 characters and is turned away by the cell rule. The next one has 23, the
    // longest that leaves room for the closing NUL.
    EXPECT_EQ(view.TypeCellText(1, 24, "2006-03-07 and a long note"), CellEdit::BreaksRule);
    Type(view, 1, 24, "2006-03-07 and a long n");
    router.Execute(cmd::FileSave);
    EXPECT_EQ(std::string(catalogue.RegisterDates()[0].registerDate), "2006-03-07 and a long n");
    EXPECT_EQ(std::strlen(catalogue.RegisterDates()[0].registerDate), 23u);
}

TEST_F(SaveTest, SavingTwiceWritesTheSameFiles)
{
    // The tables are deliberately uneven: song 2 has two new-song entries, id 8 belongs to no row,
    // and song 3 has no date. The first save evens this out to one new-song entry and three dates,
    // and the second must find nothing left to change.
    ShowCatalogue(view, { MakeRecord(1), MakeRecord(2), MakeRecord(3) }, { { 2, 1, 0, 0 }, { 2, 9, 9, 9 }, { 8, 1, 1, 1 } },
                  { { 3, 100, 0, 0 } }, { MakeDate(1, "a"), MakeDate(2, "b") });
    router.Execute(cmd::FileSave);
    const std::string list = ListOnDisk(), prices = PricesOnDisk();
    router.Execute(cmd::FileSave);
    EXPECT_EQ(ListOnDisk(), list);
    EXPECT_EQ(PricesOnDisk(), prices);
    EXPECT_EQ(catalogue.NewSongs().size(), 1u);   // rebuilt, never accumulated
    EXPECT_EQ(catalogue.RegisterDates().size(), 3u);
    // Fixed part of 16 bytes, three records of 300, one new-song entry and one price entry of 16
    // each, three dates of 28: 1032 bytes in all.
    EXPECT_EQ(list.size(), 16u + 3 * 300 + 16 + 16 + 3 * 28);
}

TEST_F(SaveTest, HeaderOnlyGridWritesEmptyFiles)
{
    // Filling without records leaves a grid with just its header row. That counts as something to
    // save, unlike a grid that was never filled, which is refused.
    view.FillCatalogueGrid();
    ASSERT_EQ(router.Execute(cmd::FileSave), Outcome::Done);
    EXPECT_TRUE(shell.messages.empty());
    // With no entries only the fixed part of each file remains, all zero: 16 bytes for the list,
    // 12 for the prices.
    EXPECT_EQ(ListOnDisk(), std::string(16, '\0'));
    EXPECT_EQ(PricesOnDisk(), std::string(12, '\0'));
}

TEST_F(SaveTest, NothingToSaveBeforeAnyFill)
{
    for (int command : { cmd::FileSave, cmd::FileSaveAs }) {
        shell.messages.clear();
        // An answer is ready, so a dialog opened by mistake would succeed and show up in saveSpecs
        // and in the folder.
        shell.saveAnswers = { dir / "chosen.dat" };
        EXPECT_EQ(router.Execute(command), Outcome::Refused);
        EXPECT_EQ(shell.messages, std::vector<std::string> { "저장 할 내용이 없습니다.." });
    }
    EXPECT_TRUE(shell.saveSpecs.empty());   // Save As asks nothing either
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(SaveTest, SaveAsToTrakdexDatWritesWhatSaveWrites)
{
    ShowTwoSongs();
    Type(view, 2, 8, "30");
    router.Execute(cmd::FileSave);
    const std::string list = ListOnDisk(), prices = PricesOnDisk();
    // Both files are removed so that the comparison below cannot pass on what the plain save left
    // behind.
    fs::remove(dir / "Trakdex.dat");
    fs::remove(dir / "MusicPrice.dat");

    shell.saveAnswers = { dir / "Trakdex.dat" };
    ASSERT_EQ(router.Execute(cmd::FileSaveAs), Outcome::Done);
    // A single question covers both files; the price file follows the chosen folder without its
    // own dialog.
    ASSERT_EQ(shell.saveSpecs.size(), 1u);
    EXPECT_EQ(shell.saveSpecs[0].filter, "Trakdex_IDC.dat (*.dat)|*.dat||");
    EXPECT_EQ(shell.saveSpecs[0].defaultExt, "dat");
    EXPECT_EQ(ListOnDisk(), list);
    EXPECT_EQ(PricesOnDisk(), prices);
}

TEST_F(SaveTest, SaveAsWritesTheChosenNameAndThePriceFileBesideIt)
{
    ShowTwoSongs();
    fs::create_directories(dir / "out");
    // The name has no extension; the saved file must get ".dat" added.
    shell.saveAnswers = { dir / "out/Trakdex_IDC" };
    ASSERT_EQ(router.Execute(cmd::FileSaveAs), Outcome::Done);
    EXPECT_TRUE(fs::exists(dir / "out/Trakdex_IDC.dat"));
    EXPECT_TRUE(fs::exists(dir / "out/MusicPrice.dat"));   // the dialog moved the current directory
    EXPECT_FALSE(fs::exists(dir / "MusicPrice.dat"));
    EXPECT_EQ(ReadFileBytes(dir / "out/Trakdex_IDC.dat"), catalogue.ListFileBytes());
}

TEST_F(SaveTest, CancelledSaveAsKeepsTheSideTables)
{
    // Song 1 has no price and song 2 no date or new-song entry, so rebuilding the side tables from
    // the edited grid would visibly change all three. They must therefore stay untouched until a
    // file name has been chosen.
    ShowCatalogue(view, { MakeRecord(1), MakeRecord(2) }, { { 1, 1, 2, 3 } }, { { 2, 4, 5, 6 } }, { MakeDate(1, "d1") });
    const auto newSongs = catalogue.NewSongs();
    const auto prices = catalogue.Prices();
    const auto dates = catalogue.RegisterDates();
    Type(view, 1, 7, "999");
    Type(view, 2, 4, "8");
    // An empty optional is the dialog's cancel.
    shell.saveAnswers = { std::nullopt };
    EXPECT_EQ(router.Execute(cmd::FileSaveAs), Outcome::Cancelled);
    EXPECT_EQ(shell.saveSpecs.size(), 1u);
    EXPECT_TRUE(SameBytes(catalogue.NewSongs(), newSongs));
    EXPECT_TRUE(SameBytes(catalogue.Prices(), prices));
    EXPECT_TRUE(SameBytes(catalogue.RegisterDates(), dates));
    EXPECT_EQ(grid.GetCellText(1, 7), "999");   // the edit stays in the grid
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(SaveTest, LockedListFileIsReportedAndChangesNothingElse)
{
    ShowTwoSongs();
    Type(view, 1, 3, "Uno");
    // This first save puts both files on disk and takes "Uno" into the record, so the failing
    // saves below have a known state to preserve.
    router.Execute(cmd::FileSave);
    const std::string list = ListOnDisk();
    const auto grid0 = GridTexts(grid);
    const auto records = catalogue.Records();

    // Another program holds the list file open without sharing.
    int fd = ::open((dir / "Trakdex.dat").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Held on its own descriptor until the close below, so both commands in the loop meet the same
    // lock.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    for (int command : { cmd::FileSave, cmd::FileSaveAs }) {
        shell.errors.clear();
        // Save As is pointed at the locked file too; choosing the name through the dialog must not
        // get round the lock or change the way the error is reported.
        shell.saveAnswers = { dir / "Trakdex.dat" };
        EXPECT_EQ(router.Execute(command), Outcome::FileError);
        ASSERT_EQ(shell.errors.size(), 1u);
        EXPECT_NE(shell.errors[0].find("Trakdex.dat"), std::string::npos) << shell.errors[0];
        EXPECT_EQ(GridTexts(grid), grid0);
        EXPECT_TRUE(SameBytes(catalogue.Records(), records));
    }
    ::close(fd);
    EXPECT_EQ(ListOnDisk(), list);
    EXPECT_TRUE(shell.messages.empty());
    // Nothing half-written is left beside it.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "MusicPrice.dat", "Trakdex.dat" }));
}

// Whether the list file written last shows the values the grid shows: each stored column of each row,
// read the way apply reads the cell (a BPM shown as 120 is 120.5 in the file; an empty price is 0).
void ExpectFileShowsGrid(const CTrakdexView& view, const std::string& listFile)
{
    // A shell of its own keeps whatever reading the file back reports out of the calling test's
    // shell.
    FakeShell shell;
    CSongCatalogue saved(shell);
    saved.OpenList(listFile);
    // The grid has one row more than the list because of its header. As a fatal check it also
    // stops the loop before rows are matched with records that are not there.
    ASSERT_EQ(saved.Records().size(), static_cast<std::size_t>(view.Grid().GetRows() - 1));
    // Built after the list is opened, since it indexes the side tables of that catalogue.
    const columns::SideIndex index(saved);
    for (int r = 1; r < view.Grid().GetRows(); ++r) {
        // Rows are matched through the view's own mapping rather than by assuming that row r is
        // record r - 1; a negative result would mean a row without a record.
        const int record = view.RecordOfRow(r);
        ASSERT_GE(record, 0);
        const columns::CellContext at { columns::Layout::Price, r, "2006-03-07" };
        for (const columns::Column& column : columns::kTable) {
            // Derived columns are not stored, so the file has nothing to compare them with.
            if (column.stored.home == columns::Home::Derived)
                continue;
            const std::string shown = view.Grid().GetCellText(r, column.id);
            const std::string stored = columns::TextOf(column, saved, index, static_cast<std::size_t>(record), at);
            SCOPED_TRACE("row " + std::to_string(r) + ", column " + std::to_string(column.id));
            // Numbers are compared by the value read, so an empty price cell and a stored 0 agree
            // although their texts differ. Other cells must match character for character.
            if (column.kind == columns::Kind::Integer)
                EXPECT_EQ(celltext::ReadInteger(shown), celltext::ReadInteger(stored));
            else if (column.kind == columns::Kind::Decimal)
                EXPECT_EQ(celltext::ReadNumber(shown), celltext::ReadNumber(stored));
            else
                EXPECT_EQ(shown, stored);
        }
    }
}

// After a save, undoing any step and saving again writes exactly what the grid then shows: the bytes of
// the save made the first time the list was in that state.
TEST_F(SaveTest, SaveAfterUndoWritesWhatTheGridShows)
{
    // Each step must be exactly one undo entry, because the way back calls Undo once per step. The
    // order matters as well: the append creates row 3, which the next step types into. The steps
    // return void because ASSERT macros leave the function with a plain return.
    const std::vector<std::function<void()>> steps = {
        [&] { Type(view, 1, 3, "Uno"); },
        [&] { Type(view, 2, 7, "30"); },   // song 2 has no price entry
        [&] { ASSERT_EQ(router.Execute(cmd::ApplyEdits), Outcome::Done); },
        [&] { Type(view, 1, 15, "42"); },
        [&] { ASSERT_EQ(router.Execute(cmd::AppendSong), Outcome::Done); },
        [&] { Type(view, 3, 10, "Someone"); },
        [&] { ASSERT_TRUE(view.PasteText(2, 12, "x.qmd\t7.5")); },
        [&] { Type(view, 2, 24, "2021-01-01"); },
    };
    ShowTwoSongs();
    const std::string listFile = dir / "Trakdex.dat";
    std::vector<std::string> lists, prices;
    // Checks the file against the grid at every state, on the way forward and back, so two equal
    // but wrong files would not pass.
    auto save = [&] {
        ASSERT_EQ(router.Execute(cmd::FileSave), Outcome::Done);
        ExpectFileShowsGrid(view, listFile);
    };
    // The snapshot before any step is element 0, so element k holds the files after step k.
    save();
    lists.push_back(ListOnDisk());
    prices.push_back(PricesOnDisk());
    for (std::size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k + 1));
        steps[k]();
        save();
        lists.push_back(ListOnDisk());
        prices.push_back(PricesOnDisk());
    }
    // Undoing step k must bring back the files of state k - 1: the first pass undoes step 8 and
    // compares with element 7, the last undoes step 1 and compares with element 0.
    for (std::size_t k = steps.size(); k > 0; --k) {
        SCOPED_TRACE("step " + std::to_string(k) + " undone");
        // Still true after the save in the previous pass: saving must neither empty the undo
        // history nor add an entry to it, or the steps and snapshots would fall out of line.
        ASSERT_TRUE(view.CanUndo());
        view.Undo();
        // The state just saved is no longer the one shown, so going back counts as a change, even
        // to a state that was itself saved earlier.
        EXPECT_TRUE(view.IsModified());
        save();
        EXPECT_EQ(ListOnDisk(), lists[k - 1]);
        EXPECT_EQ(PricesOnDisk(), prices[k - 1]);
    }
}

TEST_F(SaveTest, EnableRules)
{
    // Nothing has been filled yet. Save and Save As are enabled even so and refuse with a message
    // when executed, while apply and export are already disabled.
    EXPECT_FALSE(router.IsEnabled(cmd::ApplyEdits));   // no dates
    EXPECT_FALSE(router.IsEnabled(cmd::ExportText));   // no records
    EXPECT_TRUE(router.IsEnabled(cmd::AppendSong));
    EXPECT_TRUE(router.IsEnabled(cmd::FileSave));
    EXPECT_TRUE(router.IsEnabled(cmd::FileSaveAs));
    // Execute checks the enabled state itself, so a disabled command is refused even when it is
    // called directly.
    EXPECT_EQ(router.Execute(cmd::ApplyEdits), Outcome::Refused);
    EXPECT_EQ(router.Execute(cmd::ExportText), Outcome::Refused);

    // A record without dates separates the two conditions: export needs records, apply needs
    // dates.
    ShowCatalogue(view, { MakeRecord(1) });
    EXPECT_FALSE(router.IsEnabled(cmd::ApplyEdits));   // records, still no dates
    EXPECT_TRUE(router.IsEnabled(cmd::ExportText));
    router.Execute(cmd::FileSave);                      // a save makes one date per row
    EXPECT_TRUE(router.IsEnabled(cmd::ApplyEdits));
    EXPECT_FALSE(router.IsEnabled(cmd::EditUndo));      // nobody handles it
}

} // namespace
