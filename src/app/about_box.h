// The about box (dialog 100): the icon, one line of text and an OK button, laid out in dialog units.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class CAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit CAboutBox(QWidget* parent = nullptr);

    QLabel* IconLabel() const { return m_icon; }
    QLabel* TextLabel() const { return m_text; }
    QPushButton* OkButton() const { return m_ok; }

private:
    QLabel* m_icon;
    QLabel* m_text;
    QPushButton* m_ok;
};
