#include "view/edit_marks.h"

bool CEditMarks::IsMarked(std::int64_t item, int column) const
{
    return !m_marks.empty() && m_marks.count(Key { item, column }) != 0;
}

bool CEditMarks::SetMark(std::int64_t item, int column, bool marked)
{
    if (column < 0)
        return false;
    const Key key { item, column };
    if (marked) {
        if (!m_marks.insert(key).second)
            return false;
        if (m_perColumn.size() <= static_cast<std::size_t>(column))
            m_perColumn.resize(static_cast<std::size_t>(column) + 1, 0);
        ++m_perColumn[static_cast<std::size_t>(column)];
        return true;
    }
    if (m_marks.erase(key) == 0)
        return false;
    --m_perColumn[static_cast<std::size_t>(column)];
    return true;
}

void CEditMarks::Clear()
{
    m_marks.clear();
    m_perColumn.clear();
}

std::size_t CEditMarks::CountInColumn(int column) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= m_perColumn.size())
        return 0;
    return m_perColumn[static_cast<std::size_t>(column)];
}
