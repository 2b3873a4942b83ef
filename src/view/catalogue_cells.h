// The grid's cells of the list's songs, made from the records and side tables whenever the grid reads them:
// a list of a million songs is shown without a copy of its 25 million texts. A row shows what the fill
// would write for its song now, in the layout and with the date of the fill that showed the rows.
#pragma once

#include "grid/grid_ctrl.h"
#include "view/columns.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CSongCatalogue;

class CatalogueCells : public CellSource {
public:
    explicit CatalogueCells(const CSongCatalogue& catalogue) : m_catalogue(catalogue) {}

    // The layout and the date of a record without one, as the fill that shows the rows has them.
    void Show(columns::Layout layout, std::string today);

    // Rows name their records by item value; an item that names none shows empty cells.
    std::string_view Text(std::int64_t item, int row, int column, std::string& scratch) const override;
    void Prefetch(std::int64_t item, int column) const override;
    // The text columns shown from a record field: the fields of the records.
    std::optional<Fields> TextFields(int column) const override;
    // Which fields of a line (UTF-8, a field a column) read as the texts the item's cells show in grid row
    // `row`: a bit for each column whose field is the very text of its cell, told from the stored values
    // without making the text where that is cheap (a text field's bytes, the date's, a whole number written
    // in place). A column without its bit may still show its field: the cell's text says. Columns made from
    // others (the row number, the chart file's name) are left to their cells.
    std::bitset<layout::kColumnCount> FieldsShown(std::int64_t item, int row, std::span<const std::string_view> fields) const;
    unsigned State(int column) const override;
    unsigned Format(int column) const override;
    // The widest of a column: every text of a text field; of a number column the texts of its least and
    // greatest values (the longest of the column) and of any that is not a finite number; of a column shown
    // from a small stored number (the genre), the text of each value there is; of the others, every text.
    // The parts search kRowsAPart records each, every column in one pass over them.
    std::vector<WidestSearch> WidestSearches(const std::vector<int>& columns) const override;
    // Small enough that the threads of a fit share the work evenly, large enough that a part costs little.
    static constexpr std::size_t kRowsAPart = 32768;

private:
    // The song's first entry of each side table found by id, as the fill finds it.
    const NewSongEntry* Marks(std::int32_t songId) const;
    const PriceEntry* Prices(std::int32_t songId) const;
    // The index of the side tables as they are now: built again after a change that may move what an id
    // finds; entries appended since are looked up beside it.
    void Refresh() const;
    columns::SongView SongOf(std::size_t record, columns::Home needed) const;

    const CSongCatalogue& m_catalogue;
    columns::Layout m_layout = columns::Layout::Catalogue;
    std::string m_today;

    mutable std::optional<columns::SideIndex> m_index;
    mutable std::uint64_t m_indexedChanges = 0;
    mutable std::size_t m_marksIndexed = 0, m_pricesIndexed = 0;   // entries the index holds
    mutable std::unordered_map<std::int32_t, std::size_t> m_appendedMarks, m_appendedPrices;   // first appended per id
    // The song looked up last: a row's cells are read one after the other.
    struct LastFound {
        bool valid = false;
        std::int32_t songId = 0;
        std::size_t entry = 0;   // SIZE_MAX: none
    };
    mutable LastFound m_lastMarks, m_lastPrices;
};
