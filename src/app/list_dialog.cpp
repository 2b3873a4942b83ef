/*
 * Shows a report's lines in a list or a table and hands the activated line's number to the
 * caller's function. Each constructor builds a model over the caller's data, sets up its view and
 * ends in Arrange, which adds the count and the Close button. Both models keep references, not
 * copies, so the caller's lines or table must outlive the dialog. Sorting a table only reorders an
 * index of line numbers, and LineAt turns a row of the view back into the report's line.
 */
#include "app/list_dialog.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

// A report's lines for the view, each made into a text when it is shown: a list of a million findings
// holds nothing beyond its caller's lines.
class LinesModel : public QAbstractListModel {
public:
    LinesModel(const std::vector<std::string>& lines, QObject* parent) : QAbstractListModel(parent), m_lines(lines) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : static_cast<int>(m_lines.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Other roles, such as fonts or colours, get an empty value before any text is built.
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole))
            return {};
        return QString::fromStdString(m_lines[static_cast<std::size_t>(index.row())]);
    }

private:
    const std::vector<std::string>& m_lines;
};

// A report's table for the view: the fields are made when a cell is shown, and a sort orders the lines
// by one column's fields (numbers by value, before texts), equal fields keeping the report's order.
class ReportModel : public QAbstractTableModel {
public:
    ReportModel(const ReportTable& table, QObject* parent) : QAbstractTableModel(parent), m_table(table)
    {
        // Row i shows line i at first. Sorting keeps this a permutation of 0 to rows - 1, which
        // LineAt relies on to index without a check.
        m_order.resize(m_table.rows);
        for (std::size_t i = 0; i < m_order.size(); ++i)
            m_order[i] = i;
    }

    // The report's line shown at a row of the view.
    std::size_t LineAt(int row) const { return m_order[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : static_cast<int>(m_order.size()); }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_table.header.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        return QString::fromStdString(m_table.field(LineAt(index.row()), static_cast<std::size_t>(index.column())));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            static_cast<std::size_t>(section) >= m_table.header.size())
            return {};
        return QString::fromStdString(m_table.header[static_cast<std::size_t>(section)]);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // Column -1: the report's own order.
    void sort(int column, Qt::SortOrder order) override
    {
        // The views must hear of the change before any row moves, so that they can save what they
        // hold as persistent indexes, such as the selection and the current cell.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        // Rows are turned into line numbers while m_order still has the old order; after the sort
        // the same rows would name other lines.
        std::vector<std::size_t> lineOf;
        for (const QModelIndex& index : before)
            lineOf.push_back(LineAt(index.row()));

        // Each sort starts from the report's order, so ties do not depend on a column sorted
        // earlier. Column -1 needs no more than this.
        for (std::size_t i = 0; i < m_order.size(); ++i)
            m_order[i] = i;
        if (column >= 0 && static_cast<std::size_t>(column) < m_table.header.size()) {
            struct Key {
                std::optional<long long> number;
                std::string text;
            };
            // Indexed by line, not by row. Each field is made once here instead of again in every
            // comparison.
            std::vector<Key> keys(m_order.size());
            for (std::size_t i = 0; i < keys.size(); ++i) {
                keys[i].text = m_table.field(i, static_cast<std::size_t>(column));
                long long value = 0;
                const char* end = keys[i].text.data() + keys[i].text.size();
                const auto read = std::from_chars(keys[i].text.data(), end, value);
                // Only a field that reads as an integer to its last character counts: "12" is a
                // number, while "12a", "1.5", an empty field and a value too large for long long
                // stay texts.
                if (read.ec == std::errc() && read.ptr == end && !keys[i].text.empty())
                    keys[i].number = value;
            }
            // Ascending, the fields "10", "b", "9" come out as 9, 10, b; compared as texts, "10"
            // would come before "9". Putting a number before any text keeps the order consistent
            // in a mixed column, as the sort requires.
            const auto less = [&](std::size_t a, std::size_t b) {
                const Key& x = keys[a];
                const Key& y = keys[b];
                if (x.number && y.number)
                    return *x.number < *y.number;
                if (x.number || y.number)
                    return x.number.has_value();
                return x.text < y.text;
            };
            // Descending swaps the arguments rather than reversing the result, since a reversal
            // would also turn equal fields around. Texts then come before numbers.
            if (order == Qt::AscendingOrder)
                std::stable_sort(m_order.begin(), m_order.end(), less);
            else
                std::stable_sort(m_order.begin(), m_order.end(), [&](std::size_t a, std::size_t b) { return less(b, a); });
        }

        std::vector<int> rowOfLine(m_order.size());
        for (std::size_t row = 0; row < m_order.size(); ++row)
            rowOfLine[m_order[row]] = static_cast<int>(row);
        QModelIndexList after;
        for (qsizetype i = 0; i < before.size(); ++i)
            after.push_back(index(rowOfLine[lineOf[static_cast<std::size_t>(i)]], before[i].column()));
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

private:
    const ReportTable& m_table;
    std::vector<std::size_t> m_order;   // the report's line at each row
};

} // namespace

CListDialog::CListDialog(const std::string& title, const std::vector<std::string>& lines,
                         std::function<void(std::size_t)> activate, QWidget* parent)
    : QDialog(parent), m_activate(std::move(activate))
{
    auto* model = new LinesModel(lines, this);
    m_list = new QListView(this);
    m_list->setModel(model);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);   // long lists stay quick to lay out
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (!lines.empty())
        m_list->setCurrentIndex(model->index(0, 0));
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Activate(static_cast<std::size_t>(index.row()));
    });
    // Set before Arrange, which takes the view's accessible name from the window title.
    setWindowTitle(QString::fromStdString(title));
    Arrange(m_list, lines.size(), {});
}

CListDialog::CListDialog(const std::string& title, const ReportTable& table, std::function<void(std::size_t)> activate,
                         QWidget* parent)
    : QDialog(parent), m_activate(std::move(activate))
{
    auto* model = new ReportModel(table, this);
    m_table = new QTableView(this);
    m_table->setModel(model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setTabKeyNavigation(false);   // Tab goes on to the Close button, as from the list
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();     // the lines name their rows in a column of their own
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    // The report's order until a title is clicked.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on sorts at once by the header's indicator, so the indicator has to be at -1
    // by now.
    m_table->setSortingEnabled(true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->resizeColumnsToContents();   // measured on the first lines of a long report
    if (table.rows > 0)
        m_table->setCurrentIndex(model->index(0, 0));
    // Once a column is sorted, the row is no longer the report's line number, so LineAt translates
    // it at the moment of activation.
    connect(m_table, &QTableView::activated, this, [this, model](const QModelIndex& index) {
        if (index.isValid())
            Activate(model->LineAt(index.row()));
    });
    setWindowTitle(QString::fromStdString(title));
    Arrange(m_table, table.rows, table.summary);
}

void CListDialog::Arrange(QAbstractItemView* lines, std::size_t count, const std::string& summary)
{
    setSizeGripEnabled(true);
    QString counted = tr("%1 개 항목.. 줄을 두 번 누르면 그 행으로 갑니다..").arg(count);
    m_count = new QLabel(summary.empty() ? counted : QString::fromStdString(summary) + QLatin1Char('\n') + counted, this);
    // Read aloud, the lines are named by the dialog's title and described by the text above them.
    lines->setAccessibleName(windowTitle());
    lines->setAccessibleDescription(m_count->text());

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter activates the current line; only Escape and the button close the dialog.
    if (QPushButton* close = m_buttons->button(QDialogButtonBox::Close)) {
        close->setAutoDefault(false);
        close->setDefault(false);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_count);
    layout->addWidget(lines, 1);
    layout->addWidget(m_buttons);

    // Limited to nine tenths of the screen's free area: with 640 by 480 available the limit is 576
    // by 432, and the dialog opens at 576 by 360.
    QSize size(720, 360);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

void CListDialog::Activate(std::size_t line)
{
    // The caller may pass an empty function; calling one would throw std::bad_function_call.
    if (m_activate)
        m_activate(line);
}
