// The undo and redo history of the grid's cell changes. A change is addressed by the row's record (the
// grid row's item value) and the column, never by grid position, so a header sort between a change and
// its undo still finds the right cell. A step is what one user action changed: a typed cell, a whole
// paste, a whole cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CEditHistory {
public:
    struct Change {
        std::int64_t item;
        int column;
        std::string before, after;   // the cell's 8-bit text
        bool markedBefore, markedAfter;   // its "edited" mark
    };
    using Step = std::vector<Change>;

    // Notes a change: into the open step, or as a step of its own. A new change drops what could be
    // redone. Nothing is noted while a step is being undone or redone.
    void Record(Change change);

    // Groups every change noted until the matching EndStep into one step (an empty one is dropped).
    void BeginStep();
    void EndStep();

    enum class Direction { Undo, Redo };
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    bool Can(Direction direction) const { return direction == Direction::Undo ? CanUndo() : CanRedo(); }

    // Takes the step to undo (or redo) off its list; the caller replays it and hands it back with
    // Replayed, which puts it on the other list. Recording is off in between.
    Step Take(Direction direction);
    void Replayed(Direction direction, Step step);

    // A fill rewrites every cell: what came before can no longer be undone. The filled cells are the
    // saved point.
    void Clear();

    // Notes the history as it stands as the point where the cells were last saved.
    void MarkSaved();
    // Whether any change between the saved point and now meets the condition (an undo back to the saved
    // point leaves none); always true once the saved point can no longer be reached by undo or redo.
    template <typename Condition>
    bool AnyChangeSinceSaved(Condition condition) const;

private:
    std::vector<Step>& From(Direction direction) { return direction == Direction::Undo ? m_undo : m_redo; }
    std::vector<Step>& To(Direction direction) { return direction == Direction::Undo ? m_redo : m_undo; }
    template <typename Condition>
    static bool AnyChange(const Step* first, const Step* last, Condition condition);

    std::vector<Step> m_undo, m_redo;
    Step m_open;
    int m_depth = 0;
    bool m_replaying = false;
    std::ptrdiff_t m_savedAt = 0;   // the undo list's length at the saved point; -1: out of reach
};

template <typename Condition>
bool CEditHistory::AnyChange(const Step* first, const Step* last, Condition condition)
{
    for (; first != last; ++first)
        for (const Change& change : *first)
            if (condition(change))
                return true;
    return false;
}

template <typename Condition>
bool CEditHistory::AnyChangeSinceSaved(Condition condition) const
{
    if (m_savedAt < 0 || AnyChange(&m_open, &m_open + 1, condition))
        return true;
    const std::ptrdiff_t now = static_cast<std::ptrdiff_t>(m_undo.size());
    if (now >= m_savedAt)   // steps done since the save
        return AnyChange(m_undo.data() + m_savedAt, m_undo.data() + now, condition);
    // Steps undone since the save: the newest ones on the redo list.
    const std::ptrdiff_t undone = m_savedAt - now;
    return AnyChange(m_redo.data() + (static_cast<std::ptrdiff_t>(m_redo.size()) - undone),
                     m_redo.data() + m_redo.size(), condition);
}

// Marks a group of changes as one step for as long as it lives.
class EditStepScope {
public:
    explicit EditStepScope(CEditHistory& history) : m_history(history) { m_history.BeginStep(); }
    ~EditStepScope() { m_history.EndStep(); }
    EditStepScope(const EditStepScope&) = delete;
    EditStepScope& operator=(const EditStepScope&) = delete;

private:
    CEditHistory& m_history;
};
