// The filter of the grid's rows: one expression per column, which a row's cell must pass for the row to
// be shown (the columns' expressions combine with and). Read once when an expression changes, then tried
// on every row.
#pragma once

#include "view/columns.h"
#include "view/find_text.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class CGridCtrl;

// One column's expression, read.
class ColumnFilter {
public:
    // Reads an expression as typed (UTF-8). In a number column (those that sort by value, and the row
    // numbers) it is a number N the value the cell shows must equal, a comparison `<N`, `>N`, `<=N`,
    // `>=N`, a range `N..M` (both ends included), or `=` alone, which passes empty cells; spaces around
    // are allowed. In any other column it is text the cell must contain, Latin letters in either case.
    // An empty expression passes every cell. A number column's expression that is none of these gives
    // the reason instead (UTF-8, the Korean of the messages, without the column).
    static std::variant<ColumnFilter, std::string> Read(const columns::Column& column, std::string_view utf8);

    bool PassesEverything() const { return m_test == Test::Everything; }
    // Whether a cell's text (bytes of the code page) passes.
    bool Passes(std::string_view cellBytes) const
    {
        switch (m_test) {
        case Test::Everything: return true;
        case Test::Contains: return m_text->Matches(cellBytes);
        case Test::Empty: return cellBytes.empty();
        case Test::Value: return PassesValue(cellBytes);
        }
        return false;
    }

    // A value passes a number column's expression (what Passes asks of the value a cell shows).
    bool ValueWithin(double value) const
    {
        return (m_low < value || (m_lowIncluded && m_low == value)) && (value < m_high || (m_highIncluded && value == m_high));
    }

private:
    enum class Test { Everything, Contains, Empty, Value };
    ColumnFilter() = default;
    bool PassesValue(std::string_view cellBytes) const;

    Test m_test = Test::Everything;
    const columns::Column* m_column = nullptr;
    std::optional<CellTextMatcher> m_text;
    double m_low = 0, m_high = 0;   // Value: the bounds, each included or not
    bool m_lowIncluded = false, m_highIncluded = false;
};

// Whether a column's filter takes numbers (and comparisons) rather than text.
bool FiltersByValue(const columns::Column& column);

// The expressions of every column of the grid, as typed, and the rows they pass.
class RowFilter {
public:
    // Sets a column's expression (an empty one clears it). A malformed expression gives its reason
    // (ColumnFilter::Read) and leaves the filter as it was.
    std::optional<std::string> Set(int column, std::string_view utf8);
    const std::string& Text(int column) const;   // empty for a column without an expression
    bool IsOn() const { return !m_texts.empty(); }   // some column has an expression
    void Clear();
    // Whether a data row of the grid passes every column's expression.
    bool Passes(const CGridCtrl& grid, int row) const;

private:
    std::vector<std::pair<int, std::string>> m_texts;     // by column, ascending; non-empty texts only
    std::vector<std::pair<int, ColumnFilter>> m_tests;    // those that do not pass everything
};
