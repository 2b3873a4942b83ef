// Start-up and exit: the command line, the document a file name makes, the code page, and what the
// profile holds before and after exit.
#include "app_fixture.h"

#include "app/trakdex_doc.h"
#include "framework/file.h"

#include <QFileInfo>

namespace {

// Each row is a whole argument vector with the program name first, and the result the parser must
// give for it.
TEST(CommandLineTest, Cases)
{
    using A = CommandLine::Action;
    struct Case {
        QStringList arguments;
        A action;
        // Compared for Run rows alone. Error, Help and Version rows leave both optionals empty as
        // filler, so a value parsed before the error was met would not fail the test.
        std::optional<std::string> file;
        std::optional<std::string> codePage;
    };
    const Case cases[] = {
        { { "trakdex" }, A::Run, std::nullopt, std::nullopt },
        { { "trakdex", "list.dat" }, A::Run, "list.dat", std::nullopt },
        { { "trakdex", "--codepage", "CP936", "list.dat" }, A::Run, "list.dat", "CP936" },
        { { "trakdex", "list.dat", "--codepage=CP932" }, A::Run, "list.dat", "CP932" },
        { { "trakdex", "--help" }, A::Help, std::nullopt, std::nullopt },
        { { "trakdex", "--version" }, A::Version, std::nullopt, std::nullopt },
        { { "trakdex", "a.dat", "b.dat" }, A::Error, std::nullopt, std::nullopt },
        { { "trakdex", "--bogus" }, A::Error, std::nullopt, std::nullopt },
        { { "trakdex", "--codepage" }, A::Error, std::nullopt, std::nullopt },
        { { "trakdex", "--codepage", "NO-SUCH-PAGE" }, A::Error, std::nullopt, std::nullopt },
        { { "trakdex", "--codepage", "UTF-16" }, A::Error, std::nullopt, std::nullopt },        // two bytes a character
        { { "trakdex", "--codepage=ISO-2022-KR", "a.dat" }, A::Error, std::nullopt, std::nullopt },   // shift states
        { { "trakdex", "--codepage", "CP949//TRANSLIT" }, A::Error, std::nullopt, std::nullopt },   // iconv options
        { { "trakdex", "--codepage", "windows-1252" }, A::Run, std::nullopt, "windows-1252" },   // an alias
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action);
        // An action other than Run has to bring some text to show. The wording is left open here,
        // apart from the check after the loop that the help names the code page option.
        if (c.action == A::Run) {
            EXPECT_EQ(line.options.file, c.file);
            EXPECT_EQ(line.options.codePage, c.codePage);
        } else {
            EXPECT_FALSE(line.text.isEmpty());
        }
    }
    EXPECT_TRUE(ParseCommandLine({ "trakdex", "--help" }).text.contains(QStringLiteral("--codepage")));
}

using StartupTest = AppTest;

TEST_F(StartupTest, WithoutAFileAnUntitledDocumentAndNothingInTheProfileUntilExit)
{
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Vantu - Trakdex"));
    EXPECT_EQ(app->Document()->GetTitle(), "Vantu");
    EXPECT_FALSE(app->Document()->IsModified());
    ASSERT_NE(Grid(), nullptr);   // an empty grid window over the form
    EXPECT_EQ(View().Grid().GetRows(), 0);
    EXPECT_EQ(codepage::Current(), "CP949");
    // Checked before the test opens the profile itself, so the file could only have come from
    // start-up.
    EXPECT_FALSE(std::filesystem::exists(ProfilePath()));

    // Exit never asks anything and writes only what there is: no recent file, no preview layout.
    Frame().RunCommand(57665);
    EXPECT_FALSE(Frame().isVisible());
    EXPECT_TRUE(shell.messages.empty());
    // The test calls ExitInstance itself after the window has gone, so what is read next is the
    // profile as exit leaves it.
    app->ExitInstance();
    auto profile = Profile();
    EXPECT_FALSE(profile->contains(QStringLiteral("Recent File List/File1")));
    EXPECT_FALSE(profile->contains(QStringLiteral("Settings/PreviewPages")));
}

TEST_F(StartupTest, ACommandLineListIsOpenedAndEntersTheRecentListFirst)
{
    const std::string path = WriteList("Songs.dat", { MakeRecord(7, "Seven"), MakeRecord(9, "Nine") });
    // Taken before the start and compared after it, which proves that opening a list does not
    // rewrite it.
    const std::string bytes = ReadFileBytes(path);
    {
        // The block drops the profile handle before Start, so the test holds no handle of its own
        // while the application works on the same settings.
        auto profile = Profile();
        for (int i = 1; i <= 4; ++i)
            profile->setValue(QStringLiteral("Recent File List/File%1").arg(i), QStringLiteral("/old/%1.dat").arg(i));
    }

    ASSERT_TRUE(Start({ path, std::nullopt }));
    // The title names the file Save writes, in the list's folder.
    EXPECT_EQ(Frame().windowTitle(), QString::fromStdString(dir / "Trakdex.dat") + QStringLiteral(" - Trakdex"));
    // Two records give three rows, because row 0 is not a song: record 0 sits in row 1 and record
    // 1 in row 2.
    EXPECT_EQ(View().Grid().GetRows(), 3);
    EXPECT_EQ(View().Catalogue().Records().size(), 2u);
    EXPECT_EQ(shell.messages, (std::vector<std::string> { "가격이 정해진 곡이 1 개 있습니다.." }));
    EXPECT_TRUE(shell.errors.empty());
    EXPECT_EQ(ReadFileBytes(path), bytes);

    app->ExitInstance();
    auto profile = Profile();
    // The opened list takes File1 and the old entries move down one place, so /old/1.dat goes from
    // File1 to File2 and /old/4.dat loses File4 to /old/3.dat.
    const QString expected[] = { QString::fromStdString(path), "/old/1.dat", "/old/2.dat", "/old/3.dat" };
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(profile->value(QStringLiteral("Recent File List/File%1").arg(i)).toString(), expected[i - 1]);
}

TEST_F(StartupTest, ARecentFileOpenedAgainMovesToTheTop)
{
    const std::string a = dir / "a.dat", b = dir / "b.dat";
    // One byte each is enough here, since the test looks at the order of the recent list and not
    // at the grid.
    WriteFileBytes(a, "a");
    WriteFileBytes(b, "b");
    {
        auto profile = Profile();
        profile->setValue(QStringLiteral("Recent File List/File1"), QString::fromStdString(a));
        profile->setValue(QStringLiteral("Recent File List/File2"), QString::fromStdString(b));
    }
    ASSERT_TRUE(Start({ "b.dat", std::nullopt }));   // relative to the current directory
    // The relative name has to become a full path before it is matched with the stored entries.
    // Kept as "b.dat" it would not equal the second entry, and the list would hold three items
    // instead of two.
    EXPECT_EQ(app->RecentFiles(), (std::vector<std::string> { b, a }));
}

// The option wins over the profile, and the profile over the default CP949. An unusable value is
// treated differently by source: from the profile it is skipped and start-up goes on, from the
// option it makes Start return false.
TEST_F(StartupTest, CodePageFromTheCommandLineOrTheProfile)
{
    struct Case {
        const char* profile;                  // nullptr: none set
        std::optional<std::string> option;
        bool starts;
        // Also checked for rows that do not start, where the code page must still be the default.
        const char* current;
    };
    const Case cases[] = {
        { nullptr, std::nullopt, true, "CP949" },
        { "CP936", std::nullopt, true, "CP936" },
        { "CP936", "CP932", true, "CP932" },
        { "NO-SUCH-PAGE", std::nullopt, true, "CP949" },   // a bad profile value is passed over
        { "UTF-7", std::nullopt, true, "CP949" },          // and so is one that cannot be used
        { nullptr, "NO-SUCH-PAGE", false, "CP949" },       // a bad option ends start-up
        { "CP936//TRANSLIT", std::nullopt, true, "CP949" },   // iconv options are refused in either
        { nullptr, "ASCII//IGNORE", false, "CP949" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile ? c.profile : "-");
        // The current code page belongs to the process and not to the application object, so the
        // CP932 of one row would otherwise still be set when the next row begins.
        codepage::SetCurrent(codepage::kDefault);
        {
            auto profile = Profile();
            // The profile outlasts each row, so a row with no value has to remove the key. Without
            // that, the row after "UTF-7" would run with "UTF-7" still stored.
            if (c.profile)
                profile->setValue(QStringLiteral("Settings/CodePage"), QString::fromLatin1(c.profile));
            else
                profile->remove(QStringLiteral("Settings/CodePage"));
        }
        EXPECT_EQ(Start({ std::nullopt, c.option }), c.starts);
        EXPECT_EQ(codepage::Current(), c.current);
        // The application object goes before the next row changes the profile, whether or not
        // Start succeeded.
        app.reset();
    }
}

TEST(DocumentTest, OpeningReadsNothingAndADirectoryFails)
{
    TempWorkDir dir;
    CTrakdexDoc document;
    EXPECT_EQ(document.GetTitle(), "Vantu");
    // A directory exists under its name, so testing for existence alone would not be enough to get
    // this exception.
    EXPECT_THROW(document.OnOpenDocument(dir.path().string()), FileError);
    {
        ASSERT_TRUE(MakeSpecialFile(SpecialFile::Fifo, dir / "fifo.dat"));
        // Opening a FIFO for reading normally blocks until something opens it for writing, and
        // nothing here ever does. The guard covers just this block.
        HangGuard guard("a FIFO as the document");   // it once waited for a writer before the window showed
        EXPECT_THROW(document.OnOpenDocument(dir / "fifo.dat"), FileError);
    }
    // Both failed opens must leave the title alone, so a document is renamed only once its file
    // has been accepted.
    EXPECT_EQ(document.GetTitle(), "Vantu");
    // An empty file holds no list at all, yet it opens, because the document checks the file and
    // does not parse it.
    WriteFileBytes(dir / "x.dat", "");
    EXPECT_TRUE(document.OnOpenDocument("x.dat"));
    EXPECT_EQ(document.GetTitle(), "x.dat");
    // The title keeps the bare file name, while the path is completed from the current directory,
    // which is the temporary one.
    EXPECT_EQ(document.GetPathName(), dir / "x.dat");
    EXPECT_TRUE(document.OnNewDocument());
    EXPECT_EQ(document.GetTitle(), "Vantu");
}

} // namespace
