#include "app/find_bar.h"

#include "app/command_set.h"
#include "app/main_frame.h"
#include "view/trakdex_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>

namespace {

// How long a note stays in the status bar before the message pane shows again.
constexpr int kNoteMilliseconds = 5000;

} // namespace

CFindBar::CFindBar(CMainFrame& frame, QWidget* parent) : QWidget(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("findBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);

    const QString title = QString::fromUtf8("查找");
    auto* label = new QLabel(title + QLatin1Char(':'), this);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("findField"));
    m_field->setClearButtonEnabled(true);
    m_field->setAccessibleName(title);
    label->setBuddy(m_field);
    auto button = [this](const char* text, int id) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(text));
        b->setAutoRaise(true);
        if (id) {
            b->setAccessibleDescription(appres::StatusTextFor(id));
            connect(b, &QToolButton::clicked, this, [this, id] { m_frame.RunCommand(id); });
        }
        return b;
    };
    m_next = button("下一个", cmd::FindNext);
    m_previous = button("上一个", cmd::FindPrevious);
    m_close = button("×", 0);
    m_close->setToolTip(QString::fromUtf8("关闭"));
    m_close->setAccessibleName(m_close->toolTip());   // "×" says nothing when read aloud
    connect(m_close, &QToolButton::clicked, this, &CFindBar::Close);
    // Enter runs find next as F3 does: an open cell editor is committed first.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_frame.RunCommand(cmd::FindNext); });

    layout->addWidget(label);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_next);
    layout->addWidget(m_previous);
    layout->addWidget(m_close);

    m_commands = {
        { cmd::EditFind, [this] { Open(); return Outcome::Done; }, {}, {} },
        { cmd::FindNext, [this] { return Find(FindDirection::Forward); }, {}, {} },
        { cmd::FindPrevious, [this] { return Find(FindDirection::Backward); }, {}, {} },
    };
}

void CFindBar::Open()
{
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
        Open();
        return Outcome::Done;
    }
    const FindResult found = m_frame.View().FindText(text.toStdString(), direction);
    if (!found.found) {
        ShowNote(NotFoundNote(text));
        return Outcome::Negative;
    }
    if (found.wrapped)
        ShowNote(WrappedNote(direction));
    else
        m_frame.statusBar()->clearMessage();
    return Outcome::Done;
}

void CFindBar::ShowNote(const QString& note)
{
    m_frame.statusBar()->showMessage(note, kNoteMilliseconds);
}

QString CFindBar::WrappedNote(FindDirection direction)
{
    return QString::fromUtf8(direction == FindDirection::Forward ? "목록의 끝까지 찾았습니다. 처음부터 다시 찾았습니다.."
                                                                 : "목록의 처음까지 찾았습니다. 끝부터 다시 찾았습니다..");
}

QString CFindBar::NotFoundNote(const QString& text)
{
    return QString::fromUtf8("\"%1\" 을(를) 찾을 수 없습니다..").arg(text);
}
