// The dialog of a report's lines (the findings of a check, the changes of a compare, the charts an
// addition took): one line per item, as a list of texts or as a table whose columns sort by a click on
// their titles. Activating a line (double-click, Enter) runs the caller's action for it and leaves the
// dialog open, so that the user can visit one line after another.
#pragma once

#include "framework/shell.h"

#include <QDialog>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class QAbstractItemView;
class QDialogButtonBox;
class QLabel;
class QListView;
class QTableView;

class CListDialog : public QDialog {
    Q_OBJECT

public:
    // The lines as a list of texts; they are read while the dialog is up.
    CListDialog(const std::string& title, const std::vector<std::string>& lines,
                std::function<void(std::size_t)> activate, QWidget* parent = nullptr);
    // The lines as a table; the table's functions are called while the dialog is up.
    CListDialog(const std::string& title, const ReportTable& table, std::function<void(std::size_t)> activate,
                QWidget* parent = nullptr);

    QListView* List() const { return m_list; }       // null for a table
    QTableView* Table() const { return m_table; }    // null for a list
    QLabel* CountLabel() const { return m_count; }
    QDialogButtonBox* Buttons() const { return m_buttons; }

private:
    // The count (after a summary, if any) above the lines, the Close button below them, and the size.
    void Arrange(QAbstractItemView* lines, std::size_t count, const std::string& summary);
    void Activate(std::size_t line);

    QLabel* m_count = nullptr;
    QListView* m_list = nullptr;
    QTableView* m_table = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    std::function<void(std::size_t)> m_activate;
};
