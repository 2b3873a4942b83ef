/*
 * Checks what loading a price file does to a catalogue that is already filled: the new-song marks
 * are appended, the prices and dates are replaced and the records stay. The tests fill a catalogue
 * with the fixture's sample, load an image without records and compare the tables byte for byte. A
 * file cut between two tables loads silently, one cut inside an entry loads its whole entries and
 * shows one message, and one that cannot be opened throws and leaves the catalogue as it was.
 */
#include "catalogue_fixture.h"
#include "framework/file.h"

#include <gtest/gtest.h>

namespace {

// `a` is taken by value, so the caller's vector stays unchanged and Join(x, x) works: a vector
// must not be given a range of its own elements to insert.
template <typename T>
std::vector<T> Join(std::vector<T> a, const std::vector<T>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A price file of another list: a mark for a song that had one already (7) and one for a song that had none.
SampleList OtherPrices()
{
    SampleList s;
    // Song 7 stands before song 3, so a load that sorted the marks would not match the joined
    // list.
    s.newSongs = { { 7, 0, 0, 9 }, { 3, 1, 1, 0 } };
    s.prices = { { 3, 700, 0, 0 } };
    s.dates = { MakeDate(3, "2007-07-07"), MakeDate(5, "2007-08-08") };
    return s;
}

} // namespace

TEST(PriceFileTest, LoadingMergesMarksAndReplacesPricesAndDates)
{
    TempWorkDir dir;
    FakeShell shell;
    const SampleList sample = MakeSample();
    const SampleList other = OtherPrices();
    WriteFileBytes("MusicPrice.dat", other.Image(false));

    CSongCatalogue catalogue(shell);
    Fill(catalogue, sample);
    catalogue.LoadPriceFile("MusicPrice.dat");
    EXPECT_TRUE(SameBytes(catalogue.Records(), sample.records));
    EXPECT_TRUE(SameBytes(catalogue.NewSongs(), Join(sample.newSongs, other.newSongs)));
    EXPECT_TRUE(SameBytes(catalogue.Prices(), other.prices));
    EXPECT_TRUE(SameBytes(catalogue.RegisterDates(), other.dates));

    // Loaded twice: the same prices and dates, the marks appended once more.
    catalogue.LoadPriceFile("MusicPrice.dat");
    // Marks are not merged by song: 2 from the sample and 2 from each load make 6.
    EXPECT_TRUE(SameBytes(catalogue.NewSongs(), Join(Join(sample.newSongs, other.newSongs), other.newSongs)));
    EXPECT_TRUE(SameBytes(catalogue.Prices(), other.prices));
    EXPECT_TRUE(SameBytes(catalogue.RegisterDates(), other.dates));
    EXPECT_TRUE(SameBytes(catalogue.Records(), sample.records));
    EXPECT_TRUE(shell.messages.empty());
}

TEST(PriceFileTest, TheCataloguesOwnPriceFileComesBackWithDoubledMarks)
{
    TempWorkDir dir;
    FakeShell shell;
    const SampleList sample = MakeSample();
    CSongCatalogue catalogue(shell);
    Fill(catalogue, sample);
    catalogue.SaveList();
    catalogue.LoadPriceFile("MusicPrice.dat");
    EXPECT_TRUE(SameBytes(catalogue.Prices(), sample.prices));
    EXPECT_TRUE(SameBytes(catalogue.RegisterDates(), sample.dates));
    EXPECT_TRUE(SameBytes(catalogue.NewSongs(), Join(sample.newSongs, sample.newSongs)));

    // A catalogue built from charts alone gets exactly the file's three tables.
    CSongCatalogue scanned(shell);
    // With no marks to append to, the file's marks appear once, so the snapshot equals the
    // sample's whole image.
    scanned.ReplaceAll(SongListImage { sample.records, {}, {}, {} });
    scanned.LoadPriceFile("MusicPrice.dat");
    EXPECT_EQ(Snapshot(scanned), sample.Image());
}

TEST(PriceFileTest, AnEmptyOrShortFileEmptiesOnlyWhatItLacks)
{
    TempWorkDir dir;
    const SampleList sample = MakeSample();
    const SampleList other = OtherPrices();
    const std::string image = other.Image(false);
    struct Case {
        // The counts say how many entries of each table lie whole within `bytes`.
        std::string bytes;
        std::size_t newSongs, prices, dates;
        bool damaged;
    };
    // The whole image has 116 bytes: 4 + 2 * 16 for the marks, 4 + 16 for the price, 4 + 2 * 28
    // for the dates. Cut to 24 bytes it holds one mark and 4 bytes of the next; cut to 113, the
    // second date has 25 of its 28 bytes.
    const Case cases[] = {
        { "", 0, 0, 0, false },
        { image.substr(0, 4 + 32), 2, 0, 0, false },              // ends before the price count
        { image.substr(0, 4 + 32 + 4 + 16), 2, 1, 0, false },     // ends before the date count
        { image.substr(0, 4 + 20), 1, 0, 0, true },               // inside the second mark
        { image.substr(0, image.size() - 3), 2, 1, 1, true },     // inside the last date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        WriteFileBytes("prices.dat", c.bytes);
        FakeShell shell;
        // A new catalogue for each case, as marks would otherwise pile up from one load to the
        // next.
        CSongCatalogue catalogue(shell);
        Fill(catalogue, sample);
        catalogue.LoadPriceFile("prices.dat");
        EXPECT_TRUE(SameBytes(catalogue.Records(), sample.records));
        EXPECT_TRUE(SameBytes(catalogue.NewSongs(),
                              Join(sample.newSongs, std::vector<NewSongEntry>(other.newSongs.begin(), other.newSongs.begin() + c.newSongs))));
        // A table the file lacks still replaces the sample's, so the old prices and dates go even
        // when nothing takes their place.
        EXPECT_TRUE(SameBytes(catalogue.Prices(), std::vector<PriceEntry>(other.prices.begin(), other.prices.begin() + c.prices)));
        EXPECT_TRUE(SameBytes(catalogue.RegisterDates(),
                              std::vector<RegisterDateEntry>(other.dates.begin(), other.dates.begin() + c.dates)));
        if (c.damaged) {
            ASSERT_EQ(shell.messages.size(), 1u);
            EXPECT_NE(shell.messages[0].find("prices.dat"), std::string::npos);
        } else {
            EXPECT_TRUE(shell.messages.empty());
        }
    }
}

TEST(PriceFileTest, AFileThatCannotBeOpenedChangesNothing)
{
    TempWorkDir dir;
    FakeShell shell;
    CSongCatalogue catalogue(shell);
    Fill(catalogue, MakeSample());
    EXPECT_THROW(catalogue.LoadPriceFile("missing.dat"), FileError);
    WriteFileBytes("held.dat", OtherPrices().Image(false));
    {
        // The open holder makes the load fail with a sharing conflict; the block's end closes it.
        CFile holder("held.dat", CFile::Mode::Read);
        EXPECT_THROW(catalogue.LoadPriceFile("held.dat"), FileError);
    }
    EXPECT_EQ(Snapshot(catalogue), MakeSample().Image());
    EXPECT_TRUE(shell.messages.empty());
}
