/*
 * Writes fields, records and whole grids as CSV, and reads CSV text back one record at a time.
 * Both writers put their fields through AppendField, so quoting is decided in one place. Reader
 * keeps its position, line number and error between calls; Next returns false at the end as well
 * as on a failure, so a caller has to look at the error afterwards, as Read does.
 */
#include "view/csv.h"

#include "framework/code_page.h"
#include "grid/grid_ctrl.h"

namespace csv {

// Quotes a field only if it holds a separator, quote or line break, and doubles the quotes inside:
// `a"b` becomes `"a""b"`.
void AppendField(std::string& out, std::string_view field, const Dialect& dialect)
{
    // The closing zero ends the set, because find_first_of takes the array as a C string.
    const char special[] = { dialect.separator, '"', '\r', '\n', '\0' };
    if (field.find_first_of(special) == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void AppendRecord(std::string& out, const std::vector<std::string>& fields, const Dialect& dialect)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += dialect.separator;
        AppendField(out, fields[i], dialect);
    }
    out += dialect.lineEnd;
}

std::string FromGrid(const CGridCtrl& grid, const Dialect& dialect)
{
    std::string out;
    for (int r = 0; r < grid.GetRows(); ++r) {
        for (int c = 0; c < grid.GetColumns(); ++c) {
            if (c)
                out += dialect.separator;
            // Converted before quoting, so the special characters are looked for in the bytes that
            // are written.
            AppendField(out, codepage::ToUtf8(grid.CellText(r, c)), dialect);
        }
        out += dialect.lineEnd;
    }
    return out;
}

Reader::Reader(std::string_view text, const Dialect& dialect) : m_text(text), m_dialect(dialect)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // Left in place, the mark would become part of the first field, and a quote after it would
    // count as one inside an unquoted field.
    if (m_text.substr(0, kBom.size()) == kBom)
        m_at = kBom.size();
}

// Needs `m_at` inside the text. CR LF is one break: the position moves by 2 but the line number by
// 1.
bool Reader::LineBreak()
{
    if (m_text[m_at] == '\r') {
        m_at += m_at + 1 < m_text.size() && m_text[m_at + 1] == '\n' ? 2 : 1;
    } else if (m_text[m_at] == '\n') {
        ++m_at;
    } else {
        return false;
    }
    ++m_line;
    return true;
}

bool Reader::Fail(const char* what, int line)
{
    m_error = what;
    m_errorLine = line;
    // Moving to the end stops further reading, and the false result lets Next return this call
    // directly.
    m_at = m_text.size();
    return false;
}

bool Reader::Next(Record& record)
{
    const std::string_view text = m_text;
    // A reference, so that LineBreak and Fail, which move `m_at`, move `i` too.
    std::size_t& i = m_at;
    const char separator = m_dialect.separator;
    if (i >= text.size() || !m_error.empty())
        return false;
    // Blank lines at the end are no records: spreadsheets and editors leave them.
    if (text.find_first_not_of("\r\n", i) == std::string_view::npos) {
        i = text.size();
        return false;
    }

    // Taken before the fields are read, as breaks inside quotes raise `m_line` within one record.
    record.line = m_line;
    std::size_t count = 0;
    for (;;) {
        // One field, then its separator or the record's end. Fields keep their buffers from record to record.
        if (count == record.fields.size())
            record.fields.emplace_back();
        std::string& field = record.fields[count++];
        field.clear();
        if (i < text.size() && text[i] == '"') {
            // An unclosed quote runs to the end of the text, so the error names the line where it
            // opened.
            const int opened = m_line;
            ++i;
            for (;;) {
                if (i >= text.size())
                    return Fail("a quoted field is not closed", opened);
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                const std::size_t before = i;
                if (LineBreak()) {
                    // The break is kept as written, CR LF included.
                    field.append(text.substr(before, i - before));
                    continue;
                }
                // Copies the run up to the next quote or break at once; `text[i]` is neither here,
                // so the loop moves on.
                const std::size_t plain = text.find_first_of("\"\r\n", i);
                const std::size_t stop = plain == std::string_view::npos ? text.size() : plain;
                field.append(text.substr(i, stop - i));
                i = stop;
            }
            // Only a separator, a break or the end may follow: `"a"b` fails.
            if (i < text.size() && text[i] != separator && text[i] != '\r' && text[i] != '\n')
                return Fail("text follows a closing quote", m_line);
        } else {
            std::size_t stop = i;
            while (stop < text.size() && text[stop] != separator && text[stop] != '\r' && text[stop] != '\n') {
                if (text[stop] == '"')
                    return Fail("a quote inside a field that does not start with one", m_line);
                ++stop;
            }
            field.assign(text.substr(i, stop - i));
            i = stop;
        }
        if (i < text.size() && text[i] == separator) {
            ++i;
            continue;   // a separator at the very end leaves an empty last field, which the loop adds
        }
        if (i < text.size())
            LineBreak();
        break;
    }
    // Drops fields left from a longer record before: after 5 fields, a record of 3 keeps 3.
    record.fields.resize(count);
    return true;
}

ReadResult Read(std::string_view text, const Dialect& dialect)
{
    ReadResult result;
    Reader reader(text, dialect);
    Record record;
    // Each record is copied because Next refills the same one; those read before an error stay in
    // the result.
    while (reader.Next(record))
        result.records.push_back(record);
    result.error = reader.Error();
    result.errorLine = reader.ErrorLine();
    return result;
}

} // namespace csv
