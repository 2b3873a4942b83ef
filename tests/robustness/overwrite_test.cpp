// No file is replaced by surprise: the saves and exports refuse the list's own files where they would
// destroy them, and ask before writing over a list file that is not the list's own, a damaged list, a file
// that another program changed, or a file that can only be written without a copy.
#include "robustness_fixture.h"

#include "view/grid_layout.h"
#include "view/list_check.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using Risk = Shell::FileRisk;

// Each test drives the real commands through router and view, with shell standing in for the user.
// Answers are queued in shell before a command runs, and what the command said or asked collects
// in shell.messages and shell.fileQuestions. Both lists keep growing until a test clears them, so
// a count is only meaningful after a clear.
class OverwriteTest : public EditorTest {
protected:
    // The small list as "name" in the work folder, opened.
    std::string OpenSmallList(const std::string& name)
    {
        const std::string path = dir / name;
        WriteFileBytes(path, list.ListImage());
        EXPECT_EQ(Open(path), Outcome::Done);
        // Opening reports its own count message. It is dropped here so that a later check for
        // exactly one message sees only the command under test.
        shell.messages.clear();
        return path;
    }

    // The path is queued as the answer to the file dialog before the command runs; queued later,
    // the command would find no answer waiting.
    Outcome SaveAs(const std::string& path)
    {
        shell.saveAnswers.push_back(path);
        return router.Execute(cmd::FileSaveAs);
    }

    // The kinds of all questions asked since the last clear, in order. Comparing the whole vector
    // checks how many questions came up as well as their kind.
    std::vector<Risk> Risks() const
    {
        std::vector<Risk> risks;
        for (const auto& question : shell.fileQuestions)
            risks.push_back(question.risk);
        return risks;
    }

    // Its ListImage() is the reference for "file not touched": three records of 300 bytes, then
    // the tables of new songs, prices and register dates, each led by a 4-byte count.
    const SmallList list;
};

TEST_F(OverwriteTest, SaveAsRefusesThePriceFileThatGoesWithTheList)
{
    const std::string path = OpenSmallList("songs.dat");
    WriteFileBytes("MusicPrice.dat", "prices of another list");
    fs::create_symlink("MusicPrice.dat", "alias.dat");
    // Three ways to reach one file: its name, the name without the extension, and a symbolic link.
    // The message must give the real MusicPrice.dat path in each case, so the check has to work on
    // the completed and resolved path, not on the text typed.
    for (const char* name : { "MusicPrice.dat", "MusicPrice", "alias.dat" }) {
        SCOPED_TRACE(name);
        shell.messages.clear();
        ASSERT_EQ(SaveAs(dir / name), Outcome::Refused);
        ASSERT_EQ(shell.messages.size(), 1u);
        EXPECT_NE(shell.messages[0].find((dir.path() / "MusicPrice.dat").string()), std::string::npos) << shell.messages[0];
        EXPECT_EQ(ReadFileBytes("MusicPrice.dat"), "prices of another list");
        EXPECT_EQ(ReadFileBytes(path), list.ListImage());
        // The full folder listing shows that a refusal leaves nothing behind, neither a temporary
        // file nor one called plain "MusicPrice".
        EXPECT_EQ(Entries(), (std::vector<std::string> { "MusicPrice.dat", "alias.dat", "songs.dat" }));
    }
    // Any other name saves.
    ASSERT_EQ(SaveAs(dir / "copy.dat"), Outcome::Done);
    EXPECT_EQ(ReadFileBytes("copy.dat"), CatalogueBytes());
}

TEST_F(OverwriteTest, ExportsRefuseTheListFileAndItsPriceFileWhateverTheirNames)
{
    const std::string path = OpenSmallList("songs.dat");
    WriteFileBytes("MusicPrice.dat", "prices");
    // A hard link has no target path to resolve, and here it even carries a harmless .csv name.
    // Only comparing the identity of the files can tell that linked.csv is the open list.
    fs::create_hard_link(path, "linked.csv");
    for (const char* name : { "songs.dat", "linked.csv", "MusicPrice.dat" }) {
        SCOPED_TRACE(name);
        shell.messages.clear();
        EXPECT_EQ(view.ExportCsv(dir / name), Outcome::Refused);
        ASSERT_EQ(shell.messages.size(), 1u);
        EXPECT_NE(shell.messages[0].find(dir / name), std::string::npos) << shell.messages[0];
        EXPECT_EQ(ReadFileBytes(path), list.ListImage());
        EXPECT_EQ(ReadFileBytes("MusicPrice.dat"), "prices");
    }
    EXPECT_EQ(view.ExportCsv(dir / "grid.csv"), Outcome::Done);
    EXPECT_EQ(ReadFileBytes("grid.csv"), view.CsvText());

    // The text export's fixed name, when that is the list's file.
    const std::string named = OpenSmallList("MUSICINFO.txt");
    // This command asks for no path, so the clash is set up from the other side, by opening a list
    // that already bears the export's name.
    ASSERT_EQ(router.Execute(cmd::ExportText), Outcome::Refused);
    EXPECT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(ReadFileBytes(named), list.ListImage());
}

TEST_F(OverwriteTest, SaveAsksBeforeReplacingAListFileThatIsNotTheListsOwn)
{
    WriteFileBytes("Trakdex.dat", "somebody else's list");
    OpenSmallList("other.dat");
    // The list was opened from other.dat, yet Save writes to Trakdex.dat in the same folder, which
    // is why a plain Save can hit a file the user never opened.
    const std::string target = dir / "Trakdex.dat";

    shell.fileAnswers = { false };
    ASSERT_EQ(router.Execute(cmd::FileSave), Outcome::Refused);
    ASSERT_EQ(Risks(), std::vector<Risk> { Risk::ReplacesOtherList });
    EXPECT_NE(shell.fileQuestions[0].text.find(target), std::string::npos) << shell.fileQuestions[0].text;
    EXPECT_EQ(ReadFileBytes(target), "somebody else's list");
    // The question comes before either file is written, so a no leaves no half of the pair behind.
    EXPECT_FALSE(fs::exists("MusicPrice.dat"));
    EXPECT_EQ(view.ListFile(), dir / "other.dat");

    shell.fileAnswers = { true };
    ASSERT_EQ(router.Execute(cmd::FileSave), Outcome::Done);
    EXPECT_EQ(ReadFileBytes(target), CatalogueBytes());
    // A successful save moves the list to the file it wrote. That is what makes the next Save free
    // of questions.
    EXPECT_EQ(view.ListFile(), target);
    // Now it is the list's own file: no more questions.
    shell.fileQuestions.clear();
    ASSERT_EQ(router.Execute(cmd::FileSave), Outcome::Done);
    EXPECT_TRUE(shell.fileQuestions.empty());
}

TEST_F(OverwriteTest, NewAsksBeforeTheScanReplacesAListFile)
{
    fs::create_directory("charts");
    WriteFileBytes("charts/a.qnt", RecordBytes(MakeRecord(5, "five")));
    const std::string path = OpenSmallList("Trakdex.dat");
    const auto grid = GridTexts(view.Grid());

    // Two prompts are answered in turn: the chart folder, then the question about the existing
    // list. Each run uses up its answers, so both are queued again below.
    shell.folderAnswers = { dir / "charts" };
    shell.fileAnswers = { false };
    ASSERT_EQ(router.Execute(cmd::FileNew), Outcome::Refused);
    ASSERT_EQ(Risks(), std::vector<Risk> { Risk::ReplacesOtherList });
    EXPECT_NE(shell.fileQuestions[0].text.find(path), std::string::npos);
    EXPECT_EQ(ReadFileBytes(path), list.ListImage());
    // The no must also spare the list in memory: catalogue and grid still hold the three old
    // songs, not the scanned one.
    EXPECT_EQ(CatalogueBytes(), list.ListImage());
    EXPECT_EQ(GridTexts(view.Grid()), grid);

    shell.folderAnswers = { dir / "charts" };
    shell.fileAnswers = { true };
    ASSERT_EQ(router.Execute(cmd::FileNew), Outcome::Done);
    EXPECT_EQ(view.Catalogue().Records().size(), 1u);
    // Expected bytes: count 1 in little-endian, one 300-byte record, then two zero counts for new
    // songs and prices, 312 bytes in all. The register date count is absent, which is the short
    // form. The explicit length 4 is needed because the literal contains zero bytes and would
    // otherwise end after the first character.
    EXPECT_EQ(ReadFileBytes(path), RecordBytes(MakeRecord(5, "five")).insert(0, std::string("\1\0\0\0", 4)) + std::string(8, '\0'));

    // Without a list file there, nothing to ask.
    fs::remove(path);
    shell.fileQuestions.clear();
    shell.folderAnswers = { dir / "charts" };
    ASSERT_EQ(router.Execute(cmd::FileNew), Outcome::Done);
    EXPECT_TRUE(shell.fileQuestions.empty());
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(OverwriteTest, SaveAsksBeforeWritingOverAFileAnotherProgramChanged)
{
    const std::string path = OpenSmallList("Trakdex.dat");
    EXPECT_FALSE(view.ListFileChangedOnDisk());
    WriteFileBytes(path, "edited elsewhere");
    EXPECT_TRUE(view.ListFileChangedOnDisk());

    shell.fileAnswers = { false };
    ASSERT_EQ(router.Execute(cmd::FileSave), Outcome::Refused);
    ASSERT_EQ(Risks(), std::vector<Risk> { Risk::ChangedOnDisk });
    EXPECT_NE(shell.fileQuestions[0].text.find(path), std::string::npos);
    EXPECT_EQ(ReadFileBytes(path), "edited elsewhere");

    shell.fileAnswers = { true };
    ASSERT_EQ(router.Execute(cmd::FileSave), Outcome::Done);
    EXPECT_EQ(ReadFileBytes(path), CatalogueBytes());
    // Saving renews the remembered state of the file; without that, each later Save would take the
    // program's own write for a foreign change.
    EXPECT_FALSE(view.ListFileChangedOnDisk());

    // The price file as the last save wrote it, changed since.
    WriteFileBytes("MusicPrice.dat", "other prices, longer than ours");
    shell.fileQuestions.clear();
    shell.fileAnswers = { false };
    ASSERT_EQ(router.Execute(cmd::FileSave), Outcome::Refused);
    // Trakdex.dat is unchanged at this point, so the single question comes from the price file
    // alone: both files of the pair are watched.
    ASSERT_EQ(Risks(), std::vector<Risk> { Risk::ChangedOnDisk });
    EXPECT_NE(shell.fileQuestions[0].text.find(dir / "MusicPrice.dat"), std::string::npos);
    EXPECT_EQ(ReadFileBytes("MusicPrice.dat"), "other prices, longer than ours");
}

TEST_F(OverwriteTest, ADamagedListIsMarkedAndSavedOverOnlyAfterAYes)
{
    const std::string image = list.ListImage();
    struct Case {
        const char* name;
        std::string bytes;
        bool damaged;
    };
    // With a full image of 1,064 bytes, the cuts fall at 314 (one record and 10 bytes of the
    // second), 906 (all records and half of the next count) and 912 (records and two zero counts).
    // The last ends exactly at a table's end, so it is not damage.
    const Case cases[] = {
        { "cut in a record", image.substr(0, 4 + 300 + 10), true },
        { "cut in a count", image.substr(0, 4 + 900 + 2), true },
        { "bytes after the last table", image + "xy", true },
        { "short form", ListFileImage(list.records, {}, {}, {}).substr(0, 4 + 900 + 8), false },
        { "whole", image, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes("Trakdex.dat", c.bytes);
        shell.messages.clear();
        shell.fileQuestions.clear();
        ASSERT_EQ(Open(dir / "Trakdex.dat"), Outcome::Done);
        EXPECT_EQ(view.IsListDamaged(), c.damaged);
        const std::vector<CheckFinding> findings = CheckCatalogue(view.Catalogue());
        // The damage must be the first finding; an undamaged list may still have findings of other
        // kinds.
        EXPECT_EQ(!findings.empty() && findings[0].kind == CheckFinding::Kind::DamagedFile, c.damaged);
        if (c.damaged) {
            // Position 0 means the text starts with the file's path.
            EXPECT_EQ(findings[0].text.find(dir / "Trakdex.dat"), 0u) << findings[0].text;
            EXPECT_GE(shell.messages.size(), 2u);   // the report, then the counts
        }

        // A shell with nobody to ask does not write over the damaged file; a yes does, and the list is whole.
        ASSERT_EQ(router.Execute(cmd::FileSave), c.damaged ? Outcome::Refused : Outcome::Done);
        EXPECT_EQ(Risks(), c.damaged ? std::vector<Risk> { Risk::DamagedList } : std::vector<Risk> {});
        EXPECT_EQ(ReadFileBytes("Trakdex.dat"), c.damaged ? c.bytes : CatalogueBytes());
        if (!c.damaged)
            continue;
        ASSERT_EQ(SaveAs(dir / "Trakdex.dat"), Outcome::Refused);   // the same file by another command
        EXPECT_EQ(ReadFileBytes("Trakdex.dat"), c.bytes);
        ASSERT_EQ(SaveAs(dir / "mended.dat"), Outcome::Done);   // another file: no question
        // The two questions are from the refused Save and the refused Save As onto the same file.
        // The save to mended.dat added none.
        EXPECT_EQ(shell.fileQuestions.size(), 2u);
        EXPECT_FALSE(view.IsListDamaged());
        // The list now belongs to mended.dat and counts as whole, so the damaged file is opened
        // again to bring the mark back before the yes is tried.
        ASSERT_EQ(Open(dir / "Trakdex.dat"), Outcome::Done);
        shell.fileAnswers = { true };
        ASSERT_EQ(router.Execute(cmd::FileSave), Outcome::Done);
        EXPECT_EQ(ReadFileBytes("Trakdex.dat"), CatalogueBytes());
        EXPECT_FALSE(view.IsListDamaged());
    }
}

TEST_F(OverwriteTest, AFileThatCanOnlyBeWrittenInPlaceIsWrittenAfterAYesNamingItsFolder)
{
    const std::string path = OpenSmallList("Trakdex.dat");
    WriteFileBytes("MusicPrice.dat", "old prices");
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // Creating a file beside the target fails for as long as the guard lives, which covers both
    // saves, so writing in place is the only way left.
    FaultHookGuard guard([](FileOperation op, const std::string&) { return op == FileOperation::CreateBeside ? EACCES : 0; });
    ASSERT_EQ(view.TypeCellText(1, layout::ColWonPrice, "777"), CellEdit::Stored);   // Save writes a price

    shell.fileAnswers = { false };
    ASSERT_EQ(router.Execute(cmd::FileSave), Outcome::Refused);
    ASSERT_EQ(Risks(), std::vector<Risk> { Risk::NoCopy });   // one question for the folder of both files
    EXPECT_NE(shell.fileQuestions[0].text.find(dir.path().string()), std::string::npos);
    EXPECT_EQ(ReadFileBytes(path), list.ListImage());
    EXPECT_EQ(ReadFileBytes("MusicPrice.dat"), "old prices");
    // A refused save keeps the modified mark, so the typed price still counts as unsaved.
    EXPECT_TRUE(view.IsModified());

    shell.fileAnswers = { true };
    ASSERT_EQ(router.Execute(cmd::FileSave), Outcome::Done);
    EXPECT_EQ(ReadFileBytes(path), CatalogueBytes());
    EXPECT_EQ(ReadFileBytes("MusicPrice.dat"), view.Catalogue().PriceFileBytes());
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // The same inode proves the file was written in place; a new file renamed over it would have
    // brought its own.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_FALSE(view.IsModified());
}

} // namespace
