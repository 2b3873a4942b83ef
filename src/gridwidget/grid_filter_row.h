// The filter row of a grid's window: a text field per column between the header rows and the scrolled
// rows, each as wide as its column and moving with the horizontal scroll (the fields of the fixed
// columns stay at the left, as their columns do). What a field's text does is its owner's: the widget
// hands every edit to a handler, which may refuse the text (the field then says why).
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class GridView;
class QLineEdit;

class CGridFilterRow : public QWidget {
    Q_OBJECT

public:
    explicit CGridFilterRow(QWidget* parent);

    // One field per column of the view, placed over its column; `width` is the surface's.
    void Place(const GridView& view, int width);
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    QLineEdit* Field(int column) const;   // null out of range
    // The field's text as its owner has it; a field being typed into keeps its cursor.
    void SetText(int column, const QString& text);
    // The field shows that its text was refused (why, in its tooltip), or that it was taken.
    void MarkRefused(int column, const QString& why);
    void MarkTaken(int column);
    // The height the row takes: a field's.
    int RowHeight() const;

signals:
    void fieldEdited(int column, const QString& text);

private:
    QLineEdit* MakeField(int column);

    QWidget* m_fixedPart;      // the fields of the fixed columns
    QWidget* m_scrolledPart;   // the others, clipped where the fixed columns begin
    std::vector<QLineEdit*> m_fields;
};
