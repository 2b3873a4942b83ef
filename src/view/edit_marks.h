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
    bool IsMarked(std::int64_t item, int column) const;
    // Sets or clears one mark; returns whether that changed anything.
    bool SetMark(std::int64_t item, int column, bool marked);
    void Reserve(std::size_t more) { m_marks.reserve(m_marks.size() + more); }
    void Clear();

    bool Empty() const { return m_marks.empty(); }
    std::size_t Count() const { return m_marks.size(); }
    std::size_t CountInColumn(int column) const;
    // Calls f(item, column) for every mark, in no particular order.
    template <typename F>
    void ForEach(F f) const
    {
        for (const Key& key : m_marks)
            f(key.item, key.column);
    }

private:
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

    std::unordered_set<Key, KeyHash> m_marks;
    std::vector<std::size_t> m_perColumn;   // marks per column, so "any mark in these columns" is cheap
};
