/*
 * Turns the text typed for a column into a test and decides which grid rows pass. RowFilter::Set
 * hands the text to ColumnFilter::Read, which gives back a test or the message to show; a refused
 * text leaves the earlier filter in force. Typed texts and tests are kept in two lists in column
 * order, and a text that restricts nothing has no test. RowFilter::Passes runs the stored tests on
 * a row's cell texts and stops at the first that fails.
 */
#include "view/row_filter.h"

#include "framework/messages.h"
#include "grid/grid_ctrl.h"
#include "view/cell_text.h"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A number as the expression writes it: an optional sign, then what strtod reads, the whole text; finite.
std::optional<double> ReadBound(std::string_view text)
{
    text = celltext::WithoutSpaces(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A second sign is refused here because from_chars takes a minus of its own and would read
    // "--5" as 5.
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, which refuses "12x"; from_chars also accepts "inf" and
    // "nan", which isfinite turns away.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

bool FiltersByValue(const columns::Column& column)
{
    return column.SortsByValue() || column.kind == columns::Kind::RowNumber;
}

std::variant<ColumnFilter, std::string> ColumnFilter::Read(const columns::Column& column, std::string_view utf8)
{
    ColumnFilter filter;
    filter.m_column = &column;
    if (utf8.empty())
        return filter;
    if (!FiltersByValue(column)) {
        filter.m_text.emplace(utf8);
        filter.m_test = filter.m_text->MatchesNothing() ? Test::Everything : Test::Contains;
        return filter;
    }

    const std::string_view text = celltext::WithoutSpaces(utf8);
    if (text.empty())
        return filter;
    // Has to come before the last branch, which would see an equality without a number and refuse
    // it.
    if (text == "=") {
        filter.m_test = Test::Empty;
        return filter;
    }
    // A bound as the cell's value is compared: a decimal column's cells hold 32-bit floats.
    const bool decimal = column.kind == columns::Kind::Decimal;
    // 0.1 as a double differs from 0.1 held as a float, so an unrounded bound would miss the cell.
    // A number too large for a float turns infinite and is refused.
    const auto bound = [decimal](std::string_view written) -> std::optional<double> {
        std::optional<double> value = ReadBound(written);
        if (value && decimal)
            value = static_cast<double>(static_cast<float>(*value));
        if (value && !std::isfinite(*value))
            return std::nullopt;
        return value;
    };
    const std::string forms = msg::Text(msg::Id::FilterForms);

    filter.m_test = Test::Value;
    filter.m_low = -kInfinity;
    filter.m_high = kInfinity;
    std::optional<double> low, high;
    // A range needs both ends: "1.." is refused, "3..3" is accepted. Further down, two-character
    // signs are tried before one-character ones, or "<=5" would be read as "<" followed by "=5".
    if (const std::size_t dots = text.find(".."); dots != std::string_view::npos) {
        low = bound(text.substr(0, dots));
        high = bound(text.substr(dots + 2));
        if (!low || !high)
            return forms;
        if (*low > *high)
            return msg::Text(msg::Id::FilterRangeReversed);
        filter.m_lowIncluded = filter.m_highIncluded = true;
    } else if (text.starts_with("<=") || text.starts_with(">=")) {
        (text[0] == '<' ? high : low) = bound(text.substr(2));
        if (!low && !high)
            return forms;
        filter.m_lowIncluded = filter.m_highIncluded = true;
    } else if (text.starts_with("<") || text.starts_with(">")) {
        (text[0] == '<' ? high : low) = bound(text.substr(1));
        if (!low && !high)
            return forms;
    } else {
        // "5" and "=5" both become the range 5 to 5 with its ends included.
        low = high = bound(text.starts_with("=") ? text.substr(1) : text);
        if (!low)
            return forms;
        filter.m_lowIncluded = filter.m_highIncluded = true;
    }
    // A side that was not written stays infinite, so ">=3" runs from 3 to infinity.
    if (low)
        filter.m_low = *low;
    if (high)
        filter.m_high = *high;
    return filter;
}

// A cell that shows no value fails, however wide the range is.
bool ColumnFilter::PassesValue(std::string_view cellBytes) const
{
    const std::optional<double> value = m_column->ValueShown(cellBytes);
    return value && ValueWithin(*value);
}

namespace {

// The entry of a column in a list of (column, value) pairs kept in column order, or where it would go.
template <typename Entries>
auto EntryOf(Entries& entries, int column)
{
    // The result may be the end or a later column's entry, so callers compare its column before
    // using it.
    return std::lower_bound(entries.begin(), entries.end(), column, [](const auto& e, int c) { return e.first < c; });
}

// No value erases the column's entry. Inserting at the place found keeps the order that the binary
// search needs, with one entry per column.
template <typename Value>
void Put(std::vector<std::pair<int, Value>>& entries, int column, std::optional<Value> value)
{
    auto at = EntryOf(entries, column);
    const bool present = at != entries.end() && at->first == column;
    if (!value) {
        if (present)
            entries.erase(at);
    } else if (present) {
        at->second = std::move(*value);
    } else {
        entries.insert(at, { column, std::move(*value) });
    }
}

} // namespace

std::optional<std::string> RowFilter::Set(int column, std::string_view utf8)
{
    if (column < 0 || column >= layout::kColumnCount)
        return msg::Text(msg::Id::NoSuchColumn);
    std::variant<ColumnFilter, std::string> read = ColumnFilter::Read(columns::kTable[column], utf8);
    if (std::string* why = std::get_if<std::string>(&read))
        return std::move(*why);
    ColumnFilter& filter = std::get<ColumnFilter>(read);
    Put(m_texts, column, utf8.empty() ? std::nullopt : std::optional<std::string>(utf8));
    // Spaces alone in a value column keep their text but get no test, so Text still returns them
    // while Passes skips the column.
    Put(m_tests, column, filter.PassesEverything() ? std::nullopt : std::optional<ColumnFilter>(std::move(filter)));
    return std::nullopt;
}

// The reference points into m_texts, so it holds until the next Set or Clear.
const std::string& RowFilter::Text(int column) const
{
    static const std::string none;
    const auto at = EntryOf(m_texts, column);
    return at != m_texts.end() && at->first == column ? at->second : none;
}

void RowFilter::Clear()
{
    m_texts.clear();
    m_tests.clear();
}

bool RowFilter::Passes(const CGridCtrl& grid, int row) const
{
    for (const auto& [column, filter] : m_tests)
        if (!filter.Passes(grid.CellText(row, column)))
            return false;
    return true;
}
