// The "edited" marks of the grid's data cells: which cells the user changed since a fill or an apply last
// wrote them. A mark belongs to the row's record (the grid row's item value) and a column, not to a grid
// position, so marks follow their rows through a header sort.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

class CEditMarks {
public:
    bool IsMarked(std::int64_t item, int column) const
    {
        if (column < 0 || m_count == 0)
            return false;
        if (!InBits(item))
            return IsMarkedElsewhere(item, column);
        const auto c = static_cast<std::size_t>(column), word = static_cast<std::size_t>(item) / 64;
        return c < m_bits.size() && word < m_bits[c].size() && (m_bits[c][word] >> (item % 64) & 1) != 0;
    }
    // Sets or clears one mark; returns whether that changed anything.
    bool SetMark(std::int64_t item, int column, bool marked);
    void Clear();

    bool Empty() const { return m_count == 0; }
    std::size_t Count() const { return m_count; }
    std::size_t CountInColumn(int column) const;
    // Calls f(item, column) for every mark, in no particular order.
    template <typename F>
    void ForEach(F f) const
    {
        for (std::size_t column = 0; column < m_bits.size(); ++column)
            for (std::size_t word = 0; word < m_bits[column].size(); ++word)
                for (std::uint64_t bits = m_bits[column][word]; bits != 0; bits &= bits - 1)
                    f(static_cast<std::int64_t>(word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))), static_cast<int>(column));
        for (const Key& key : m_others)
            f(key.item, key.column);
    }

private:
    // The items of a list's rows are its records' places, 0 and up: their marks are bits, a row of bits a
    // column, so that marking every cell of a long column costs a bit each. Other items' marks are keys.
    static constexpr std::int64_t kBitItems = std::int64_t(1) << 26;
    static bool InBits(std::int64_t item) { return item >= 0 && item < kBitItems; }
    bool IsMarkedElsewhere(std::int64_t item, int column) const;

    struct Key {
        std::int64_t item;
        int column;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const
        {
            return std::hash<std::int64_t>()(key.item * 64 + key.column);
        }
    };

    std::vector<std::vector<std::uint64_t>> m_bits;   // by column, then item / 64
    std::unordered_set<Key, KeyHash> m_others;
    std::vector<std::size_t> m_perColumn;   // marks per column, so "any mark in these columns" is cheap
    std::size_t m_count = 0;
};
