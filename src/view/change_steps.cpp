// The steps of the command stack: how the view's changes are noted while a step is open, and how undo
// and redo replay a step. Only the changes are kept: a typed cell costs its two texts and its mark, an
// apply the cells, records and entries it changed, whatever the size of the list.
#include "view/trakdex_view.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

CTrakdexView::StepScope::StepScope(CTrakdexView& view, Kind kind) : m_view(view)
{
    m_view.BeginStep(kind);
}

CTrakdexView::StepScope::~StepScope()
{
    m_view.EndStep();
}

ChangeStep::Shape CTrakdexView::GridShape() const
{
    return { m_grid.GetRows(), m_grid.GetColumns(), m_grid.GetFixedRows(), m_grid.GetFixedColumns() };
}

std::vector<int> CTrakdexView::ColumnWidths() const
{
    std::vector<int> widths(static_cast<std::size_t>(m_grid.GetColumns()));
    for (int c = 0; c < m_grid.GetColumns(); ++c)
        widths[static_cast<std::size_t>(c)] = m_grid.GetColumnPixels(c);
    return widths;
}

void CTrakdexView::BeginStep(StepScope::Kind kind)
{
    if (m_stepDepth++ > 0)
        return;
    m_stepKind = kind;
    m_stepLost = false;
    m_step = ChangeStep {};
    m_step.shapeBefore = m_step.shapeAfter = GridShape();
    if (kind == StepScope::Kind::Step)
        m_step.widthsBefore = ColumnWidths();
    m_catalogue.SetJournal(&m_step.catalogue);
}

void CTrakdexView::EndStep()
{
    if (--m_stepDepth > 0)
        return;
    m_catalogue.SetJournal(nullptr);
    try {
        if (m_stepKind == StepScope::Kind::Join) {
            m_stack.JoinNewest(std::move(m_step.catalogue));
        } else {
            ChangeStep::Shape& before = m_step.shapeBefore;
            ChangeStep::Shape& after = m_step.shapeAfter = GridShape();
            // Rows go only where the step kept them (removed songs); no action removes columns.
            if (after.rows + static_cast<int>(m_step.removedRows.size()) < before.rows ||
                (before.rows > 0 && after.columns != before.columns))
                m_stepLost = true;
            for (int r = before.rows; r < after.rows; ++r)   // rows the step added, whole
                m_step.addedRows.push_back(WholeRow(r, after.columns));
            m_step.widthsAfter = ColumnWidths();
            if (m_step.widthsAfter == m_step.widthsBefore) {
                m_step.widthsBefore.clear();
                m_step.widthsAfter.clear();
            } else {
                m_step.widthsChanged = true;
            }
            if (m_stepLost) {
                // What the step did cannot be put back: nothing before it can be undone either.
                m_stack.Clear();
                m_stack.ForgetSavedPoint();
            } else {
                m_stack.Push(std::move(m_step));
            }
        }
    } catch (...) {
        m_stack.Clear();   // out of memory while noting the step
        m_stack.ForgetSavedPoint();
    }
    m_step = ChangeStep {};
    StateMayHaveChanged();
}

void CTrakdexView::StoreCellText(int row, int column, std::string_view text)
{
    const std::string_view old = m_grid.CellText(row, column);
    if (old == text)
        return;
    if (m_stepDepth > 0 && row < m_step.shapeBefore.rows) {   // rows the step adds are kept whole at its end
        const bool fixed = row < m_grid.GetFixedRows();
        m_step.AddCell(fixed ? 0 : m_grid.GetItemData(row), column, fixed ? row : -1, old, text);
    }
    m_grid.SetCellText(row, column, text);
}

void CTrakdexView::SetMark(std::int64_t item, int column, bool marked)
{
    if (!m_editMarks.SetMark(item, column, marked))
        return;   // it was so already
    if (m_stepDepth > 0)
        m_step.marks.push_back({ item, column, !marked, marked });
    StateMayHaveChanged();
}

std::vector<std::int64_t> CTrakdexView::RowItems() const
{
    std::vector<std::int64_t> items;
    for (int r = m_grid.GetFixedRows(); r < m_grid.GetRows(); ++r)
        items.push_back(m_grid.GetItemData(r));
    return items;
}

bool CTrakdexView::OrderRowsBy(const std::vector<std::int64_t>& items)
{
    std::unordered_map<std::int64_t, int> rowOf;
    for (int r = m_grid.GetFixedRows(); r < m_grid.GetRows(); ++r)
        rowOf.emplace(m_grid.GetItemData(r), r);
    std::vector<int> order;
    order.reserve(items.size());
    for (std::int64_t item : items) {
        const auto found = rowOf.find(item);
        if (found == rowOf.end())
            return false;
        order.push_back(found->second);
    }
    return m_grid.ReorderRows(order);
}

void CTrakdexView::PutRowsInRecordOrder()
{
    const std::vector<std::int64_t> items = RowItems();
    bool inOrder = true;
    for (std::size_t i = 0; i < items.size() && inOrder; ++i)
        inOrder = items[i] == static_cast<std::int64_t>(i);
    if (inOrder)
        return;
    std::vector<std::int64_t> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i] != static_cast<std::int64_t>(i)) {
            m_stepLost = true;   // rows that name no record in order: the fill's new order cannot be undone
            return;
        }
    if (!OrderRowsBy(sorted)) {
        m_stepLost = true;
        return;
    }
    m_step.orderBefore = items;
    m_step.orderAfter = std::move(sorted);
}

int CTrakdexView::RowOfItem(std::int64_t item) const
{
    const int first = m_grid.GetFixedRows(), rows = m_grid.GetRows();
    auto shows = [&](std::int64_t row) { return row >= first && row < rows && m_grid.GetItemData(static_cast<int>(row)) == item; };
    if (item >= 0 && shows(item + first))   // rows in record order
        return static_cast<int>(item + first);
    // After a sort: a table of rows by item, made again when it no longer tells the truth.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (item >= 0 && static_cast<std::size_t>(item) < m_rowOfItem.size() && shows(m_rowOfItem[static_cast<std::size_t>(item)]))
            return m_rowOfItem[static_cast<std::size_t>(item)];
        if (attempt == 1)
            break;
        m_rowOfItem.assign(static_cast<std::size_t>(rows), -1);
        for (int r = first; r < rows; ++r) {
            const std::int64_t at = m_grid.GetItemData(r);
            if (at >= 0 && at < rows && m_rowOfItem[static_cast<std::size_t>(at)] < 0)
                m_rowOfItem[static_cast<std::size_t>(at)] = r;
        }
    }
    for (int r = first; r < rows; ++r)   // an item beyond the table
        if (m_grid.GetItemData(r) == item)
            return r;
    return -1;
}

void CTrakdexView::StartNewStack()
{
    m_stack.Clear();
    m_rowOfItem.clear();
    StateMayHaveChanged();
}

void CTrakdexView::Undo()
{
    Replay(true);
}

void CTrakdexView::Redo()
{
    Replay(false);
}

void CTrakdexView::Replay(bool undo)
{
    if (undo ? !m_stack.CanUndo() : !m_stack.CanRedo())
        return;
    const ChangeStep& step = undo ? m_stack.NextUndo() : m_stack.NextRedo();
    // Titles a step puts back are in the language they were shown in then; the header keeps today's.
    const bool titlesBack = step.shapeBefore != step.shapeAfter ||
                            std::any_of(step.cells.begin(), step.cells.end(), [](const ChangeStep::Cell& cell) { return cell.fixedRow >= 0; });
    bool replayed = false;
    try {
        replayed = ReplayStep(step, undo);
    } catch (...) {
        m_stack.Clear();
        m_stack.ForgetSavedPoint();
        StateMayHaveChanged();
        throw;
    }
    if (undo)
        m_stack.Undone();
    else
        m_stack.Redone();
    if (!replayed) {   // the list is not as the step left it: nothing on the stack can be trusted
        m_stack.Clear();
        m_stack.ForgetSavedPoint();
    }
    if (titlesBack)
        SetTitleLanguage(m_titleLanguage);
    m_grid.Redraw();
    StateMayHaveChanged();
}

bool CTrakdexView::ReplayStep(const ChangeStep& step, bool undo)
{
    bool whole = true;
    int focusRow = -1, focusColumn = -1;
    auto putCell = [&](const ChangeStep::Cell& cell) {
        const int row = cell.fixedRow >= 0 ? cell.fixedRow : RowOfItem(cell.item);
        if (row < 0) {
            whole = false;
            return;
        }
        m_grid.SetCellText(row, cell.column, undo ? step.Before(cell) : step.After(cell));
        if (cell.fixedRow < 0) {
            focusRow = row;
            focusColumn = cell.column;
        }
    };
    auto putMark = [&](const ChangeStep::Mark& mark) { m_editMarks.SetMark(mark.item, mark.column, undo ? mark.before : mark.after); };
    auto setShape = [&](const ChangeStep::Shape& shape) {
        m_grid.SetColumns(shape.columns);
        m_grid.SetFixedRows(std::min(shape.fixedRows, m_grid.GetRows()));
        m_grid.SetFixedColumns(shape.fixedColumns);
    };
    auto setWidths = [&](const std::vector<int>& widths) {   // the widths the user set stay
        if (step.widthsChanged && widths.size() == static_cast<std::size_t>(m_grid.GetColumns()))
            for (std::size_t c = 0; c < widths.size(); ++c)
                if (!m_grid.IsUserColumnWidth(static_cast<int>(c)))
                    m_grid.SetColumnPixels(static_cast<int>(c), widths[c]);
    };

    if (undo) {
        for (auto splice = step.catalogue.rbegin(); splice != step.catalogue.rend(); ++splice)
            whole = m_catalogue.Undo(*splice) && whole;
        if (!step.removedRows.empty()) {
            whole = PutBackRows(step) && whole;
            focusRow = step.removedRows.front().at;
            focusColumn = m_grid.GetFirstDataColumn();
        }
        std::for_each(step.marks.rbegin(), step.marks.rend(), putMark);
        std::for_each(step.cells.rbegin(), step.cells.rend(), putCell);
        if (!step.addedRows.empty()) {
            // The added rows go to the end (a sort may have moved them), then away.
            std::unordered_set<std::int64_t> added;
            for (const ChangeStep::Row& row : step.addedRows)
                added.insert(row.item);
            std::vector<int> order, last;
            for (int r = m_grid.GetFixedRows(); r < m_grid.GetRows(); ++r)
                (added.count(m_grid.GetItemData(r)) ? last : order).push_back(r);
            order.insert(order.end(), last.begin(), last.end());
            if (step.shapeBefore.rows > m_grid.GetFixedRows())
                whole = m_grid.ReorderRows(order) && whole;
            m_grid.SetRows(step.shapeBefore.rows);
        }
        if (!(step.shapeBefore == step.shapeAfter))
            setShape(step.shapeBefore);
        if (!step.orderBefore.empty())
            whole = OrderRowsBy(step.orderBefore) && whole;
        setWidths(step.widthsBefore);
    } else {
        // Rows go before their records do, while the rows shown from the catalogue still show their songs.
        if (!step.removedRows.empty()) {
            whole = TakeOutRowsAgain(step) && whole;
            if (m_grid.GetRows() > m_grid.GetFixedRows()) {
                focusRow = std::min(step.removedRows.front().at, m_grid.GetRows() - 1);
                focusColumn = m_grid.GetFirstDataColumn();
            }
        }
        for (const TableSplice& splice : step.catalogue)
            whole = m_catalogue.Redo(splice) && whole;
        if (!step.orderAfter.empty())
            whole = OrderRowsBy(step.orderAfter) && whole;
        if (!(step.shapeBefore == step.shapeAfter) || !step.addedRows.empty()) {
            m_grid.SetColumns(step.shapeAfter.columns);
            const int first = m_grid.GetRows();
            m_grid.SetRows(first + static_cast<int>(step.addedRows.size()));
            for (std::size_t i = 0; i < step.addedRows.size(); ++i) {
                const ChangeStep::Row& row = step.addedRows[i];
                const int r = first + static_cast<int>(i);
                m_grid.SetItemData(r, row.item);
                m_grid.SetRowPixels(r, row.height);
                for (std::size_t c = 0; c < row.texts.size(); ++c) {
                    m_grid.SetCellState(r, static_cast<int>(c), row.states[c]);
                    m_grid.SetCellTextAndFormat(r, static_cast<int>(c), row.texts[c], row.formats[c]);
                }
            }
            setShape(step.shapeAfter);
        }
        std::for_each(step.cells.begin(), step.cells.end(), putCell);
        std::for_each(step.marks.begin(), step.marks.end(), putMark);
        setWidths(step.widthsAfter);
    }
    if (focusRow >= 0)   // the cell changed last may lie out of sight: it gets the focus and comes into view
        FocusCell(focusRow, focusColumn);
    return whole;
}
