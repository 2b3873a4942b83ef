/*
 * Moves whole steps between an undo and a redo list and keeps the saved point in line with both.
 */
#include "view/edit_history.h"

#include <utility>

void CEditHistory::Record(Change change)
{
    if (m_replaying)
        return;
    // Tested before the redo list is emptied: saved at 5 steps and undone to 3, 5 > 3 loses the
    // saved point.
    if (!m_redo.empty() && m_savedAt > static_cast<std::ptrdiff_t>(m_undo.size()))
        m_savedAt = -1;   // the saved point was among the steps that can no longer be redone
    m_redo.clear();
    if (m_depth > 0)
        m_open.push_back(std::move(change));
    else
        m_undo.push_back(Step { std::move(change) });
}

void CEditHistory::BeginStep()
{
    ++m_depth;
}

void CEditHistory::EndStep()
{
    // Nested steps close only with the outermost EndStep; an unmatched one is ignored.
    if (m_depth == 0 || --m_depth > 0)
        return;
    if (!m_open.empty())
        m_undo.push_back(std::move(m_open));
    m_open.clear();
}

CEditHistory::Step CEditHistory::Take(Direction direction)
{
    // The list must not be empty: back() would be undefined.
    std::vector<Step>& steps = From(direction);
    Step step = std::move(steps.back());
    steps.pop_back();
    m_replaying = true;
    return step;
}

void CEditHistory::Replayed(Direction direction, Step step)
{
    m_replaying = false;
    To(direction).push_back(std::move(step));
}

void CEditHistory::Clear()
{
    m_undo.clear();
    m_redo.clear();
    m_open.clear();
    m_savedAt = 0;
}

void CEditHistory::MarkSaved()
{
    m_savedAt = static_cast<std::ptrdiff_t>(m_undo.size());
}
