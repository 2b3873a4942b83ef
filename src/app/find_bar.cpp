/*
 * Collects the search text, the replacement and the options, and hands them to the frame's view,
 * which does the searching. The buttons and Enter do not call the bar's search methods directly:
 * they run a command id through the frame, and m_commands ties those ids to Find, Replace and
 * ReplaceAll. Each of these returns an outcome for the command, and what was found becomes a note
 * in the status bar. Hiding the bar keeps its fields, so a search can be repeated while it is
 * closed.
 */
#include "app/find_bar.h"

#include "app/command_set.h"
#include "app/main_frame.h"
#include "view/trakdex_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// How long a note stays in the status bar before the message pane shows again.
constexpr int kNoteMilliseconds = 5000;

} // namespace

CFindBar::CFindBar(CMainFrame& frame, QWidget* parent) : QWidget(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("findBar"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    auto* layout = new QHBoxLayout;
    layout->setSpacing(4);
    rows->addLayout(layout);

    // The texts are set by Retranslate.
    auto labelled = [](QWidget* parent, QLineEdit*& field, const char* name) {
        auto* label = new QLabel(parent);
        field = new QLineEdit(parent);
        field->setObjectName(QString::fromLatin1(name));
        field->setClearButtonEnabled(true);
        label->setBuddy(field);
        return label;
    };
    auto* label = m_fieldLabel = labelled(this, m_field, "findField");
    // With id 0 the button runs no command; the close button is made that way and connected to
    // Close instead.
    auto button = [this](QWidget* parent, int id) {
        auto* b = new QToolButton(parent);
        b->setAutoRaise(true);
        if (id) {
            connect(b, &QToolButton::clicked, this, [this, id] { m_frame.RunCommand(id); });
        }
        return b;
    };
    m_next = button(this, cmd::FindNext);
    m_previous = button(this, cmd::FindPrevious);
    // Enter runs find next as F3 does: an open cell editor is committed first.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_frame.RunCommand(cmd::FindNext); });

    m_matchCase = new QCheckBox(this);
    m_matchCase->setObjectName(QStringLiteral("matchCase"));
    m_wholeCell = new QCheckBox(this);
    m_wholeCell->setObjectName(QStringLiteral("wholeCell"));
    auto* scopeLabel = m_scopeLabel = new QLabel(this);
    m_scope = new QComboBox(this);
    m_scope->setObjectName(QStringLiteral("findScope"));
    // In the order of FindScope.
    m_scope->addItems({ QString(), QString(), QString() });
    scopeLabel->setBuddy(m_scope);
    // Made after the options, so that Tab visits the bar in the order it shows.
    m_close = button(this, 0);
    m_close->setObjectName(QStringLiteral("closeFindBar"));
    m_close->setText(QString::fromUtf8("×"));
    connect(m_close, &QToolButton::clicked, this, &CFindBar::Close);

    layout->addWidget(label);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_next);
    layout->addWidget(m_previous);
    layout->addWidget(m_matchCase);
    layout->addWidget(m_wholeCell);
    layout->addWidget(scopeLabel);
    layout->addWidget(m_scope);
    layout->addWidget(m_close);

    // The replacement row, shown by Ctrl+H.
    m_replaceRow = new QWidget(this);
    auto* replaceLayout = new QHBoxLayout(m_replaceRow);
    replaceLayout->setContentsMargins(0, 0, 0, 0);
    replaceLayout->setSpacing(4);
    auto* replaceLabel = m_replacementLabel = labelled(m_replaceRow, m_replacement, "replacementField");
    m_replace = button(m_replaceRow, cmd::ReplaceNext);
    m_replaceAll = button(m_replaceRow, cmd::ReplaceAll);
    connect(m_replacement, &QLineEdit::returnPressed, this, [this] { m_frame.RunCommand(cmd::ReplaceNext); });
    replaceLayout->addWidget(replaceLabel);
    replaceLayout->addWidget(m_replacement, 1);
    replaceLayout->addWidget(m_replace);
    replaceLayout->addWidget(m_replaceAll);
    replaceLayout->addStretch(0);
    // A child hidden explicitly stays hidden when its parent is shown, so showing the bar alone
    // does not bring up this row.
    m_replaceRow->hide();
    rows->addWidget(m_replaceRow);
    // Has to come after the labels, buttons and scope items are made, as Retranslate uses them
    // without a null check.
    Retranslate();

    // The lambdas hold this, so the table must not be used once the bar is gone. The two replace
    // commands also carry CanReplace, since they change cells.
    m_commands = {
        { cmd::EditFind, [this] { Open(false); return Outcome::Done; }, {}, {} },
        { cmd::FindNext, [this] { return Find(FindDirection::Forward); }, {}, {} },
        { cmd::FindPrevious, [this] { return Find(FindDirection::Backward); }, {}, {} },
        { cmd::EditReplace, [this] { Open(true); return Outcome::Done; }, {}, {} },
        { cmd::ReplaceNext, [this] { return Replace(); }, [this] { return CanReplace(); }, {} },
        { cmd::ReplaceAll, [this] { return ReplaceAll(); }, [this] { return CanReplace(); }, {} },
    };
}

void CFindBar::Retranslate()
{
    // The colon is only for the eye; the accessible name goes without it.
    auto title = [](QLabel* label, QWidget* field, const QString& text) {
        label->setText(text + QLatin1Char(':'));
        field->setAccessibleName(text);
    };
    title(m_fieldLabel, m_field, tr("查找"));
    title(m_replacementLabel, m_replacement, tr("替换为"));
    title(m_scopeLabel, m_scope, tr("范围"));
    m_next->setText(tr("下一个"));
    m_previous->setText(tr("上一个"));
    m_replace->setText(tr("替换"));
    m_replaceAll->setText(tr("全部替换"));
    // Taken from the command prompts, so the description read aloud and the status bar text stay
    // the same.
    for (auto [button, id] : { std::pair(m_next, cmd::FindNext), std::pair(m_previous, cmd::FindPrevious),
                               std::pair(m_replace, cmd::ReplaceNext), std::pair(m_replaceAll, cmd::ReplaceAll) })
        button->setAccessibleDescription(appres::StatusTextFor(id));
    m_matchCase->setText(tr("区分大小写"));
    m_wholeCell->setText(tr("单元格匹配"));
    // The indexes follow FindScope, to which Options casts them. Changing the text of existing
    // items keeps the current choice, which clearing and refilling the box would lose.
    m_scope->setItemText(0, tr("全部单元格"));
    m_scope->setItemText(1, tr("当前列"));
    m_scope->setItemText(2, tr("选定区域"));
    m_close->setToolTip(tr("关闭"));
    m_close->setAccessibleName(m_close->toolTip());   // "×" says nothing when read aloud
}

// Qt sends LanguageChange when a translator is installed or removed; the texts are then set again
// on the existing widgets.
void CFindBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

bool CFindBar::IsReplacing() const
{
    return isVisible() && m_replaceRow->isVisible();
}

// Also works on a bar that is already open: Ctrl+F then hides the replacement row and Ctrl+H shows
// it. The old text stays, selected so that typing replaces it.
void CFindBar::Open(bool replacing)
{
    m_replaceRow->setVisible(replacing);
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void CFindBar::Close()
{
    hide();
    if (QWidget* form = m_frame.Form())
        form->setFocus(Qt::OtherFocusReason);   // the form hands it to the grid
}

FindOptions CFindBar::Options() const
{
    FindOptions options;
    options.matchCase = m_matchCase->isChecked();
    options.wholeCell = m_wholeCell->isChecked();
    // A combo box without a current item reports -1, which is raised to 0, the first scope.
    options.scope = static_cast<FindScope>(std::max(m_scope->currentIndex(), 0));
    return options;
}

void CFindBar::keyPressEvent(QKeyEvent* event)
{
    // The field leaves Escape to the bar.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Close();
        return;
    }
    QWidget::keyPressEvent(event);
}

Outcome CFindBar::Find(FindDirection direction)
{
    const QString text = m_field->text();
    if (text.isEmpty()) {   // F3 with nothing to find asks for the text
        // IsReplacing is read before Open changes the row, so a replacement row in view stays;
        // with the bar closed it is false and just the search row shows.
        Open(IsReplacing());
        return Outcome::Done;
    }
    // toStdString gives UTF-8, so that is the form in which the view gets the text.
    const FindResult found = m_frame.View().FindText(text.toStdString(), direction, Options());
    NoteFound(found, direction);
    return found.found ? Outcome::Done : Outcome::Negative;
}

bool CFindBar::CanReplace() const
{
    const CGridCtrl& grid = m_frame.View().Grid();
    // There must be a row beyond the fixed ones: with one row in all and that one fixed, 1 > 1
    // fails and nothing can be replaced.
    return grid.IsEditingAllowed() && grid.GetRows() > grid.GetFixedRows();
}

Outcome CFindBar::Replace()
{
    const QString text = m_field->text();
    // Only the search text is required; an empty replacement is passed on to the view as it is.
    if (text.isEmpty()) {
        Open(true);
        return Outcome::Done;
    }
    const ReplaceResult replaced = m_frame.View().ReplaceText(text.toStdString(), m_replacement->text().toStdString(), Options());
    if (replaced.outcome != Outcome::Refused)   // a refusal has shown its message
        NoteFound(replaced.next, FindDirection::Forward);
    return replaced.outcome;
}

Outcome CFindBar::ReplaceAll()
{
    const QString text = m_field->text();
    if (text.isEmpty()) {
        Open(true);
        return Outcome::Done;
    }
    const ReplaceResult replaced = m_frame.View().ReplaceAll(text.toStdString(), m_replacement->text().toStdString(), Options());
    // Done reports the number of cells and Negative that nothing matched; any other outcome adds
    // no note here.
    if (replaced.outcome == Outcome::Done)
        ShowNote(ReplacedNote(replaced.replaced));
    else if (replaced.outcome == Outcome::Negative)
        ShowNote(NotFoundNote(text));
    return replaced.outcome;
}

// A hit without wrapping clears the status bar, so that an earlier note, such as one saying
// nothing was found, does not outlast the search it was about.
void CFindBar::NoteFound(const FindResult& found, FindDirection direction)
{
    if (!found.found)
        ShowNote(NotFoundNote(m_field->text()));
    else if (found.wrapped)
        ShowNote(WrappedNote(direction));
    else
        m_frame.statusBar()->clearMessage();
}

void CFindBar::ShowNote(const QString& note)
{
    // A new message replaces one still showing and starts its own 5 seconds.
    m_frame.statusBar()->showMessage(note, kNoteMilliseconds);
}

QString CFindBar::WrappedNote(FindDirection direction)
{
    return direction == FindDirection::Forward ? tr("목록의 끝까지 찾았습니다. 처음부터 다시 찾았습니다..")
                                               : tr("목록의 처음까지 찾았습니다. 끝부터 다시 찾았습니다..");
}

QString CFindBar::NotFoundNote(const QString& text)
{
    // With a single arg call, a searched text that itself contains %1 appears as typed.
    return tr("\"%1\" 을(를) 찾을 수 없습니다..").arg(text);
}

QString CFindBar::ReplacedNote(std::size_t cells)
{
    return tr("모두 바꾸기: 바뀐 칸 %1 개..").arg(cells);
}
