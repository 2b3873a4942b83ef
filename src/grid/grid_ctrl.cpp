/*
 * Keeps the grid's model in step with its callers: shape, texts and looks of cells, item values,
 * widths, settings and the window, if there is one. A read goes to the row's own cell or, where
 * none was written, to the cell source; a write passes through WritableCell, which first makes the
 * source's cell the row's own. Column fits may be waiting, so calls that replace texts, source or
 * metrics run FitWaitingColumns first. Changed raises the revision and redraws, while setters such
 * as SetCellText raise the revision only. Cell pointers hold until the shape changes.
 */
#include "grid/grid_ctrl.h"

#include "grid/grid_impl.h"

#include "framework/field_text.h"
#include "framework/shell.h"

#include <algorithm>
#include <string_view>
#include <utility>

using cellstore::Cell;

// Counts bytes, not characters, and adds one pixel a byte for semibold: 5 bytes at a width of 7
// measure 35, or 40 in semibold.
int FixedTextMetrics::TextWidth(const std::string& bytes, bool semibold)
{
    const int n = static_cast<int>(bytes.size());
    return n * m_charWidth + (semibold ? n : 0);
}

namespace {

// New columns start this many space widths wide, until the caller sizes or fits them.
constexpr int kDefaultColumnSpaces = 10;

// One factory serves all grids. As a local static it is built on first use, so it can be set
// before other statics are ready; until then it is empty and CreateGridWindow returns false.
GridWindowFactory& WindowFactory()
{
    static GridWindowFactory factory;
    return factory;
}

}   // namespace

CGridCtrl::CGridCtrl() : d(std::make_unique<Impl>())
{
    // The model asks for metrics through the grid at the time it needs them, so it gets the
    // window's once there is one. The callback holds `this`, which ties the model to this grid
    // object.
    d->fitMetrics = [this]() -> TextMetrics& { return Metrics(); };
}

// The window goes first (declared last), while the model it shows still exists.
CGridCtrl::~CGridCtrl() = default;

// ---- Window

void CGridCtrl::SetWindowFactory(GridWindowFactory factory)
{
    WindowFactory() = std::move(factory);
}

bool CGridCtrl::CreateGridWindow(const GridRect& rect, void* parent, int id, std::uint32_t style)
{
    // One grid, one window: a second creation fails and keeps the window there is.
    if (m_window || !WindowFactory())
        return false;
    d->FitWaitingColumns();   // with the metrics it was asked with
    // As soon as m_window is set, Metrics() asks the window first, so a waiting fit has to be done
    // before this line. A factory that returns null leaves the grid without a window, and creation
    // can be tried again.
    m_window = WindowFactory()(*this, parent, rect, id, style);
    if (!m_window)
        return false;
    Redraw();
    return true;
}

void CGridCtrl::MoveWindow(int x, int y, int width, int height)
{
    if (m_window)
        m_window->MoveWindow(x, y, width, height);
}

void CGridCtrl::PrintGrid()
{
    if (m_window)
        m_window->Print();
}

void CGridCtrl::Redraw()
{
    if (m_window)
        m_window->Invalidate();
}

void CGridCtrl::EnsureVisible(int row, int column)
{
    if (m_window)
        m_window->EnsureVisible(row, column);
}

// For changes that should show at once. Setters that callers run over many cells raise the
// revision themselves and leave the redraw to a later call, so a fill does not invalidate the
// window for each cell.
void CGridCtrl::Changed()
{
    ++d->revision;
    Redraw();
}

// ---- Metrics

void CGridCtrl::SetTextMetrics(TextMetrics* metrics)
{
    // Measured before the pointer changes, so that a fit asked for under the old metrics does not
    // use the new ones.
    d->FitWaitingColumns();
    d->metrics = metrics;
}

// The window's metrics win over those set by the caller, and the fallback answers when neither is
// there, so callers get a usable reference with or without a window.
TextMetrics& CGridCtrl::Metrics()
{
    if (m_window) {
        if (TextMetrics* m = m_window->Metrics())
            return *m;
    }
    if (d->metrics)
        return *d->metrics;
    return d->fallbackMetrics;
}

// ---- Shape

bool CGridCtrl::SetRows(int count)
{
    if (count < 0)
        return false;
    // A fit still waiting has to see the rows that were there when it was asked for, so it runs
    // before any are added or removed.
    d->FitWaitingColumns();
    const auto oldCount = static_cast<int>(d->store.rows.size());
    if (count > oldCount)
        d->store.AddRows(static_cast<std::size_t>(count - oldCount), GetDefaultRowHeight());
    else if (count < oldCount)
        d->store.RemoveRows(static_cast<std::size_t>(count));
    // This may lay out all cells and texts again, so no Cell pointer or text view taken before it
    // may be used after it.
    d->store.CompactTextsIfWorthIt();
    d->fixedRows = std::min(d->fixedRows, count);
    d->RecountHiddenRows();
    if (d->focusRow >= count)
        d->focusRow = d->focusColumn = -1;
    // The selection holds row ranges in rising order, both ends included, so only its tail can lie
    // past the end. With 2-4 and 8-12 selected, a count of 10 leaves 2-4 and 8-9; a count of 5
    // drops the second range whole.
    while (!d->selection.empty() && d->selection.back().first >= count)
        d->selection.pop_back();
    if (!d->selection.empty())
        d->selection.back().second = std::min(d->selection.back().second, count - 1);
    d->ClipBlock();
    Changed();
    return true;
}

bool CGridCtrl::SetColumns(int count)
{
    if (count < 0)
        return false;
    d->FitWaitingColumns();
    // Columns that stay keep their widths. Only added ones take the default: with a space 4 pixels
    // wide, 10 * 4 = 40 pixels.
    if (count > d->store.columns) {
        const int width = kDefaultColumnSpaces * Metrics().SpaceWidth();
        d->columnWidths.resize(count, width);
    } else {
        d->columnWidths.resize(count);
    }
    d->userWidths.resize(count, false);
    // A row's cells lie side by side, exactly as many as there are columns, so another count means
    // new cells for each row that has its own. The same count skips that copy.
    if (count != d->store.columns)
        d->store.Relayout(count, false);
    d->store.CompactTextsIfWorthIt();

    d->fixedColumns = std::min(d->fixedColumns, count);
    if (d->focusColumn >= count)
        d->focusRow = d->focusColumn = -1;
    d->ClipBlock();
    Changed();
    return true;
}

bool CGridCtrl::SetFixedRows(int count)
{
    if (count < 0 || count > GetRows())
        return false;
    d->FitWaitingColumns();
    d->fixedRows = count;
    // A hidden flag has no effect on a fixed row, so moving the border between fixed and other
    // rows can change how many rows count as hidden.
    d->RecountHiddenRows();
    d->ClipBlock();
    Changed();
    return true;
}

bool CGridCtrl::SetFixedColumns(int count)
{
    if (count < 0 || count > d->store.columns)
        return false;
    d->FitWaitingColumns();
    d->fixedColumns = count;
    d->ClipBlock();
    Changed();
    return true;
}

int CGridCtrl::GetRows() const { return static_cast<int>(d->store.rows.size()); }
int CGridCtrl::GetColumns() const { return d->store.columns; }
int CGridCtrl::GetFixedRows() const { return d->fixedRows; }
int CGridCtrl::GetFixedColumns() const { return d->fixedColumns; }

// Empties the model but leaves the source, the metrics, the window and settings such as editing as
// they are. A waiting fit is dropped, not run: there are no columns left to take its widths.
void CGridCtrl::ClearGrid()
{
    d->store.Clear();
    d->fitAsked = false;
    d->columnWidths.clear();
    d->columnWidths.shrink_to_fit();
    d->userWidths.clear();
    d->fixedRows = 0;
    d->fixedColumns = 0;
    d->hiddenRows = 0;
    ++d->shownRowsRevision;
    d->groups.clear();
    d->ClearFocusAndSelection();
    d->sortColumn = -1;
    d->sortAscending = true;
    Changed();
}

// ---- Cells

cellstore::Cell* CGridCtrl::Impl::OwnCells(int row)
{
    // The row must be in range; WritableCell checks that for its callers.
    cellstore::Row& at = store.rows[static_cast<std::size_t>(row)];
    if (at.cells)
        return at.cells;
    Cell* cells = store.GiveCells(at);
    if (at.fromSource) {
        // Fresh cells are zeroed and would read as empty, so those of a source row are marked to
        // go on following it. In a row of 5 columns with 1 fixed, a write to column 3 copies
        // column 0 here and column 3 in WritableCell, while 1, 2 and 4 still show the source. The
        // flag tells KeepWrittenRows that such rows exist.
        partlyWritten = true;
        for (int c = 0; c < store.columns; ++c)
            cells[c].look = cellstore::kLookFromSource;
        for (int c = 0; c < std::min(fixedColumns, store.columns); ++c)
            KeepSourceText(cells[c], row, c);   // the row-header cells stay in place when rows move
    }
    return cells;
}

void CGridCtrl::Impl::KeepSourceText(Cell& cell, int row, int column)
{
    if (!cellstore::FollowsSource(cell))
        return;
    std::string scratch;
    const std::string_view text = source->Text(store.rows[static_cast<std::size_t>(row)].itemData, row, column, scratch);
    // A cell that follows the source has no text in the arena, so StoreText is called directly and
    // only liveBytes grows: there are no old bytes to count as dead. The mark goes before SetLook
    // puts the source's state and format in its place.
    cell.look = 0;
    cellstore::CellStore::StoreText(cell, text, store.arena);
    store.liveBytes += cellstore::CellStore::Footprint(cell, text);
    store.SetLook(cell, { source->State(column), source->Format(column) });
}

// Null only when out of range. One call gives the whole row cells of its own, which is why setters
// first compare with what is shown and come here only for a real change.
cellstore::Cell* CGridCtrl::Impl::WritableCell(int row, int column)
{
    if (!store.InRange(row, column))
        return nullptr;
    Cell& cell = OwnCells(row)[column];
    KeepSourceText(cell, row, column);
    return &cell;
}

// Copies whatever the row still takes from the source and then cuts it loose. fromSource is
// cleared last, since OwnCells needs it to mark the new cells and KeepSourceText copies marked
// cells only.
void CGridCtrl::Impl::KeepSourceCells(int row)
{
    cellstore::Row& at = store.rows[static_cast<std::size_t>(row)];
    if (!at.fromSource)
        return;
    Cell* cells = OwnCells(row);
    for (int c = 0; c < store.columns; ++c)
        KeepSourceText(cells[c], row, c);
    at.fromSource = false;
}

void CGridCtrl::SetCellSource(const CellSource* source)
{
    // Rows shown from the source there was keep what it showed.
    d->FitWaitingColumns();
    // The old source must still be readable here, as each row that follows it is copied in full.
    // Setting the same source again copies nothing. Afterwards no row follows the new source until
    // ShowRowsFromSource is called.
    if (source != d->source)
        for (int r = 0; r < GetRows(); ++r)
            KeepRowCells(r);
    d->source = source;
}

// Takes the rows from firstRow up to but not including endRow; an empty range succeeds. Own texts,
// states and formats of these rows are given up, while their item values, heights and hidden flags
// stay.
bool CGridCtrl::ShowRowsFromSource(int firstRow, int endRow)
{
    if (!d->source || firstRow < 0 || endRow > GetRows() || firstRow > endRow)
        return false;
    d->FitWaitingColumns();
    bool hadCells = false;
    for (int r = firstRow; r < endRow; ++r) {
        cellstore::Row& row = d->store.rows[static_cast<std::size_t>(r)];
        hadCells = hadCells || row.cells;
        row.cells = nullptr;
        row.fromSource = true;
    }
    // Relayout also counts liveBytes afresh and drops the overflow looks of the cells left behind,
    // whose addresses would otherwise stay in the map. Rows that had no cells, as in a first fill,
    // skip all of this.
    if (hadCells)   // their cells are left behind: lay out the others again
        d->store.Relayout(d->store.columns, d->store.deadBytes > 64 * 1024);
    Changed();
    return true;
}

// True only while nothing in the row was written. A partly written row answers false, though some
// of its cells may still follow the source.
bool CGridCtrl::IsRowFromSource(int row) const
{
    if (row < 0 || row >= GetRows())
        return false;
    const cellstore::Row& at = d->store.rows[static_cast<std::size_t>(row)];
    return at.fromSource && !at.cells;
}

void CGridCtrl::KeepRowCells(int row)
{
    if (row >= 0 && row < GetRows())   // rows that do not follow the source show nothing they could lose
        d->KeepSourceCells(row);
}

void CGridCtrl::KeepWrittenRows()
{
    d->FitWaitingColumns();   // the source is about to change
    // Rows without cells are meant to show the source's new content, but a partly written row
    // would mix old cells with new ones, so it keeps all it shows now. The flag saves the walk
    // over the rows when there is no such row.
    if (!d->partlyWritten)
        return;
    for (int r = 0; r < GetRows(); ++r)
        if (d->store.rows[static_cast<std::size_t>(r)].cells)
            d->KeepSourceCells(r);
    d->partlyWritten = false;
}

bool CGridCtrl::SetCellText(int row, int column, std::string_view text)
{
    if (!d->store.InRange(row, column))
        return false;
    d->FitWaitingColumns();
    const cellstore::Row& at = d->store.rows[static_cast<std::size_t>(row)];
    // Giving a row cells costs memory for all its columns, so a text equal to the one shown writes
    // nothing and does not raise the revision. A cell already the row's own skips this test and
    // goes to SetText.
    if (!at.cells || cellstore::FollowsSource(at.cells[column])) {
        std::string scratch;
        if (d->TextAt(row, column, scratch) == text)
            return true;   // a cell that follows the source, or is empty, keeps doing so for a text it shows
    }
    d->store.SetText(*d->WritableCell(row, column), text);
    ++d->revision;
    return true;
}

// Unlike SetCellText, this makes the cell the row's own even when text and format are those
// already shown. The state is kept, and the pair is looked up again only for another format.
bool CGridCtrl::SetCellTextAndFormat(int row, int column, std::string_view text, unsigned format)
{
    d->FitWaitingColumns();
    Cell* cell = d->WritableCell(row, column);
    if (!cell)
        return false;
    if (d->store.LookOf(*cell).format != format)
        d->store.SetLook(*cell, { d->store.LookOf(*cell).state, format });
    d->store.SetText(*cell, text);
    ++d->revision;
    return true;
}

std::string CGridCtrl::GetCellText(int row, int column) const
{
    if (!d->store.InRange(row, column))
        return {};
    std::string scratch;
    const std::string_view text = d->TextAt(row, column, scratch);
    // When the text was built in scratch, the string itself is moved out instead of copied. That
    // returns the whole of scratch, so whoever fills it must leave exactly the text in it.
    return text.data() == scratch.data() ? std::move(scratch) : std::string(text);
}

std::string_view CGridCtrl::CellText(int row, int column) const
{
    if (!d->store.InRange(row, column))
        return {};
    // Only a source cell's text takes one of the places it stays in.
    std::string none;
    // The view outlives this call, so it may not point into `none`, a local. Rows not shown from
    // the source never need it: their text lies in the arena or is empty. A source cell's view
    // lasts until its place is used again.
    return d->TextAt(row, column, d->store.rows[static_cast<std::size_t>(row)].fromSource ? d->NextSourceText() : none);
}

// Calls visit for the shown cells of the block whose text contains `held`, row by row; an empty
// `held` lets all through. Returns false when progress or visit stops the walk, and true when it
// reaches the end, also for a block wholly outside the grid. The view given to visit may lie in
// scratch, which the next cell reuses, so it is good for that call only.
bool CGridCtrl::VisitCellTexts(const CellBlock& block, std::string_view held, WorkProgress* progress,
                               const std::function<bool(int, int, std::string_view)>& visit) const
{
    // Texts are asked for fewer rows ahead than cells: a row's own cell must be there to find its text. Further
    // ahead than kPrefetchTextsAhead: a row the walk passes takes nanoseconds, not the tens a change takes.
    constexpr int kCellsAhead = 48, kTextsAhead = 32;
    // A block may stick out of the grid: 5 rows from row -2 become rows 0 to 2. Progress still
    // counts from the block's own first row, so it starts at 2 there.
    const int firstRow = std::max(block.row, 0), endRow = std::min(block.row + block.rows, GetRows());
    const int firstColumn = std::max(block.column, 0), endColumn = std::min(block.column + block.columns, GetColumns());
    if (firstRow >= endRow || firstColumn >= endColumn)
        return true;
    // The columns whose texts the source keeps in fields are read there, without a call for each cell;
    // the others hold no items.
    std::vector<CellSource::Fields> fields(static_cast<std::size_t>(endColumn - firstColumn));
    if (d->source)
        for (int c = firstColumn; c < endColumn; ++c)
            if (std::optional<CellSource::Fields> in = d->source->TextFields(c))
                fields[static_cast<std::size_t>(c - firstColumn)] = *in;
    const auto& rows = d->store.rows;
    const bool anyHidden = d->hiddenRows > 0;
    // The field a cell shows (of a row shown from the source, not written, of an item the fields hold), or null.
    const auto fieldOf = [](const cellstore::Row& at, int c, const CellSource::Fields& in) -> const char* {
        // The item value is the index into the fields, so one that is negative or past their end
        // has no field. Null sends the walk to TextAt, which also serves cells written by the
        // grid.
        if (!at.fromSource || at.itemData < 0 || at.itemData >= in.items || (at.cells && !cellstore::FollowsSource(at.cells[c])))
            return nullptr;
        return in.Of(at.itemData);
    };

    std::string scratch;
    for (int r = firstRow; r < endRow; ++r) {
        if (progress && !progress->Done(static_cast<std::uint64_t>(r - block.row)))
            return false;
        if (r + kTextsAhead < endRow) {
            const cellstore::Row& ahead = rows[static_cast<std::size_t>(r + kTextsAhead)];
            for (int c = firstColumn; c < endColumn; ++c) {
                const CellSource::Fields& in = fields[static_cast<std::size_t>(c - firstColumn)];
                if (const char* field = fieldOf(ahead, c, in)) {
                    __builtin_prefetch(field);   // and its last byte, which may be in the next cache line
                    __builtin_prefetch(field + in.width - 1);
                } else {
                    PrefetchCellOf(d->store, d->source, r + kTextsAhead, c, true);
                }
            }
        }
        // Row r + 32 had its cells asked for 16 rows ago, at r - 16, so they are likely in the
        // cache when its texts are looked up above. A row without cells has nothing to fetch here.
        if (r + kCellsAhead < endRow && rows[static_cast<std::size_t>(r + kCellsAhead)].cells)
            for (int c = firstColumn; c < endColumn; ++c)
                PrefetchCellOf(d->store, d->source, r + kCellsAhead, c, false);
        const cellstore::Row& at = rows[static_cast<std::size_t>(r)];
        // Fixed rows are visited whatever their hidden flag says.
        if (anyHidden && at.hidden && r >= d->fixedRows)
            continue;
        for (int c = firstColumn; c < endColumn; ++c) {
            const CellSource::Fields& in = fields[static_cast<std::size_t>(c - firstColumn)];
            std::string_view text;
            if (const char* field = fieldOf(at, c, in)) {
                // The bytes' first place in the whole field: the text holds them when they end within it.
                std::size_t heldAt = 0;
                // The whole field is searched before the end of its text is known, which spares
                // that work for fields without a match. In a field of 8 bytes whose text is 3
                // long, a 2-byte match at 1 ends at 3 and counts; one at 5 ends at 7 and does not.
                // The first match is enough: if it ends past the text, later ones do too.
                if (!held.empty() && (heldAt = std::string_view(field, in.width).find(held)) == std::string_view::npos)
                    continue;
                text = FieldText(field, in.width);
                if (heldAt + held.size() > text.size())
                    continue;
            } else {
                text = d->TextAt(r, c, scratch);
                if (!held.empty() && text.find(held) == std::string_view::npos)
                    continue;
            }
            if (!visit(r, c, text))
                return false;
        }
    }
    return true;
}

// Looks a cell up once so that the caller can read and write it without another search. Out of
// range, hidden or not editable, it returns before row and column are set, and TextOf then gives
// an empty text.
CGridCtrl::FoundCell CGridCtrl::FindCell(int row, int column)
{
    FoundCell found;
    if (!d->store.InRange(row, column))
        return found;
    cellstore::Row& at = d->store.rows[static_cast<std::size_t>(row)];
    found.item = at.itemData;
    found.hidden = d->hiddenRows > 0 && row >= d->fixedRows && at.hidden;
    found.editable = d->Editable(row, column, d->LookAt(row, column).state);
    if (!found.editable || found.hidden)
        return found;
    found.row = row;
    found.column = column;
    // A cell of the row's own is pointed to at once, and an empty row gets its cells now. A cell
    // that follows the source is left null, so that merely finding it copies nothing;
    // KeepFoundCell does that when a write is near.
    if (at.cells && !cellstore::FollowsSource(at.cells[column]))
        found.cell = &at.cells[column];
    else if (!at.fromSource)
        found.cell = d->WritableCell(row, column);   // an empty cell, empty of its own
    return found;
}

void CGridCtrl::PrefetchCell(int row, int column, bool text) const
{
    PrefetchCellOf(d->store, d->source, row, column, text);
}

// The view may point into scratch, which must live and stay unchanged as long as the view is used.
std::string_view CGridCtrl::TextOf(const FoundCell& found, std::string& scratch) const
{
    if (found.cell)
        return d->store.Text(*found.cell);
    return found.row >= 0 ? d->TextAt(found.row, found.column, scratch) : std::string_view();
}

// Needs a cell that FindCell accepted, as the pointer is used without a test. Once it is set,
// StoreText and StoreTextOf can write through it.
std::string_view CGridCtrl::KeepFoundCell(FoundCell& found)
{
    if (!found.cell)
        found.cell = d->WritableCell(found.row, found.column);
    return d->store.Text(*found.cell);
}

// found.cell must be set already, by FindCell or KeepFoundCell. The window is not redrawn here.
void CGridCtrl::StoreText(const FoundCell& found, std::string_view text)
{
    d->FitWaitingColumns();
    d->store.SetText(*found.cell, text);
    ++d->revision;
}

void CGridCtrl::StoreTextOf(const FoundCell& found, const FoundCell& same)
{
    d->FitWaitingColumns();
    // Both cells are marked as sharing, so a later text for either goes to a new place and cannot
    // change the other. A text of 3 bytes shared by 1,000 cells fills 3 bytes of the arena but
    // counts as 3,000 live ones.
    d->store.ShareText(*found.cell, *same.cell);
    ++d->revision;
}

bool CGridCtrl::SetCellState(int row, int column, unsigned state)
{
    if (!d->store.InRange(row, column))
        return false;
    const cellstore::Look look = d->LookAt(row, column);
    // The look was copied before WritableCell runs, so the format shown until now is kept. The
    // revision rises even when the state was the same.
    if (look.state != state)   // a row without cells of its own keeps none for the state it shows
        d->store.SetLook(*d->WritableCell(row, column), { state, look.format });
    ++d->revision;
    return true;
}

// Out of range gives 0, which a cell can also have as its state.
unsigned CGridCtrl::GetCellState(int row, int column) const
{
    return d->store.InRange(row, column) ? d->LookAt(row, column).state : 0;
}

bool CGridCtrl::SetCellFormat(int row, int column, unsigned format)
{
    if (!d->store.InRange(row, column))
        return false;
    const cellstore::Look look = d->LookAt(row, column);
    // As with states, an equal format leaves a source row without cells of its own.
    if (look.format != format)
        d->store.SetLook(*d->WritableCell(row, column), { look.state, format });
    ++d->revision;
    return true;
}

unsigned CGridCtrl::GetCellFormat(int row, int column) const
{
    return d->store.InRange(row, column) ? d->LookAt(row, column).format : 0;
}

bool CGridCtrl::SetItemData(int row, std::int64_t value)
{
    if (row < 0 || row >= GetRows())
        return false;
    d->FitWaitingColumns();
    cellstore::Row& at = d->store.rows[static_cast<std::size_t>(row)];
    // Say a partly written row shows item 5 and is given item 9: its unwritten cells would switch
    // to 9 beside cells written for 5. They are copied while itemData still names 5.
    if (at.cells && at.fromSource && at.itemData != value)
        d->KeepSourceCells(row);   // a written row keeps what it shows; a row without cells shows the new item
    at.itemData = value;
    ++d->revision;
    return true;
}

std::int64_t CGridCtrl::GetItemData(int row) const
{
    if (row < 0 || row >= GetRows())
        return 0;
    return d->store.rows[row].itemData;
}

// ---- Sizes

int CGridCtrl::GetDefaultRowHeight()
{
    // One space width above the line and one below: a line of 16 with a space of 4 gives 24.
    // SetRows uses it for added rows only, so rows already there keep their height when the
    // metrics change.
    TextMetrics& m = Metrics();
    return m.LineHeight() + 2 * m.SpaceWidth();
}

bool CGridCtrl::SetRowPixels(int row, int pixels)
{
    if (row < 0 || row >= GetRows() || pixels < 0)
        return false;
    d->store.rows[row].height = pixels;
    ++d->revision;
    return true;
}

int CGridCtrl::GetRowPixels(int row) const
{
    if (row < 0 || row >= GetRows())
        return -1;
    // A height of 0 is allowed, so a row out of range is told apart by -1.
    return d->store.rows[row].height;
}

bool CGridCtrl::SetColumnPixels(int column, int pixels)
{
    if (column < 0 || column >= d->store.columns || pixels < 0)
        return false;
    // A fit run later could write over the width set here, so it has to be done first.
    d->FitWaitingColumns();
    d->columnWidths[column] = pixels;
    ++d->revision;
    return true;
}

int CGridCtrl::GetColumnPixels(int column) const
{
    if (column < 0 || column >= d->store.columns)
        return -1;
    // Reading a width is what may finally run a waiting fit, so this const call can do real
    // measuring work.
    d->FitWaitingColumns();
    return d->columnWidths[column];
}

bool CGridCtrl::SetUserColumnPixels(int column, int pixels)
{
    if (column < 0 || column >= d->store.columns)
        return false;
    d->FitWaitingColumns();
    // A width that is too small, even a negative one, is raised to the minimum and not refused as
    // in SetColumnPixels. The mark set next records that the user chose this width.
    d->columnWidths[column] = std::max(pixels, kMinColumnPixels);
    d->userWidths[column] = true;
    Changed();
    return true;
}

bool CGridCtrl::IsUserColumnWidth(int column) const
{
    return column >= 0 && column < d->store.columns && d->userWidths[column];
}

void CGridCtrl::ForgetUserColumnWidths()
{
    // Only the marks go; the widths stay as they are until something sets or fits them.
    std::fill(d->userWidths.begin(), d->userWidths.end(), false);
}

// ---- Settings

void CGridCtrl::AllowEditing(bool on) { d->editing = on; ++d->revision; }
bool CGridCtrl::IsEditingAllowed() const { return d->editing; }
void CGridCtrl::AllowDragDrop(bool on) { d->dragDrop = on; ++d->revision; }
bool CGridCtrl::IsDragDropAllowed() const { return d->dragDrop; }
void CGridCtrl::SetRowSelectMode(bool on)
{
    d->rowSelectMode = on;
    d->ClipBlock();   // the first data column may move
    ++d->revision;
}
bool CGridCtrl::IsRowSelectMode() const { return d->rowSelectMode; }
void CGridCtrl::SelectSingleRow(bool on) { d->singleRowSelect = on; ++d->revision; }
bool CGridCtrl::IsSingleRowSelect() const { return d->singleRowSelect; }
void CGridCtrl::AllowHeaderSort(bool on) { d->headerSort = on; ++d->revision; }
bool CGridCtrl::IsHeaderSortAllowed() const { return d->headerSort; }
void CGridCtrl::AllowColumnSizing(bool on) { d->columnSizing = on; ++d->revision; }
bool CGridCtrl::IsColumnSizingAllowed() const { return d->columnSizing; }
void CGridCtrl::AllowRowSizing(bool on) { d->rowSizing = on; ++d->revision; }
bool CGridCtrl::IsRowSizingAllowed() const { return d->rowSizing; }

void CGridCtrl::SetCellBackground(std::uint32_t colorref)
{
    d->cellBackground = colorref;
    // A flag of its own is needed because 0 is a colour too (black), so the value alone cannot say
    // that none was set.
    d->hasCellBackground = true;
    Changed();
}

std::uint32_t CGridCtrl::GetCellBackground() const { return d->cellBackground; }
bool CGridCtrl::HasCellBackground() const { return d->hasCellBackground; }

// ---- Editing

bool CGridCtrl::CanEditCell(int row, int column) const
{
    // The range test comes first, since the look is read from the row and column given.
    return d->store.InRange(row, column) && d->Editable(row, column, d->LookAt(row, column).state);
}

// Unlike SetCellText, this refuses cells that may not be edited and redraws at once. It also makes
// the cell the row's own when the text is the one already shown.
bool CGridCtrl::EditCell(int row, int column, const std::string& text)
{
    if (!CanEditCell(row, column))
        return false;
    d->FitWaitingColumns();
    d->store.SetText(*d->WritableCell(row, column), text);
    Changed();
    return true;
}

// ---- Column groups

void CGridCtrl::AddColumnGroup(const int* columns, int count, const std::string& title)
{
    ColumnGroup group;
    group.groupTitle = title;
    // A null pointer or a count of 0 or less still adds the group, with its title and no columns;
    // FindColumnGroup passes over such a group.
    if (columns && count > 0)
        group.groupColumns.assign(columns, columns + count);
    d->groups.push_back(std::move(group));
    Changed();
}

bool CGridCtrl::FindColumnGroup(int column, std::string& title, int& firstColumn, int& lastColumn) const
{
    for (const ColumnGroup& group : d->groups) {
        if (group.groupColumns.empty())
            continue;
        if (std::find(group.groupColumns.begin(), group.groupColumns.end(), column) != group.groupColumns.end()) {
            title = group.groupTitle;
            // First and last follow the order in which the columns were given, not their numbers:
            // a group of 4, 2, 3 answers 4 and 3. When several groups hold the column the one
            // added first wins, and when none does the outputs are left untouched.
            firstColumn = group.groupColumns.front();
            lastColumn = group.groupColumns.back();
            return true;
        }
    }
    return false;
}

// Refers to the model's own list, which AddColumnGroup and ClearGrid change.
const std::vector<ColumnGroup>& CGridCtrl::ColumnGroups() const { return d->groups; }

// Compare it with a number kept earlier to learn whether the grid may have changed. It can rise
// without a visible change, as when a state is set to the value it had.
std::uint64_t CGridCtrl::Revision() const { return d->revision; }
