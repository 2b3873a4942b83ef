// Comma-separated values as spreadsheets write and read them (RFC 4180): a field with a separator, a
// quote or a line break is quoted, a quote inside doubled. The same rules serve tab-separated text (what
// spreadsheets put on the clipboard) with '\t' as the separator.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

struct Dialect {
    char separator = ',';
    std::string_view lineEnd = "\r\n";   // what the writer ends each record with
};

// Appends one field, quoted when it has to be.
void AppendField(std::string& out, std::string_view field, const Dialect& dialect = {});
// Appends one record: the fields, separated, and the line end.
void AppendRecord(std::string& out, const std::vector<std::string>& fields, const Dialect& dialect = {});

struct Record {
    std::vector<std::string> fields;
    int line = 0;   // the line of the text where the record starts, from 1
};

// A record whose fields view the text read, but for a field whose quotes held doubled quotes, which views
// the record's own unquoted copy: valid while the text is and until the next record is read into it.
struct RecordView {
    std::vector<std::string_view> fields;
    int line = 0;
    std::string unquoted;   // the unquoted texts of fields with doubled quotes, one after the other
};

struct ReadResult {
    std::vector<Record> records;
    std::string error;   // empty when the whole text was read
    int errorLine = 0;   // the line the error was found on, from 1
    bool Ok() const { return error.empty(); }
};

// Reads the records of a text one at a time, with the rules of Read below; a record passed to Next again
// keeps its fields' buffers, so a long text is read without an allocation per field.
class Reader {
public:
    explicit Reader(std::string_view text, const Dialect& dialect = {});
    // The next record, or false at the end of the text or at an error.
    bool Next(Record& record);
    bool Next(RecordView& record);
    const std::string& Error() const { return m_error; }   // empty unless the text had an error
    std::size_t Offset() const { return m_at; }             // bytes of the text read so far
    int ErrorLine() const { return m_errorLine; }

private:
    bool LineBreak();   // steps over a line break (CRLF, LF or CR); false when there is none
    bool Fail(const char* what, int line);

    std::string_view m_text;
    Dialect m_dialect;
    // The bytes that end a field not in quotes or make it wrong: the separator, line breaks, the quote.
    std::array<bool, 256> m_stops {};
    std::size_t m_at = 0;
    int m_line = 1;
    std::string m_error;
    int m_errorLine = 0;
    // Where the fields with doubled quotes lie in a record's unquoted text, until its views are made.
    struct UnquotedField {
        std::size_t field, at, size;
    };
    std::vector<UnquotedField> m_unquotedFields;
    RecordView m_view;   // what Next(Record&) reads and copies
};

// Reads the records of a text. Lines may end with CRLF, LF or CR (also inside quoted fields, which keep
// them as they are); a UTF-8 byte-order mark at the start is skipped; blank lines at the end are no
// records. A blank line elsewhere is a record of one empty field. A quote that opens no field or an
// unterminated quoted field stops the reading with an error naming its line.
ReadResult Read(std::string_view text, const Dialect& dialect = {});

// Lines of fields, as pasted text splits into them.
using Lines = std::vector<std::vector<std::string>>;

// Pasted text split into its fields without a string for each: every field views the pasted text, or
// the text of its own that a quoted field needs (kept here). Valid while the pasted text lives.
struct PastedFields {
    PastedFields() = default;
    PastedFields(PastedFields&&) = default;   // a copy would view the other's texts
    PastedFields& operator=(PastedFields&&) = default;

    std::vector<std::string_view> fields;   // line after line
    std::vector<std::size_t> lineStarts;    // where each line's fields begin in `fields`
    Lines owned;                            // the fields read out of quotes, where the views point

    std::size_t LineCount() const { return lineStarts.size(); }
    std::size_t LineSize(std::size_t line) const
    {
        return (line + 1 < lineStarts.size() ? lineStarts[line + 1] : fields.size()) - lineStarts[line];
    }
    std::string_view Field(std::size_t line, std::size_t i) const { return fields[lineStarts[line] + i]; }
};

// Splits pasted text into lines of fields. Text without a separator or a line break (one line break at
// its end aside) is one value as it stands, quotes and all. Otherwise it is read as spreadsheets write
// it; text that is not in that form (a stray quote) is split as it stands.
PastedFields SplitPastedFields(std::string_view text, char separator);
// The same as strings.
Lines SplitPastedText(std::string_view text, char separator);

} // namespace csv
