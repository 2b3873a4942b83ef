// The one command stack of the view: every user action that changes the list is one step on it, holding
// what the action changed (cell texts and their edited marks, records and side-table entries, rows it
// added, the row order and column widths it changed) so that undo puts it back and redo makes it again.
// A step costs what it changed, never the size of the list. Cells and marks are addressed by the row's
// record (its item value), so a header sort between a step and its undo does not matter.
#pragma once

#include "catalogue/song_catalogue.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

struct ChangeStep {
    // A cell whose text changed: a data row by its item value, a fixed row (the titles) by its index.
    struct Cell {
        std::int64_t item;
        int column;
        int fixedRow;   // -1: a data row
        std::uint32_t before, beforeLength, after, afterLength;   // in `texts`
    };
    struct Mark {
        std::int64_t item;
        int column;
        bool before, after;
    };
    // A row the step added at the end of the grid, whole, so that redo can add it again.
    struct Row {
        std::int64_t item;
        int height;
        std::vector<std::string> texts;
        std::vector<unsigned> states, formats;
    };
    // A row the step removed (its song left the list), whole, where it stood, with its marked columns.
    struct RemovedRow {
        int at;
        Row row;
        std::vector<int> marked;
    };
    struct Shape {
        int rows = 0, columns = 0, fixedRows = 0, fixedColumns = 0;
        bool operator==(const Shape&) const = default;
    };

    std::vector<Cell> cells;   // in the order made
    std::string texts;
    std::vector<Mark> marks;   // in the order made
    CatalogueJournal catalogue;
    // The items of the data rows before and after the step put them in another order (empty: it did not).
    std::vector<std::int64_t> orderBefore, orderAfter;
    Shape shapeBefore, shapeAfter;
    std::vector<Row> addedRows;
    // Rows the step removed, by where they stood (ascending), and the cells of the row-number columns of
    // the last rows, which stay where they stand (they number the rows) and went with the grid's end. The
    // rows after a removed record then show records `removedRecords` (ascending) fewer places on.
    std::vector<RemovedRow> removedRows;
    std::vector<Row> removedRowHeaders;
    std::vector<std::int64_t> removedRecords;
    std::vector<int> widthsBefore, widthsAfter;
    bool widthsChanged = false;

    void AddCell(std::int64_t item, int column, int fixedRow, std::string_view before, std::string_view after);
    // The same for a cell that got the text of the cell added last (a fill): the text is kept once, and so
    // is an old text the same as that cell's.
    void AddCellAfterLast(std::int64_t item, int column, int fixedRow, std::string_view before);
    // Room for `moreCells` cells and marks with about `moreTextBytes` of their texts, before an action that
    // changes many cells adds them one by one.
    void Reserve(std::size_t moreCells, std::size_t moreTextBytes);
    std::string_view Before(const Cell& cell) const { return std::string_view(texts).substr(cell.before, cell.beforeLength); }
    std::string_view After(const Cell& cell) const { return std::string_view(texts).substr(cell.after, cell.afterLength); }
    bool Empty() const;
    std::size_t Bytes() const;   // the memory the step holds
};

class CCommandStack {
public:
    static constexpr std::size_t kDefaultMemoryBound = std::size_t(64) << 20;

    // A new step: what could be redone is dropped; an empty step is not kept. Older steps are then
    // dropped while the stack holds more than its bound (the newest is always kept).
    void Push(ChangeStep step);
    // Catalogue changes that belong to the state the stack is at (Save's rebuild of the side tables):
    // they join the newest step, so that undoing it puts them back too. Redo steps that change the
    // catalogue were made on the catalogue before these changes and are dropped.
    void JoinNewest(CatalogueJournal changes);

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // The step that undo (redo) replays next; the caller replays it and then calls Undone (Redone).
    const ChangeStep& NextUndo() const { return m_undo.back(); }
    const ChangeStep& NextRedo() const { return m_redo.back(); }
    void Undone();
    void Redone();

    // A new document (open, scan): nothing to undo, and the stack is at its saved point.
    void Clear();
    // The stack's state is what the files hold now / no state on the stack is (until the next MarkSaved).
    void MarkSaved() { m_savedAt = static_cast<std::ptrdiff_t>(m_undo.size()); }
    void ForgetSavedPoint() { m_savedAt = -1; }
    bool AtSavedPoint() const { return m_savedAt == static_cast<std::ptrdiff_t>(m_undo.size()); }

    void SetMemoryBound(std::size_t bytes);
    std::size_t Bytes() const { return m_bytes; }
    std::size_t StepCount() const { return m_undo.size() + m_redo.size(); }

private:
    void Trim();

    std::deque<ChangeStep> m_undo;   // oldest first
    std::deque<ChangeStep> m_redo;   // the next to redo last
    std::deque<std::size_t> m_undoBytes, m_redoBytes;
    std::size_t m_bytes = 0;
    std::size_t m_bound = kDefaultMemoryBound;
    std::ptrdiff_t m_savedAt = 0;   // the undo list's length at the saved point; -1: out of reach
};
