// What became of a cell change asked of the view (typing, and later paste, cut, delete, import, undo).
#pragma once

enum class CellEdit {
    Stored,              // the cell holds the new text
    Unchanged,           // the cell already held that text: nothing was written
    NotInCodePage,       // the typed text has a character the configured code page cannot hold
    BreaksRule,          // the cell's field cannot hold the text (its column's rule says what it takes)
    ReadOnly,            // a header cell, a read-only cell, or a fixed column outside row-select mode
    OutOfRange,          // no such cell
    EditingNotAllowed,   // the grid does not allow editing at all
};

// Stored and Unchanged leave the cell as the user asked; the others refuse.
inline bool Accepted(CellEdit result)
{
    return result == CellEdit::Stored || result == CellEdit::Unchanged;
}
