#include "app/list_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

CListDialog::CListDialog(const std::string& title, const std::vector<std::string>& lines,
                         std::function<void(std::size_t)> activate, QWidget* parent)
    : QDialog(parent), m_activate(std::move(activate))
{
    setWindowTitle(QString::fromStdString(title));
    setSizeGripEnabled(true);

    m_count = new QLabel(QStringLiteral("%1 개 항목.. 줄을 두 번 누르면 그 행으로 갑니다..").arg(lines.size()), this);
    m_list = new QListWidget(this);
    // Read aloud, the list is named by the dialog's title and described by the count above it.
    m_list->setAccessibleName(windowTitle());
    m_list->setAccessibleDescription(m_count->text());
    m_list->setUniformItemSizes(true);   // long lists stay quick to lay out
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (const std::string& line : lines)
        m_list->addItem(QString::fromStdString(line));
    if (!lines.empty())
        m_list->setCurrentRow(0);
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int row = m_list->row(item);
        if (row >= 0 && m_activate)
            m_activate(static_cast<std::size_t>(row));
    });

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter activates the current line; only Escape and the button close the dialog.
    if (QPushButton* close = m_buttons->button(QDialogButtonBox::Close)) {
        close->setAutoDefault(false);
        close->setDefault(false);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_count);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_buttons);

    QSize size(720, 360);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}
