/*
 * Keeps the user's changes as steps to undo and redo, and drops steps while their memory exceeds a
 * bound. A step's cells refer to their texts by offset and length in one shared string. Each list
 * of steps has a parallel list of byte costs, which must be pushed and popped with it, and m_bytes
 * is the sum of both cost lists. The saved point is a position counted from the oldest undo step,
 * so moving a step between the lists leaves it valid, while dropping steps may shift or lose it.
 */
#include "view/command_stack.h"

#include <algorithm>
#include <utility>

// With empty texts, a cell going from "12" to "150" makes texts "12150": before at 0, length 2,
// and after at 2, length 3. A next cell going from "7" to "150" appends only "7", at 5, and points
// its after at 2 again.
void ChangeStep::AddCell(std::int64_t item, int column, int fixedRow, std::string_view before, std::string_view after)
{
    const auto beforeAt = static_cast<std::uint32_t>(texts.size());
    texts.append(before);
    // A fill writes one text into many cells: a text the cell before got is kept once.
    std::uint32_t afterAt;
    if (!cells.empty() && After(cells.back()) == after) {
        afterAt = cells.back().after;
    } else {
        afterAt = static_cast<std::uint32_t>(texts.size());
        texts.append(after);
    }
    cells.push_back({ item, column, fixedRow, beforeAt, static_cast<std::uint32_t>(before.size()), afterAt,
                      static_cast<std::uint32_t>(after.size()) });
}

// Needs a cell already in the step, since it takes the new text's place from cells.back().
void ChangeStep::AddCellAfterLast(std::int64_t item, int column, int fixedRow, std::string_view before)
{
    const Cell& last = cells.back();
    // Cells that held one text (a column filled before, or empty) keep it once too.
    std::uint32_t beforeAt = last.before;
    if (Before(last) != before) {
        beforeAt = static_cast<std::uint32_t>(texts.size());
        texts.append(before);
    }
    cells.push_back({ item, column, fixedRow, beforeAt, static_cast<std::uint32_t>(before.size()), last.after, last.afterLength });
}

void ChangeStep::Reserve(std::size_t moreCells, std::size_t moreTextBytes)
{
    cells.reserve(cells.size() + moreCells);
    marks.reserve(marks.size() + moreCells);
    texts.reserve(texts.size() + moreTextBytes);
}

bool ChangeStep::Empty() const
{
    // orderBefore answers for both orders, and texts needs no test because only the adding of a
    // cell fills it.
    return cells.empty() && marks.empty() && catalogue.empty() && orderBefore.empty() && addedRows.empty() &&
           removedRows.empty() && shapeBefore == shapeAfter && !widthsChanged;
}

std::size_t ChangeStep::Bytes() const
{
    // Capacities are counted rather than sizes, since reserved room takes memory too.
    std::size_t bytes = sizeof *this + cells.capacity() * sizeof(Cell) + texts.capacity() + marks.capacity() * sizeof(Mark) +
                        catalogue.capacity() * sizeof(TableSplice) +
                        (orderBefore.capacity() + orderAfter.capacity()) * sizeof(std::int64_t) +
                        (widthsBefore.capacity() + widthsAfter.capacity()) * sizeof(int);
    for (const TableSplice& splice : catalogue)
        bytes += splice.removed.capacity() + splice.inserted.capacity();
    auto rowBytes = [](const Row& row) {
        std::size_t held = sizeof row + (row.states.capacity() + row.formats.capacity()) * sizeof(unsigned);
        for (const std::string& text : row.texts)
            held += sizeof text + text.capacity();
        return held;
    };
    for (const Row& row : addedRows)
        bytes += rowBytes(row);
    for (const RemovedRow& removed : removedRows)
        bytes += rowBytes(removed.row) + removed.marked.capacity() * sizeof(int);
    for (const Row& row : removedRowHeaders)
        bytes += rowBytes(row);
    return bytes + removedRecords.capacity() * sizeof(std::int64_t);
}

void CCommandStack::Push(ChangeStep step)
{
    if (step.Empty())
        return;
    // Tested before the new step is added: with the saved point at 3 and two steps left to undo,
    // the push makes the length 3 and the unsaved state would pass for the saved one.
    if (m_savedAt > static_cast<std::ptrdiff_t>(m_undo.size()))
        m_savedAt = -1;   // the saved point was among the steps that can no longer be redone
    for (std::size_t bytes : m_redoBytes)
        m_bytes -= bytes;
    m_redo.clear();
    m_redoBytes.clear();
    // Measured before the move below empties the step.
    const std::size_t bytes = step.Bytes();
    m_undo.push_back(std::move(step));
    m_undoBytes.push_back(bytes);
    m_bytes += bytes;
    Trim();
}

void CCommandStack::JoinNewest(CatalogueJournal changes)
{
    if (changes.empty())
        return;
    const bool redoChangesCatalogue =
        std::any_of(m_redo.begin(), m_redo.end(), [](const ChangeStep& step) { return !step.catalogue.empty(); });
    if (redoChangesCatalogue) {
        if (m_savedAt > static_cast<std::ptrdiff_t>(m_undo.size()))
            m_savedAt = -1;
        for (std::size_t bytes : m_redoBytes)
            m_bytes -= bytes;
        m_redo.clear();
        m_redoBytes.clear();
    }
    if (m_undo.empty())
        return;   // the changes are part of the state the stack starts from
    ChangeStep& newest = m_undo.back();
    newest.catalogue.insert(newest.catalogue.end(), std::make_move_iterator(changes.begin()),
                            std::make_move_iterator(changes.end()));
    // The step has grown, so its old cost is taken out and the new one recorded; Trim later
    // subtracts exactly the recorded figure.
    m_bytes -= m_undoBytes.back();
    m_undoBytes.back() = newest.Bytes();
    m_bytes += m_undoBytes.back();
    Trim();
}

// Needs a step to undo, as back() on an empty deque is undefined. m_bytes stays the same because
// it covers both lists.
void CCommandStack::Undone()
{
    m_redo.push_back(std::move(m_undo.back()));
    m_redoBytes.push_back(m_undoBytes.back());
    m_undo.pop_back();
    m_undoBytes.pop_back();
}

void CCommandStack::Redone()
{
    m_undo.push_back(std::move(m_redo.back()));
    m_undoBytes.push_back(m_redoBytes.back());
    m_redo.pop_back();
    m_redoBytes.pop_back();
}

void CCommandStack::Clear()
{
    m_undo.clear();
    m_redo.clear();
    m_undoBytes.clear();
    m_redoBytes.clear();
    m_bytes = 0;
    // Position 0 equals the length of the emptied undo list, so AtSavedPoint holds at once.
    m_savedAt = 0;
}

void CCommandStack::SetMemoryBound(std::size_t bytes)
{
    m_bound = bytes;
    Trim();
}

void CCommandStack::Trim()
{
    // The newest step (the last one done) stays; the oldest go first, then the farthest redo steps.
    while (m_bytes > m_bound && m_undo.size() + m_redo.size() > 1) {
        if (m_undo.size() > 1) {
            m_bytes -= m_undoBytes.front();
            m_undo.pop_front();
            m_undoBytes.pop_front();
            // The state before the dropped step can no longer be reached; later states move down one.
            m_savedAt = m_savedAt > 0 ? m_savedAt - 1 : -1;
        } else {
            // With one undo step and two redo steps the positions run from 0 to 3; dropping the
            // farthest redo step puts 3 out of reach, while a saved point at 2 or lower stays
            // valid.
            if (m_savedAt >= static_cast<std::ptrdiff_t>(m_undo.size() + m_redo.size()))
                m_savedAt = -1;
            m_bytes -= m_redoBytes.front();
            m_redo.pop_front();
            m_redoBytes.pop_front();
        }
    }
}
