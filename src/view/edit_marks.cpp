/*
 * Keeps a mark as a bit or, for items outside the bit range, as a key in a set, and counts marks
 * per column and in total.
 */
#include "view/edit_marks.h"

#include <algorithm>

bool CEditMarks::IsMarkedElsewhere(std::int64_t item, int column) const
{
    return m_others.count(Key { item, column }) != 0;
}

bool CEditMarks::SetMark(std::int64_t item, int column, bool marked)
{
    // Past this test the mark really changes, which the toggle and the counts below rely on.
    if (column < 0 || IsMarked(item, column) == marked)
        return false;
    const auto c = static_cast<std::size_t>(column);
    if (!InBits(item)) {
        if (marked)
            m_others.insert(Key { item, column });
        else
            m_others.erase(Key { item, column });
    } else {
        if (m_bits.size() <= c)
            m_bits.resize(c + 1);
        std::vector<std::uint64_t>& bits = m_bits[c];
        const auto word = static_cast<std::size_t>(item) / 64;
        // At least doubles, so marking rows in order seldom reallocates; new words start unmarked.
        if (bits.size() <= word)
            bits.resize(std::max(word + 1, bits.size() * 2));
        // Item 130 is bit 2 of word 2.
        bits[word] ^= std::uint64_t(1) << (item % 64);
    }
    if (m_perColumn.size() <= c)
        m_perColumn.resize(c + 1, 0);
    if (marked) {
        ++m_perColumn[c];
        ++m_count;
    } else {
        --m_perColumn[c];
        --m_count;
    }
    return true;
}

void CEditMarks::Clear()
{
    m_bits.clear();
    m_others.clear();
    m_perColumn.clear();
    m_count = 0;
}

std::size_t CEditMarks::CountInColumn(int column) const
{
    // A column past the end has had no mark since the last Clear.
    if (column < 0 || static_cast<std::size_t>(column) >= m_perColumn.size())
        return 0;
    return m_perColumn[static_cast<std::size_t>(column)];
}
