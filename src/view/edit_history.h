// The undo and redo history of the grid's cell changes. A change is addressed by the row's record (the
// grid row's item value) and the column, never by grid position, so a header sort between a change and
// its undo still finds the right cell. A step is what one user action changed: a typed cell, a whole
// paste, a whole cut.
#pragma once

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

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }

    // Takes the step to undo (or redo) off its list; the caller replays it and hands it back with
    // Undone (or Redone), which puts it on the other list. Recording is off in between.
    Step TakeUndo();
    void Undone(Step step);
    Step TakeRedo();
    void Redone(Step step);

    // A fill rewrites every cell: what came before can no longer be undone.
    void Clear();

private:
    std::vector<Step> m_undo, m_redo;
    Step m_open;
    int m_depth = 0;
    bool m_replaying = false;
};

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
