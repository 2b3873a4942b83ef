// The catalogue's journal: every change is noted as splices, undoing them newest first gives back the
// bytes of before, redoing them in order the bytes of after; a write of the same bytes notes nothing.
#include "catalogue_fixture.h"

#include <functional>

namespace {

TEST(CatalogueJournalTest, EveryChangeIsNotedAndUndoneAndRedoneByteForByte)
{
    TempWorkDir dir;
    FakeShell shell;
    const SampleList sample = MakeSample();
    WriteFileBytes(dir / "prices.dat", ListFileImage({}, { { 5, 1, 1, 1 } }, { { 3, 9, 9, 9 } }, { MakeDate(3, "2010-10-10") }, false));
    struct Change {
        const char* what;
        std::function<void(CSongCatalogue&)> make;
        std::size_t splices;
    };
    const std::vector<Change> changes = {
        { "same record again", [&](CSongCatalogue& c) { c.SetRecord(1, c.Records()[1]); }, 0 },
        { "record", [](CSongCatalogue& c) { c.SetRecordField(1, &ChartHeader::bpm, 150.5f); }, 1 },
        { "appended record", [](CSongCatalogue& c) { c.AppendRecord(MakeRecord(40, "Forty")); }, 1 },
        { "entries", [](CSongCatalogue& c) { c.SetPrice(0, { 3, 1, 2, 3 }); c.AddRegisterDate(MakeDate(40, "2020-02-02")); }, 2 },
        // One price dropped in the middle: only it is noted.
        { "side tables", [](CSongCatalogue& c) {
              std::vector<PriceEntry> prices = c.Prices();
              prices.erase(prices.begin() + 1);
              c.ReplaceSideTables(c.NewSongs(), prices, c.RegisterDates());
          }, 1 },
        { "price file", [&](CSongCatalogue& c) { c.LoadPriceFile(dir / "prices.dat"); }, 3 },
    };
    CSongCatalogue catalogue(shell);
    catalogue.ReplaceAll(SongListImage { sample.records, sample.newSongs, sample.prices, sample.dates });
    CatalogueJournal journal;
    catalogue.SetJournal(&journal);
    std::vector<std::string> states { catalogue.ListFileBytes() };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const std::size_t before = journal.size();
        change.make(catalogue);
        EXPECT_EQ(journal.size() - before, change.splices);
        states.push_back(catalogue.ListFileBytes());
    }
    catalogue.SetJournal(nullptr);
    EXPECT_EQ(journal[0].removed.size(), sizeof(ChartHeader)) << "a splice holds what changed, not the table";
    for (auto splice = journal.rbegin(); splice != journal.rend(); ++splice)
        ASSERT_TRUE(catalogue.Undo(*splice));
    EXPECT_EQ(catalogue.ListFileBytes(), states.front());
    for (const TableSplice& splice : journal)
        ASSERT_TRUE(catalogue.Redo(splice));
    EXPECT_EQ(catalogue.ListFileBytes(), states.back());
    // A splice that does not fit the table changes nothing.
    catalogue.Clear();
    EXPECT_FALSE(catalogue.Undo(journal[1]));
    EXPECT_TRUE(catalogue.Records().empty());
}

} // namespace
