/*
 * Checks that a failing save or scan loses nothing, neither the files on disk nor the catalogue in
 * memory. A fault hook makes one chosen operation on one file fail, or a second opener holds the
 * file. The tests then compare file contents, folder listings and the catalogue's snapshot with
 * the state before. The list file is saved before the price file, so a list that fails leaves the
 * prices untouched, while a price file that fails leaves the new list in place.
 */
#include "catalogue_fixture.h"
#include "fault_hook_guard.h"
#include "framework/file.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct SaveFault {
    const char* file;   // the file whose operation fails
    FileOperation op;
};

std::string Describe(const SaveFault& f)
{
    // Indexed by the value of FileOperation, so the names must stand in the order of its
    // enumerators, and a new enumerator needs a name here.
    const char* ops[] = { "open", "read", "write", "flush", "rename" };
    return std::string(f.file) + " " + ops[static_cast<int>(f.op)];
}

const SaveFault kSaveFaults[] = {
    { "Trakdex.dat", FileOperation::Open },   { "Trakdex.dat", FileOperation::Write },
    { "Trakdex.dat", FileOperation::Flush },  { "Trakdex.dat", FileOperation::Rename },
    { "MusicPrice.dat", FileOperation::Open }, { "MusicPrice.dat", FileOperation::Write },
    { "MusicPrice.dat", FileOperation::Flush }, { "MusicPrice.dat", FileOperation::Rename },
};

} // namespace

// A save that fails at any step keeps the file it was writing as it was and leaves no temporary file; a
// failed list file means the price file is not written at all.
TEST(SaveFailureTest, AFailedSaveKeepsTheOldFilesWhole)
{
    TempWorkDir dir;
    fs::create_directory("lists");
    const SampleList sample = MakeSample();
    for (bool saveAs : { false, true }) {
        const std::string listPath = saveAs ? (dir.path() / "lists" / "Trakdex.dat").string() : "Trakdex.dat";
        for (const SaveFault& fault : kSaveFaults) {
            SCOPED_TRACE(Describe(fault) + (saveAs ? " (save as)" : ""));
            // Written anew for each fault: after a failed price file the list already holds the
            // new bytes, and the next case could not tell whether its own save wrote them.
            WriteFileBytes(listPath, "old list");
            WriteFileBytes("MusicPrice.dat", "old prices");
            FakeShell shell;
            CSongCatalogue catalogue(shell);
            Fill(catalogue, sample);
            // Declared before the guard, whose hook refers to it, so it outlives the hook.
            bool priceFileTouched = false;
            FaultHookGuard guard([&](FileOperation op, const std::string& path) {
                // Noted before the fault is decided, so an operation that is made to fail counts
                // as a touch too.
                priceFileTouched = priceFileTouched || NamesFile(path, "MusicPrice.dat");
                return op == fault.op && NamesFile(path, fault.file) ? EIO : 0;
            });

            EXPECT_THROW(saveAs ? catalogue.SaveListAs(listPath) : catalogue.SaveList(), FileError);
            const bool listFailed = std::string(fault.file) == "Trakdex.dat";
            // The two files are not replaced as one: when only the price file fails, the new list
            // stays beside the old prices.
            EXPECT_EQ(ReadFileBytes(listPath), listFailed ? std::string("old list") : sample.Image());
            EXPECT_EQ(ReadFileBytes("MusicPrice.dat"), "old prices");
            EXPECT_EQ(priceFileTouched, !listFailed);
            // An exact listing, so a leftover temporary file of any name would show.
            EXPECT_EQ(EntriesOf(dir.path()), (std::vector<std::string> { "MusicPrice.dat", "Trakdex.dat", "lists" }));
            EXPECT_EQ(EntriesOf(dir.path() / "lists"), saveAs ? std::vector<std::string> { "Trakdex.dat" } : std::vector<std::string> {});
            EXPECT_EQ(Snapshot(catalogue), sample.Image());
            EXPECT_TRUE(shell.messages.empty());
        }
        fs::remove_all(dir.path() / "lists");
        fs::create_directory("lists");
        WriteFileBytes("Trakdex.dat", "old list");
    }
}

TEST(SaveFailureTest, AListFileThatAnotherOpenerHoldsIsNotReplaced)
{
    TempWorkDir dir;
    WriteFileBytes("Trakdex.dat", "old list");
    WriteFileBytes("MusicPrice.dat", "old prices");
    FakeShell shell;
    CSongCatalogue catalogue(shell);
    Fill(catalogue, MakeSample());
    {
        // Even a holder that only reads blocks the replacement, and the price file is then not
        // written either.
        CFile holder("Trakdex.dat", CFile::Mode::Read);
        EXPECT_THROW(catalogue.SaveList(), FileError);
    }
    EXPECT_EQ(ReadFileBytes("Trakdex.dat"), "old list");
    EXPECT_EQ(ReadFileBytes("MusicPrice.dat"), "old prices");
    EXPECT_EQ(EntriesOf(dir.path()), (std::vector<std::string> { "MusicPrice.dat", "Trakdex.dat" }));
}

TEST(SaveFailureTest, AScanWhoseListFileFailsKeepsTheCatalogueAndTheOldList)
{
    TempWorkDir dir;
    fs::create_directory("charts");
    // The folder's one chart differs from the sample's three records, so a scan that replaced the
    // catalogue before its list was written would show in the snapshot.
    WriteFileBytes("charts/a.qnt", RecordBytes(MakeRecord(1)));
    for (FileOperation failing : { FileOperation::Write, FileOperation::Flush, FileOperation::Rename }) {
        SCOPED_TRACE(static_cast<int>(failing));
        WriteFileBytes("Trakdex.dat", "earlier list");
        FakeShell shell;
        CSongCatalogue catalogue(shell);
        Fill(catalogue, MakeSample());
        // Any nonzero errno from the hook fails the operation; here the disk is full.
        FaultHookGuard guard([&](FileOperation op, const std::string& path) { return op == failing && NamesFile(path, "Trakdex.dat") ? ENOSPC : 0; });
        EXPECT_THROW(catalogue.ScanChartFolder("charts"), FileError);
        EXPECT_EQ(Snapshot(catalogue), MakeSample().Image());
        EXPECT_EQ(ReadFileBytes("Trakdex.dat"), "earlier list");
        EXPECT_TRUE(shell.messages.empty());   // no "Total"
        // The listing also shows that the failed scan wrote no MusicPrice.dat.
        EXPECT_EQ(EntriesOf(dir.path()), (std::vector<std::string> { "Trakdex.dat", "charts" }));
    }
}
