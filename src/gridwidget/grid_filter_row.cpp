/*
 * Keeps a row of text fields lined up with a grid's columns, growing and shrinking the set to
 * match the view. Place must run after a change of column sizes, scroll position or surface width,
 * since it sets field positions, visibility and the row's height. Two child widgets hold the
 * fields and clip them, so a scrolled field cannot show over the fixed columns. User typing goes
 * out through fieldEdited, and the owner answers with SetText, MarkRefused or MarkTaken.
 */
#include "gridwidget/grid_filter_row.h"

#include "gridwidget/grid_geometry.h"

#include <QLineEdit>
#include <QPalette>

#include <algorithm>

CGridFilterRow::CGridFilterRow(QWidget* parent)
    : QWidget(parent), m_fixedPart(new QWidget(this)), m_scrolledPart(new QWidget(this))
{
    setObjectName(QStringLiteral("GridFilterRow"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

QLineEdit* CGridFilterRow::MakeField(int column)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("GridFilterField%1").arg(column));
    field->setFrame(true);
    field->setClearButtonEnabled(false);
    // textEdited fires for typing but not for setText, so SetText does not come back as an edit.
    // The column captured here stays right because fields are added and removed at the end.
    connect(field, &QLineEdit::textEdited, this, [this, column](const QString& text) { emit fieldEdited(column, text); });
    return field;
}

void CGridFilterRow::Place(const GridView& view, int width)
{
    const GridGeometry& geo = view.Geometry();
    const int columns = geo.Columns();
    while (FieldCount() < columns)
        m_fields.push_back(MakeField(FieldCount()));
    while (FieldCount() > columns) {
        delete m_fields.back();
        m_fields.pop_back();
    }
    const int height = RowHeight();
    const int fixedWidth = std::min(view.FixedWidth(), width);
    m_fixedPart->setGeometry(0, 0, fixedWidth, height);
    m_scrolledPart->setGeometry(fixedWidth, 0, std::max(width - fixedWidth, 0), height);
    for (int c = 0; c < columns; ++c) {
        QLineEdit* field = m_fields[static_cast<std::size_t>(c)];
        const bool fixed = c < geo.FixedColumns();
        QWidget* part = fixed ? m_fixedPart : m_scrolledPart;
        if (field->parentWidget() != part) {
            // setParent hides a widget, so the field is shown again. This also moves a field when
            // the number of fixed columns changes.
            field->setParent(part);
            field->show();
        }
        // Columns scrolled out to the left lie under the fixed ones: their fields are out of sight too.
        const int x = view.ColumnX(c) - (fixed ? 0 : fixedWidth);
        field->setGeometry(x, 0, geo.ColumnWidth(c), height);
        field->setVisible(fixed || c >= view.FirstColumn());
    }
    setFixedHeight(height);
}

QLineEdit* CGridFilterRow::Field(int column) const
{
    return column >= 0 && column < FieldCount() ? m_fields[static_cast<std::size_t>(column)] : nullptr;
}

void CGridFilterRow::SetText(int column, const QString& text)
{
    if (QLineEdit* field = Field(column); field && field->text() != text)
        field->setText(text);
}

void CGridFilterRow::MarkRefused(int column, const QString& why)
{
    QLineEdit* field = Field(column);
    if (!field)
        return;
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, Qt::red);
    field->setPalette(palette);
    field->setToolTip(why);
}

void CGridFilterRow::MarkTaken(int column)
{
    QLineEdit* field = Field(column);
    if (!field)
        return;
    // A default palette sets no colours of its own, so the field inherits its parent's again.
    field->setPalette(QPalette());
    field->setToolTip(QString());
}

int CGridFilterRow::RowHeight() const
{
    return QLineEdit().sizeHint().height();
}
