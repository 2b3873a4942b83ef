#include "framework/csv.h"

#include <algorithm>
#include <utility>

namespace csv {

void AppendField(std::string& out, std::string_view field, const Dialect& dialect)
{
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

Reader::Reader(std::string_view text, const Dialect& dialect) : m_text(text), m_dialect(dialect)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (m_text.substr(0, kBom.size()) == kBom)
        m_at = kBom.size();
    for (const char stop : { dialect.separator, '\r', '\n', '"' })
        m_stops[static_cast<unsigned char>(stop)] = true;
}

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
    m_at = m_text.size();
    return false;
}

bool Reader::Next(RecordView& record)
{
    const std::string_view text = m_text;
    std::size_t& i = m_at;
    const char separator = m_dialect.separator;
    if (i >= text.size() || !m_error.empty())
        return false;
    // Blank lines at the end are no records: spreadsheets and editors leave them.
    if (text.find_first_not_of("\r\n", i) == std::string_view::npos) {
        i = text.size();
        return false;
    }

    record.line = m_line;
    record.fields.clear();
    record.unquoted.clear();
    m_unquotedFields.clear();
    for (;;) {
        // One field, then its separator or the record's end.
        std::string_view field;
        if (i < text.size() && text[i] == '"') {
            const int opened = m_line;
            const std::size_t start = ++i;
            // Doubled quotes are unquoted into the record's own text: from `from` on the field is as it stands.
            std::size_t from = start;
            bool doubled = false;
            const std::size_t unquotedAt = record.unquoted.size();
            for (;;) {
                if (i >= text.size())
                    return Fail("a quoted field is not closed", opened);
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        record.unquoted.append(text.substr(from, i + 1 - from));   // up to and with one quote
                        doubled = true;
                        i += 2;
                        from = i;
                        continue;
                    }
                    break;
                }
                if (LineBreak())
                    continue;   // kept as it stands
                const std::size_t plain = text.find_first_of("\"\r\n", i);
                i = plain == std::string_view::npos ? text.size() : plain;
            }
            if (doubled) {
                record.unquoted.append(text.substr(from, i - from));
                m_unquotedFields.push_back({ record.fields.size(), unquotedAt, record.unquoted.size() - unquotedAt });
            } else {
                field = text.substr(start, i - start);
            }
            ++i;   // the closing quote
            if (i < text.size() && text[i] != separator && text[i] != '\r' && text[i] != '\n')
                return Fail("text follows a closing quote", m_line);
        } else {
            std::size_t stop = i;
            while (stop < text.size() && !m_stops[static_cast<unsigned char>(text[stop])])
                ++stop;
            if (stop < text.size() && text[stop] == '"')
                return Fail("a quote inside a field that does not start with one", m_line);
            field = text.substr(i, stop - i);
            i = stop;
        }
        record.fields.push_back(field);
        if (i < text.size() && text[i] == separator) {
            ++i;
            continue;   // a separator at the very end leaves an empty last field, which the loop adds
        }
        if (i < text.size())
            LineBreak();
        break;
    }
    // The unquoted texts are in place now: their fields view them.
    for (const UnquotedField& unquoted : m_unquotedFields)
        record.fields[unquoted.field] = std::string_view(record.unquoted).substr(unquoted.at, unquoted.size);
    return true;
}

bool Reader::Next(Record& record)
{
    if (!Next(m_view))
        return false;
    // The fields keep their buffers from record to record.
    record.line = m_view.line;
    record.fields.resize(m_view.fields.size());
    for (std::size_t f = 0; f < m_view.fields.size(); ++f)
        record.fields[f].assign(m_view.fields[f]);
    return true;
}

ReadResult Read(std::string_view text, const Dialect& dialect)
{
    ReadResult result;
    Reader reader(text, dialect);
    Record record;
    while (reader.Next(record))
        result.records.push_back(record);
    result.error = reader.Error();
    result.errorLine = reader.ErrorLine();
    return result;
}

namespace {

// The pasted text as Read takes it, or split as it stands where Read cannot take it (a stray quote).
Lines ReadPastedLines(std::string_view text, char separator)
{
    Lines lines;
    ReadResult read = Read(text, Dialect { separator, "\n" });
    if (read.Ok()) {
        lines.reserve(read.records.size());
        for (Record& record : read.records)
            lines.push_back(std::move(record.fields));
        return lines;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::vector<std::string> fields;
        std::size_t from = start;
        for (;;) {
            const std::size_t cut = text.find(separator, from);
            if (cut == std::string_view::npos || cut >= end) {
                fields.emplace_back(text.substr(from, end - from));
                break;
            }
            fields.emplace_back(text.substr(from, cut - from));
            from = cut + 1;
        }
        lines.push_back(std::move(fields));
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    while (!lines.empty() && lines.back().size() == 1 && lines.back()[0].empty())
        lines.pop_back();
    return lines;
}

} // namespace

PastedFields SplitPastedFields(std::string_view text, char separator)
{
    PastedFields pasted;
    std::string_view single = text;
    if (single.ends_with("\r\n"))
        single.remove_suffix(2);
    else if (single.ends_with('\n') || single.ends_with('\r'))
        single.remove_suffix(1);
    // (Each byte against the three at once: find_first_of would call memchr for every byte.)
    const auto ends = [separator](char c) { return c == separator || c == '\r' || c == '\n'; };
    if (std::none_of(single.begin(), single.end(), ends)) {
        if (!text.empty()) {
            pasted.lineStarts.push_back(0);
            pasted.fields.push_back(single);
        }
        return pasted;
    }

    if (text.find('"') != std::string_view::npos) {
        // Quotes: the fields are read out of them into strings of their own.
        pasted.owned = ReadPastedLines(text, separator);
        for (const std::vector<std::string>& line : pasted.owned) {
            pasted.lineStarts.push_back(pasted.fields.size());
            pasted.fields.insert(pasted.fields.end(), line.begin(), line.end());
        }
        return pasted;
    }
    // Without quotes, Read's records are the text's lines cut at each separator: the fields are views of
    // the text. As Read does, a byte-order mark at the start is skipped and blank lines at the end are no
    // lines.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    std::size_t at = text.starts_with(kBom) ? kBom.size() : 0;
    while (text.find_first_not_of("\r\n", at) != std::string_view::npos) {
        pasted.lineStarts.push_back(pasted.fields.size());
        for (;;) {
            std::size_t stop = at;
            while (stop < text.size() && !ends(text[stop]))
                ++stop;
            pasted.fields.push_back(text.substr(at, stop - at));
            at = stop;
            if (at < text.size() && text[at] == separator) {
                ++at;
                continue;   // a separator at the very end leaves an empty last field
            }
            break;
        }
        if (at < text.size())   // a line break: CRLF, LF or CR
            at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    }
    return pasted;
}

Lines SplitPastedText(std::string_view text, char separator)
{
    const PastedFields pasted = SplitPastedFields(text, separator);
    Lines lines(pasted.LineCount());
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = 0; j < pasted.LineSize(i); ++j)
            lines[i].emplace_back(pasted.Field(i, j));
    return lines;
}

} // namespace csv
