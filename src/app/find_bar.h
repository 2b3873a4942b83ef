// The find bar under the grid: a text field and buttons for the next and the previous match, the options
// (match case, whole cell, the scope), and, opened by Ctrl+H, a replacement field with Replace and Replace
// All. Ctrl+F opens it, Enter and F3 find the next match, Shift+F3 the previous one, Enter in the
// replacement field replaces, Escape closes it. The search and the replacing are the view's; the bar shows
// where they landed and says in the status bar when the search went round the end, found nothing, or how
// many cells Replace All changed.
#pragma once

#include "framework/commands.h"
#include "view/find_text.h"

#include <QWidget>

class CMainFrame;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

class CFindBar : public QWidget, public CommandTarget {
    Q_OBJECT

public:
    CFindBar(CMainFrame& frame, QWidget* parent);

    // Find (32771), find next, find previous, replace (the bar with its replacement field), replace next,
    // replace all.
    const CommandTable& Commands() const override { return m_commands; }

    QLineEdit* Field() const { return m_field; }
    QToolButton* NextButton() const { return m_next; }
    QToolButton* PreviousButton() const { return m_previous; }
    QLineEdit* ReplacementField() const { return m_replacement; }
    QToolButton* ReplaceButton() const { return m_replace; }
    QToolButton* ReplaceAllButton() const { return m_replaceAll; }
    QCheckBox* MatchCaseBox() const { return m_matchCase; }
    QCheckBox* WholeCellBox() const { return m_wholeCell; }
    QComboBox* ScopeBox() const { return m_scope; }   // its items in the order of FindScope
    bool IsReplacing() const;   // the replacement field shows

    // Shows the bar with the field focused and its text selected; the replacement field only with replacing.
    void Open(bool replacing = false);
    // Hides the bar and gives the keys back to the grid.
    void Close();
    // The options as the bar shows them.
    FindOptions Options() const;

    // The status bar notes, in the language of the program's other messages.
    static QString WrappedNote(FindDirection direction);
    static QString NotFoundNote(const QString& text);
    static QString ReplacedNote(std::size_t cells);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Outcome Find(FindDirection direction);
    Outcome Replace();
    Outcome ReplaceAll();
    bool CanReplace() const;
    // The search's end in the status bar: where it went round, or that nothing was found.
    void NoteFound(const FindResult& found, FindDirection direction);
    void ShowNote(const QString& note);
    // The bar's texts in the language in use.
    void Retranslate();

    CMainFrame& m_frame;
    QLabel* m_fieldLabel = nullptr;
    QLabel* m_scopeLabel = nullptr;
    QLabel* m_replacementLabel = nullptr;
    QLineEdit* m_field = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_close = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QCheckBox* m_wholeCell = nullptr;
    QComboBox* m_scope = nullptr;
    QWidget* m_replaceRow = nullptr;
    QLineEdit* m_replacement = nullptr;
    QToolButton* m_replace = nullptr;
    QToolButton* m_replaceAll = nullptr;
    CommandTable m_commands;
};
