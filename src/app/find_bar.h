// The find bar under the grid: a text field and buttons for the next and the previous match. Ctrl+F
// opens it, Enter and F3 find the next match, Shift+F3 the previous one, Escape closes it. The search
// itself is the view's; the bar shows where it landed and says in the status bar when it went round the
// end or found nothing.
#pragma once

#include "framework/commands.h"
#include "view/find_text.h"

#include <QWidget>

class CMainFrame;
class QLineEdit;
class QToolButton;

class CFindBar : public QWidget, public CommandTarget {
    Q_OBJECT

public:
    CFindBar(CMainFrame& frame, QWidget* parent);

    // Find (32771), find next, find previous.
    const CommandTable& Commands() const override { return m_commands; }

    QLineEdit* Field() const { return m_field; }
    QToolButton* NextButton() const { return m_next; }
    QToolButton* PreviousButton() const { return m_previous; }

    // Shows the bar with the field focused and its text selected.
    void Open();
    // Hides the bar and gives the keys back to the grid.
    void Close();

    // The status bar notes, in the Korean of the program's other messages.
    static QString WrappedNote(FindDirection direction);
    static QString NotFoundNote(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Outcome Find(FindDirection direction);
    void ShowNote(const QString& note);

    CMainFrame& m_frame;
    QLineEdit* m_field = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_close = nullptr;
    CommandTable m_commands;
};
