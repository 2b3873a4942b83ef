// Comma- and tab-separated text: the writer's quoting, the reader over what spreadsheets and editors
// produce, and the round trip between them.
#include "framework/csv.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Drops the line numbers and keeps only the fields, so that a whole result can be checked with a
// single comparison; a result without records gives an empty Rows.
Rows FieldsOf(const csv::ReadResult& result)
{
    Rows rows;
    for (const csv::Record& record : result.records)
        rows.push_back(record.fields);
    return rows;
}

TEST(CsvWriteTest, FieldsAreQuotedOnlyWhenTheyMustBe)
{
    struct Case {
        std::string field;
        // The separator of one dialect is plain data in the other: a,b gets quotes in the comma
        // column and stays bare in the tab column. Quotes and line breaks need quoting in both.
        std::string comma, tab;   // as written with ',' and with '\t' as the separator
    };
    const std::vector<Case> cases = {
        { "", "", "" },
        { "plain text", "plain text", "plain text" },
        { "a,b", "\"a,b\"", "a,b" },
        { "a\tb", "a\tb", "\"a\tb\"" },
        { "He said \"hi\"", "\"He said \"\"hi\"\"\"", "\"He said \"\"hi\"\"\"" },
        { "two\nlines", "\"two\nlines\"", "\"two\nlines\"" },
        { "cr\r", "\"cr\r\"", "\"cr\r\"" },
        { "노래", "노래", "노래" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // AppendField adds to the end of its string, so both strings must start empty for each
        // case.
        std::string comma, tab;
        csv::AppendField(comma, c.field);
        csv::AppendField(tab, c.field, { '\t', "\n" });
        EXPECT_EQ(comma, c.comma);
        EXPECT_EQ(tab, c.tab);
    }
    std::string record;
    // Both records go into one string, which shows that the second call keeps what the first
    // wrote. The empty last field leaves a separator right before the line end. The default
    // dialect ends its record with CRLF, the tab dialect with the LF given to it.
    csv::AppendRecord(record, { "1", "a,b", "" });
    csv::AppendRecord(record, { "x" }, { '\t', "\n" });
    EXPECT_EQ(record, "1,\"a,b\",\r\nx\n");
}

TEST(CsvReadTest, WhatSpreadsheetsAndEditorsWrite)
{
    struct Case {
        const char* what;
        std::string text;
        Rows rows;
        std::vector<int> lines;   // where each record starts
    };
    // Blank lines count by position: at the end they give no record, but between two records a
    // blank line is a record with one empty field. A CRLF is one line end, inside quotes too.
    const std::vector<Case> cases = {
        { "empty text", "", {}, {} },
        { "CRLF", "a,b\r\nc,d\r\n", { { "a", "b" }, { "c", "d" } }, { 1, 2 } },
        { "LF", "a,b\nc,d\n", { { "a", "b" }, { "c", "d" } }, { 1, 2 } },
        { "CR alone", "a,b\rc,d", { { "a", "b" }, { "c", "d" } }, { 1, 2 } },
        { "no line end at the end", "a,b\r\nc,d", { { "a", "b" }, { "c", "d" } }, { 1, 2 } },
        { "byte-order mark", "\xEF\xBB\xBF" "ID,Title\r\n1,x\r\n", { { "ID", "Title" }, { "1", "x" } }, { 1, 2 } },
        { "blank lines at the end", "a\r\n\r\n\n", { { "a" } }, { 1 } },
        { "blank line inside", "a\n\nb\n", { { "a" }, { "" }, { "b" } }, { 1, 2, 3 } },
        { "empty fields", ",,\n", { { "", "", "" } }, { 1 } },
        { "separator at the very end", "a,", { { "a", "" } }, { 1 } },
        { "quoted comma and quotes", "\"a,b\",\"say \"\"hi\"\"\"\n", { { "a,b", "say \"hi\"" } }, { 1 } },
        { "quoted empty field", "\"\",x\n", { { "", "x" } }, { 1 } },
        { "line breaks kept inside quotes", "\"one\r\ntwo\nthree\",x\r\nnext,y\r\n",
          { { "one\r\ntwo\nthree", "x" }, { "next", "y" } }, { 1, 4 } },
        { "Korean text", "1,노래\n", { { "1", "노래" } }, { 1 } },
        { "spaces kept", " a , b \n", { { " a ", " b " } }, { 1 } },
        { "several fields with doubled quotes, one with a line break", "\"x\"\"\",plain,\"a\n\"\"b\"\"\",\"\"\"\"\"\"\"\"\n",
          { { "x\"", "plain", "a\n\"b\"", "\"\"\"" } }, { 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const csv::ReadResult result = csv::Read(c.text);
        ASSERT_TRUE(result.Ok()) << result.error;
        EXPECT_EQ(FieldsOf(result), c.rows);
        std::vector<int> lines;
        for (const csv::Record& record : result.records)
            lines.push_back(record.line);
        EXPECT_EQ(lines, c.lines);
        // Records whose fields view the text (or their own unquoted copy) hold the same.
        csv::Reader reader(c.text);
        csv::RecordView view;
        Rows viewed;
        // Still holds the line numbers from csv::Read; without clearing, the second comparison
        // would see both lists joined.
        lines.clear();
        while (reader.Next(view)) {
            // Copies the fields into strings at once, because the same view is filled again by the
            // next call to Next.
            viewed.emplace_back(view.fields.begin(), view.fields.end());
            lines.push_back(view.line);
        }
        EXPECT_EQ(viewed, c.rows);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(CsvReadTest, MalformedTextIsRefusedWithItsLine)
{
    struct Case {
        const char* what;
        std::string text;
        int line;
    };
    const std::vector<Case> cases = {
        { "unterminated quote", "a\r\n\"open,\r\nmore\r\n", 2 },
        { "text after the closing quote", "a\n\"x\"y,z\n", 2 },
        { "quote inside a plain field", "a\nb\nab\"c\n", 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const csv::ReadResult result = csv::Read(c.text);
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(result.errorLine, c.line) << result.error;
    }
}

TEST(CsvReadTest, TabSeparatedTextAsTheClipboardCarriesIt)
{
    // With a tab as the separator the comma in c,d is data, and the tab inside the quotes does not
    // split its field. The two tabs after the 2 make two empty fields.
    const csv::ReadResult result = csv::Read("1\t\"a\tb\"\tc,d\n2\t\t\n", { '\t', "\n" });
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_EQ(FieldsOf(result), (Rows { { "1", "a\tb", "c,d" }, { "2", "", "" } }));
}

TEST(CsvReadTest, WhatTheWriterWritesReadsBackTheSame)
{
    // The values make the writer quote in different ways: the comma matters only to the first
    // dialect and the tab only to the second, while quotes and line breaks matter to both. The
    // CRLF inside a field must survive even where records end with LF alone.
    const Rows rows = {
        { "#**#", "ID", "Title" },
        { "1", "He said \"hi\", twice", "line\r\nbreak" },
        { "", "노래", "tab\there" },
    };
    for (const csv::Dialect& dialect : { csv::Dialect {}, csv::Dialect { '\t', "\n" } }) {
        std::string text;
        for (const auto& row : rows)
            csv::AppendRecord(text, row, dialect);
        const csv::ReadResult result = csv::Read(text, dialect);
        ASSERT_TRUE(result.Ok()) << result.error;
        EXPECT_EQ(FieldsOf(result), rows);
    }
}

} // namespace

TEST(PastedTextTest, SplitsIntoLinesOfFields)
{
    struct Case {
        const char* text;
        Rows expected;
    };
    // The stray quote in a"b would make csv::Read refuse the text; here the text is split at tabs
    // and line ends instead, with the quote kept. Line ends at the end of the text add no rows.
    const Case cases[] = {
        { "", {} },
        { "one value", { { "one value" } } },
        { "\"quoted\"\r\n", { { "\"quoted\"" } } },                // one value stays as it is, quotes and all
        { "a\tb\nc\td\n", { { "a", "b" }, { "c", "d" } } },
        { "\"x\ty\"\tz\n", { { "x\ty", "z" } } },                 // quoted as spreadsheets write it
        { "a\"b\tc\r\nd\n\n", { { "a\"b", "c" }, { "d" } } },     // a stray quote: split as it stands
    };
    // Wrapped in a std::string so that a failure prints the text itself with its control
    // characters escaped, not a pointer value.
    for (const Case& c : cases)
        EXPECT_EQ(csv::SplitPastedText(c.text, '\t'), c.expected) << testing::PrintToString(std::string(c.text));
    EXPECT_EQ(csv::SplitPastedText("a,b", ','), (Rows { { "a", "b" } }));
}

// Text without quotes is split without the reader (the fields view the text), and must split as the
// reader reads it: line ends of every kind, blank lines, a separator at a line's end, a byte-order mark.
TEST(PastedTextTest, TextWithoutQuotesSplitsAsTheReaderReadsIt)
{
    // The byte-order mark is a literal of its own because the a after it is a hex digit and would
    // otherwise be taken into the \xBF escape.
    const char* const texts[] = {
        "a\tb\nc\td",
        "a\tb\r\nc\td\r\n\r\n\n",
        "a\rb\tc\r",
        "a\t\n\n\tb\n",
        "\n\na\tb",
        "\xEF\xBB\xBF" "a\tb\n",
        "\t\t\n",
        "노래\t1\n사랑\t2\n",
    };
    for (const char* text : texts) {
        // The reader's own result serves as the expected value, so the two ways of splitting
        // cannot drift apart unnoticed. The LF in the dialect does not limit what is read: some of
        // these texts end their lines with CRLF or CR.
        const csv::ReadResult read = csv::Read(text, csv::Dialect { '\t', "\n" });
        ASSERT_TRUE(read.Ok()) << read.error;
        EXPECT_EQ(csv::SplitPastedText(text, '\t'), FieldsOf(read)) << testing::PrintToString(std::string(text));
    }
}
