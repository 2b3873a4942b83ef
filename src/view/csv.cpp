#include "view/csv.h"

#include "framework/code_page.h"
#include "grid/grid_ctrl.h"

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

std::string FromGrid(const CGridCtrl& grid, const Dialect& dialect)
{
    std::string out;
    for (int r = 0; r < grid.GetRows(); ++r) {
        for (int c = 0; c < grid.GetColumns(); ++c) {
            if (c)
                out += dialect.separator;
            AppendField(out, codepage::ToUtf8(grid.CellText(r, c)), dialect);
        }
        out += dialect.lineEnd;
    }
    return out;
}

ReadResult Read(std::string_view text, const Dialect& dialect)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.substr(0, kBom.size()) == kBom)
        text.remove_prefix(kBom.size());

    ReadResult result;
    Record record;
    std::string field;
    int line = 1;
    std::size_t i = 0;
    auto fail = [&](const char* what) {
        result.error = what;
        result.errorLine = line;
        return result;
    };
    // Steps over a line break at i (CRLF, LF or CR); false when there is none.
    auto lineBreak = [&] {
        if (text[i] == '\r') {
            i += i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        } else if (text[i] == '\n') {
            ++i;
        } else {
            return false;
        }
        ++line;
        return true;
    };

    record.line = line;
    while (i < text.size()) {
        // One field, then its separator or the record's end.
        if (text[i] == '"') {
            const int opened = line;
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    line = opened;
                    return fail("a quoted field is not closed");
                }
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
                if (lineBreak()) {
                    field.append(text.substr(before, i - before));
                    continue;
                }
                field += text[i++];
            }
            if (i < text.size() && text[i] != dialect.separator && text[i] != '\r' && text[i] != '\n')
                return fail("text follows a closing quote");
        } else {
            while (i < text.size() && text[i] != dialect.separator && text[i] != '\r' && text[i] != '\n') {
                if (text[i] == '"')
                    return fail("a quote inside a field that does not start with one");
                field += text[i++];
            }
        }
        record.fields.push_back(std::move(field));
        field.clear();
        if (i < text.size() && text[i] == dialect.separator) {
            ++i;
            if (i < text.size())
                continue;
            record.fields.emplace_back();   // a separator at the very end leaves an empty last field
        }
        if (i < text.size())
            lineBreak();
        result.records.push_back(std::move(record));
        record = Record {};
        record.line = line;
    }
    // Blank lines at the end are no records: spreadsheets and editors leave them.
    while (!result.records.empty() && result.records.back().fields.size() == 1 && result.records.back().fields[0].empty())
        result.records.pop_back();
    return result;
}

} // namespace csv
