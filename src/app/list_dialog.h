// The dialog of a list of lines (the findings of a check, the changes of a compare): one line per item;
// activating an item (double-click, Enter) runs the caller's action for it and leaves the dialog open, so
// that the user can visit one line after another.
#pragma once

#include <QDialog>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QListWidget;

class CListDialog : public QDialog {
    Q_OBJECT

public:
    CListDialog(const std::string& title, const std::vector<std::string>& lines,
                std::function<void(std::size_t)> activate, QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    QLabel* CountLabel() const { return m_count; }
    QDialogButtonBox* Buttons() const { return m_buttons; }

private:
    QLabel* m_count;
    QListWidget* m_list;
    QDialogButtonBox* m_buttons;
    std::function<void(std::size_t)> m_activate;
};
