#include "app/main_frame.h"

#include "app/app_icon.h"
#include "app/command_set.h"
#include "app/dialog_units.h"
#include "app/find_bar.h"
#include "app/lock_keys.h"
#include "app/qt_shell.h"
#include "app/toolbar_images.h"
#include "app/trakdex_app.h"
#include "app/trakdex_doc.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "gridwidget/grid_print.h"
#include "gridwidget/grid_widget.h"
#include "gridwidget/grid_filter_row.h"
#include "view/grid_layout.h"
#include "view/trakdex_view.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// A command target whose table is filled by its owner.
class TableTarget : public CommandTarget {
public:
    explicit TableTarget(CommandTable table) : m_table(std::move(table)) {}
    const CommandTable& Commands() const override { return m_table; }

private:
    CommandTable m_table;
};

const char* const kIndicatorTexts[3] = { "CAP", "NUM", "SCRL" };

// The one local file a drop carries, if it carries exactly one.
std::optional<std::string> DroppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return std::nullopt;
    return data->urls().first().toLocalFile().toStdString();
}

} // namespace

CTrakdexFormView::CTrakdexFormView(CTrakdexView& view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CTrakdexFormView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_view.OnSize(width(), height());
}

CMainFrame::CMainFrame(Shell& shell, CTrakdexDoc& document, CTrakdexApp* app)
    : m_shell(shell), m_document(document), m_app(app), m_view(std::make_unique<CTrakdexView>(shell))
{
    setWindowIcon(ApplicationIcon());
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAcceptDrops(true);

    m_view->SetListener({
        [this] {
            UpdateTitle();
            if (!QApplication::activePopupWidget())
                ShowIdlePrompt();
        },
        [this](const std::string& path) {
            if (m_app)
                m_app->AddToRecentFileList(path);
        },
        [this] { FilterChanged(); },
    });

    // The standard printing of the view: the preview shows the grid's pages. The view has no panes, so
    // next and previous pane are never enabled.
    m_viewPrinting = std::make_unique<TableTarget>(CommandTable {
        { cmd::FilePrintPreview, [this] { OnFilePrintPreview(); return Outcome::Done; }, {}, {} },
        { cmd::NextPane, [] { return Outcome::Done; }, [] { return false; }, {} },
        { cmd::PrevPane, [] { return Outcome::Done; }, [] { return false; }, {} },
    });
    m_commands = {
        { cmd::ViewToolbar, [this] { m_toolBar->setVisible(!m_toolBar->isVisibleTo(this)); return Outcome::Done; }, {},
          [this] { return m_toolBar && m_toolBar->isVisibleTo(this); } },
        { cmd::ViewStatusBar, [this] { m_statusBar->setVisible(!m_statusBar->isVisibleTo(this)); return Outcome::Done; }, {},
          [this] { return m_statusBar && m_statusBar->isVisibleTo(this); } },
        // Hiding the filter row keeps the filter: the status bar still counts the rows shown.
        { cmd::ViewFilterRow,
          [this] {
              CGridWidget* grid = GridWidget();
              grid->SetFilterRowVisible(!grid->IsFilterRowVisible());
              if (grid->IsFilterRowVisible() && grid->FilterRow()->Field(layout::ColTitle))
                  grid->FilterRow()->Field(layout::ColTitle)->setFocus(Qt::ShortcutFocusReason);
              return Outcome::Done;
          },
          [this] { return GridWidget() != nullptr; }, [this] { return GridWidget() && GridWidget()->IsFilterRowVisible(); } },
    };

    m_router = std::make_unique<CommandRouter>(shell);
    m_router->AddTarget(m_view.get());
    m_router->AddTarget(m_viewPrinting.get());
    m_router->AddTarget(&m_document);
    m_router->AddTarget(this);
    if (m_app)
        m_router->AddTarget(m_app);

    // A frame in the default size, which the form's first update shrinks to fit.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect available = screen->availableGeometry();
        resize(available.width() * 3 / 4, available.height() * 3 / 4);
    }

    qApp->installEventFilter(this);
}

CMainFrame::~CMainFrame()
{
    qApp->removeEventFilter(this);
    // The grid's window is a child of the form; the view (and its grid) goes first, with the widget.
    m_view.reset();
}

bool CMainFrame::Create()
{
    CreateActions();
    CreateMenus();
    CreateContextMenus();
    CreateToolBar();
    CreateStatusBar();

    // The form over the find bar, which shows only while it is in use.
    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_form = new CTrakdexFormView(*m_view, client);
    m_findBar = new CFindBar(*this, client);
    m_findBar->hide();
    column->addWidget(m_form, 1);
    column->addWidget(m_findBar);
    setCentralWidget(client);
    m_router->AddTarget(m_findBar);
    Retranslate();
    UpdateRecentFileMenu();
    return m_toolBar && m_statusBar && m_form;
}

void CMainFrame::CreateActions()
{
    // Their texts, prompts and tips are set by Retranslate.
    auto add = [this](int id) {
        if (m_actions.count(id))
            return;
        auto* action = new QAction(this);
        action->setData(id);
        action->setIconVisibleInMenu(false);   // menus show text only; images belong to the toolbar
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        m_actions[id] = action;
    };
    for (const appres::Menu& menu : appres::MainMenu())
        for (const appres::MenuItem& item : menu.items) {
            if (item.id)
                add(item.id);
            if (item.submenu)
                for (const appres::MenuItem& subitem : *item.submenu)
                    add(subitem.id);
        }
    for (int id : appres::ToolbarButtons())
        if (id)
            add(id);

    // The recent lists: their texts follow the list each time the File menu opens.
    for (int id = cmd::FileMru1; id <= cmd::FileMru4; ++id)
        add(id);

    m_actions[cmd::ViewToolbar]->setCheckable(true);
    m_actions[cmd::ViewStatusBar]->setCheckable(true);
    m_actions[cmd::ViewFilterRow]->setCheckable(true);
    m_actions[cmd::LanguageBuiltIn]->setCheckable(true);
    m_actions[cmd::LanguageEnglish]->setCheckable(true);
}

void CMainFrame::Retranslate()
{
    // The actions: a menu item's text, else (a toolbar button's only) its tip. The text after a tab is the
    // key hint: menus show it in the shortcut column. The keys themselves are the accelerator table's
    // (eventFilter), so a hint alone binds nothing.
    std::map<int, QString> texts;
    for (const appres::Menu& menu : appres::MainMenu())
        for (const appres::MenuItem& item : menu.items) {
            if (item.id)
                texts[item.id] = appres::Tr(item.text);
            if (item.submenu)
                for (const appres::MenuItem& subitem : *item.submenu)
                    texts[subitem.id] = appres::Tr(subitem.text);
        }
    for (auto& [id, action] : m_actions) {
        if (id >= cmd::FileMru1 && id <= cmd::FileMru4)
            continue;   // the recent lists' texts are their paths
        const auto text = texts.find(id);
        action->setText(text != texts.end() ? text->second : appres::ToolTipFor(id));
        action->setStatusTip(appres::StatusTextFor(id));
        if (const QString tip = appres::ToolTipFor(id); !tip.isEmpty())
            action->setToolTip(tip);
    }
    const std::vector<appres::Menu>& menus = appres::MainMenu();
    for (std::size_t m = 0; m < menus.size() && m < m_menus.size(); ++m)
        m_menus[m]->setTitle(appres::Tr(menus[m].title));
    for (auto& [submenu, title] : m_submenus)
        submenu->setTitle(appres::Tr(title));
    for (const appres::HeaderMenuItem& item : appres::HeaderContextMenu()) {
        auto action = m_headerActions.find(item.action);
        if (action == m_headerActions.end())
            continue;
        action->second->setText(appres::Tr(item.text));
        action->second->setStatusTip(appres::Tr(item.prompt));
    }
    // A toolbar button shows an image only: assistive technologies read its tip and its prompt instead.
    if (m_toolBar)
        for (int id : appres::ToolbarButtons())
            if (QWidget* button = id ? m_toolBar->widgetForAction(m_actions[id]) : nullptr) {
                button->setAccessibleName(appres::ToolTipFor(id));
                button->setAccessibleDescription(appres::StatusTextFor(id));
            }
    if (m_reopenButton)
        m_reopenButton->setText(appres::Tr(appres::kReopenButton));
    // The grid's titles follow the language without a refill.
    if (m_view) {
        m_view->SetTitleLanguage(msg::CurrentLanguage());
        if (CGridWidget* grid = GridWidget())
            grid->update();
    }
    UpdateTitle();
    UpdateReopenOffer();
    UpdateShownRowsPane();
    if (m_statusBar)
        m_statusBar->clearMessage();   // a passing note said in the other language
    ShowIdlePrompt();
}

void CMainFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QMainWindow::changeEvent(event);
}

void CMainFrame::CreateMenus()
{
    for (const appres::Menu& menu : appres::MainMenu()) {
        QMenu* popup = menuBar()->addMenu(QString());
        for (const appres::MenuItem& item : menu.items) {
            if (item.submenu) {
                QMenu* submenu = popup->addMenu(QString());
                auto* choices = new QActionGroup(submenu);   // one item checked at a time, as radio buttons
                for (const appres::MenuItem& subitem : *item.submenu)
                    submenu->addAction(choices->addAction(m_actions[subitem.id]));
                connect(submenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
                m_submenus.emplace_back(submenu, item.text);
                continue;
            }
            if (item.id == cmd::AppExit) {
                // The recent lists go above Exit, as their own section.
                for (int id = cmd::FileMru1; id <= cmd::FileMru4; ++id)
                    popup->addAction(m_actions[id]);
                m_recentSeparator = popup->addSeparator();
                connect(popup, &QMenu::aboutToShow, this, &CMainFrame::UpdateRecentFileMenu);
            }
            if (item.id)
                popup->addAction(m_actions[item.id]);
            else
                popup->addSeparator();
        }
        connect(popup, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
        connect(popup, &QMenu::aboutToHide, this, &CMainFrame::ShowIdlePrompt);
        m_menus.push_back(popup);
    }
}

void CMainFrame::CreateContextMenus()
{
    m_cellMenu = new QMenu(this);
    for (int id : appres::CellContextMenu()) {
        if (id)
            m_cellMenu->addAction(m_actions.at(id));
        else
            m_cellMenu->addSeparator();
    }
    m_headerMenu = new QMenu(this);
    for (const appres::HeaderMenuItem& item : appres::HeaderContextMenu()) {
        if (item.action == appres::HeaderAction::None) {
            m_headerMenu->addSeparator();
            continue;
        }
        QAction* action = m_headerMenu->addAction(QString());
        connect(action, &QAction::triggered, this, [this, what = item.action] { RunHeaderAction(what); });
        m_headerActions[item.action] = action;
    }
    for (QMenu* menu : { m_cellMenu, m_headerMenu })
        connect(menu, &QMenu::aboutToHide, this, &CMainFrame::ShowIdlePrompt);
}

void CMainFrame::ShowContextMenu(int row, int column, const QPoint& globalPos)
{
    UpdateCommandUI();
    if (row < m_view->Grid().GetFixedRows()) {
        m_headerMenuColumn = column;
        for (auto& [what, action] : m_headerActions)
            action->setEnabled(IsHeaderActionEnabled(what));
        m_headerMenu->popup(globalPos);
    } else {
        m_cellMenu->popup(globalPos);
    }
}

bool CMainFrame::IsHeaderActionEnabled(appres::HeaderAction action) const
{
    const CGridCtrl& grid = m_view->Grid();
    const int column = m_headerMenuColumn;
    const bool hasRows = grid.GetRows() > grid.GetFixedRows();
    switch (action) {
    case appres::HeaderAction::SortAscending:
    case appres::HeaderAction::SortDescending: return grid.IsHeaderSortAllowed() && hasRows;
    case appres::HeaderAction::FileOrder: return m_router->IsEnabled(cmd::FileOrder);
    case appres::HeaderAction::FitWidth: return column >= 0 && column < grid.GetColumns();
    case appres::HeaderAction::SelectColumn: return hasRows && column >= grid.GetFirstDataColumn() && column < grid.GetColumns();
    case appres::HeaderAction::None: break;
    }
    return false;
}

void CMainFrame::RunHeaderAction(appres::HeaderAction action)
{
    const int column = m_headerMenuColumn;
    if (!IsHeaderActionEnabled(action))
        return;
    switch (action) {
    case appres::HeaderAction::SortAscending:
    case appres::HeaderAction::SortDescending: {
        const bool ascending = action == appres::HeaderAction::SortAscending;
        RunWork([this, column, ascending] { return m_view->SortByColumn(column, ascending) ? Outcome::Done : Outcome::Refused; });
        break;
    }
    case appres::HeaderAction::FileOrder: RunCommand(cmd::FileOrder); break;
    case appres::HeaderAction::FitWidth:
        if (CGridWidget* grid = GridWidget())
            grid->Grid().FitColumnWidth(column);   // a window's matter, as a double-click on the border
        break;
    case appres::HeaderAction::SelectColumn:
        RunWork([this, column] {
            m_view->SelectColumn(column);
            return Outcome::Done;
        });
        break;
    case appres::HeaderAction::None: break;
    }
}

void CMainFrame::RunWork(const std::function<Outcome()>& work)
{
    if (CommitCellEditor())
        m_router->Run(work);
    RefreshAfterCommand();
}

void CMainFrame::CreateToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setIconSize(QSize(kToolbarImageWidth, kToolbarImageHeight));
    m_toolBar->setMovable(true);
    m_toolBar->setFloatable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    int image = 0;
    for (int id : appres::ToolbarButtons()) {
        if (!id) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = m_actions[id];
        action->setIcon(QIcon(ToolbarImage(image++)));
        m_toolBar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

void CMainFrame::CreateStatusBar()
{
    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(true);
    m_messagePane = new QLabel(IdleText());
    m_messagePane->setMinimumWidth(1);
    m_statusBar->addWidget(m_messagePane, 1);
    m_reopenOffer = new QWidget;
    auto* offer = new QHBoxLayout(m_reopenOffer);
    offer->setContentsMargins(0, 0, 0, 0);
    m_reopenNote = new QLabel;
    auto* reopen = new QToolButton;
    reopen->setAutoRaise(true);
    m_reopenButton = reopen;
    offer->addWidget(m_reopenNote);
    offer->addWidget(reopen);
    m_statusBar->addWidget(m_reopenOffer);
    m_reopenOffer->hide();
    m_shownRowsPane = new QLabel;
    m_shownRowsPane->setObjectName(QStringLiteral("ShownRowsPane"));
    m_shownRowsPane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_statusBar->addPermanentWidget(m_shownRowsPane);
    m_shownRowsPane->hide();
    connect(reopen, &QToolButton::clicked, this, [this] {
        if (m_view && !m_view->ListFile().empty())
            OpenListFile(m_view->ListFile());   // asks first while anything is unsaved
    });
    for (int i = 0; i < 3; ++i) {
        auto* pane = new QLabel(QString::fromLatin1(kIndicatorTexts[i]));
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QString::fromLatin1(kIndicatorTexts[i])) + 8);
        m_statusBar->addPermanentWidget(pane);
        m_indicators[i] = pane;
    }
    setStatusBar(m_statusBar);
    UpdateLockIndicators();
}

QSize CMainFrame::FormSize()
{
    return DialogSize(BaseUnitsOf(DialogFont()), 503, 484);
}

void CMainFrame::InitialUpdate()
{
    // Lay the frame out, then shrink it (never grow it) until the form fits its client area.
    auto layOut = [this] {
        layout()->activate();
        centralWidget()->layout()->setGeometry(centralWidget()->rect());   // the form and the find bar, hidden or not
    };
    layOut();
    QSize chrome = size() - m_form->size();
    QSize needed = FormSize() + chrome;
    resize(std::min(width(), needed.width()), std::min(height(), needed.height()));
    layOut();

    m_view->SetClientSize(m_form->width(), m_form->height());
    m_view->OnInitialUpdate(m_form);
    // The grid tells of a refused text itself (a beep and a tip at the editor); the status bar says it too.
    if (CGridWidget* grid = GridWidget()) {
        // Typing reaches the cell through the view's operation for typed text, as `set` of the CLI does.
        grid->SetCommitHandler([this](int row, int column, const std::string& utf8) -> CommitResult {
            const CellEdit edit = m_view->TypeCellText(row, column, utf8);
            switch (edit) {
            case CellEdit::Stored:
            case CellEdit::Unchanged: m_statusBar->clearMessage(); return CommitVerdict::Stored;
            case CellEdit::NotInCodePage:
            case CellEdit::BreaksRule: return { CommitVerdict::Refused, m_view->RefusalText(row, column, edit) };
            case CellEdit::ReadOnly:
            case CellEdit::OutOfRange:
            case CellEdit::EditingNotAllowed: break;
            }
            return CommitVerdict::Dropped;
        });
        connect(grid, &CGridWidget::editRefused, m_statusBar, [this](const QString& message) { m_statusBar->showMessage(message); });
        // A header click sorts through the view, as `sort` of the CLI does.
        grid->SetHeaderClickHandler([this](int row, int column) { m_view->OnHeaderClick(row, column); });
        // Ctrl+Enter in the editor fills the selected block through the view, as `fill` of the CLI does.
        grid->SetBlockFillHandler([this](const std::string& utf8) -> CommitResult {
            const std::optional<CellBlock> block = m_view->EditedBlock();
            if (!block)
                return CommitVerdict::Dropped;
            const Outcome outcome = m_view->FillBlock(*block, utf8);
            UpdateCommandUI();
            return outcome == Outcome::Done ? CommitVerdict::Stored : CommitVerdict::Refused;
        });
        grid->SetContextMenuHandler([this](int row, int column, const QPoint& at) { ShowContextMenu(row, column, at); });
        // A filter field filters the rows through the view as it is typed, as `filter` of the CLI does; a
        // malformed expression is said in the status bar and at the field, and the rows stay as they were.
        grid->SetFilterHandler([this](int column, const std::string& utf8) -> CommitResult {
            m_typingFilter = true;
            const std::optional<std::string> refusal = m_view->ChangeColumnFilter(column, utf8);
            m_typingFilter = false;
            if (refusal) {
                m_statusBar->showMessage(QString::fromStdString(*refusal));
                return { CommitVerdict::Refused, *refusal };
            }
            m_statusBar->clearMessage();
            UpdateCommandUI();
            return CommitVerdict::Stored;
        });
        m_form->setFocusProxy(grid);
        if (m_app)
            grid->SetPrinter(&m_app->Printer());   // Ctrl+P prints with what print setup chose
    }
    m_form->setFocus();   // keys go to the grid from the start
    UpdateCommandUI();
}

void CMainFrame::UpdateTitle()
{
    if (!m_view)
        return;
    const std::string target = m_view->SaveTarget();
    QString name = target.empty() ? QString::fromUtf8(appres::kUntitledName) : QString::fromStdString(target);
    if (m_view->IsListDamaged())
        name += appres::Tr(appres::kDamagedMark);
    if (m_view->IsModified())
        name += QLatin1Char('*');
    setWindowTitle(name + QStringLiteral(" - ") + QString::fromUtf8(appres::kAppTitle));
}

void CMainFrame::UpdateRecentFileMenu()
{
    const std::vector<std::string> none;
    const std::vector<std::string>& files = m_app ? m_app->RecentFiles() : none;
    for (int i = 0; i <= cmd::FileMru4 - cmd::FileMru1; ++i) {
        QAction* action = m_actions[cmd::FileMru1 + i];
        const bool present = i < static_cast<int>(files.size());
        action->setVisible(present);
        if (present) {
            QString path = QString::fromStdString(files[static_cast<std::size_t>(i)]);
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(path.replace(QLatin1Char('&'), QStringLiteral("&&"))));
        }
    }
    if (m_recentSeparator)
        m_recentSeparator->setVisible(!files.empty());
}

void CMainFrame::OpenListFile(const std::string& path)
{
    if (CommitCellEditor())
        m_router->Run([this, &path] {
            if (!m_view->SaveModified())
                return Outcome::Cancelled;
            return m_view->OpenListFile(path);
        });
    RefreshAfterCommand();
}

void CMainFrame::FilterChanged()
{
    // A field being typed into has the text already; an open or a scan empties every field.
    if (CGridWidget* grid = GridWidget(); grid && !m_typingFilter)
        grid->SetFilterTexts([this](int column) { return m_view->ColumnFilterText(column); });
    UpdateShownRowsPane();
}

void CMainFrame::UpdateShownRowsPane()
{
    if (!m_shownRowsPane || !m_view)
        return;
    const CGridCtrl& grid = m_view->Grid();
    const int all = std::max(grid.GetRows() - grid.GetFixedRows(), 0);
    m_shownRowsPane->setText(appres::Tr(appres::kShownRows).arg(m_view->ShownRowCount()).arg(all));
    m_shownRowsPane->setVisible(m_view->IsFiltered());
}

QString CMainFrame::IdleText() const
{
    return appres::Tr(appres::kIdlePrompt);
}

CGridWidget* CMainFrame::GridWidget() const
{
    return m_view ? GridWidgetOf(m_view->Grid()) : nullptr;
}

QAction* CMainFrame::Action(int id) const
{
    auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

bool CMainFrame::CommitCellEditor()
{
    CGridWidget* grid = GridWidget();
    if (!grid || !grid->IsEditing())
        return true;
    return grid->CommitEditor();
}

void CMainFrame::RunCommand(int id)
{
    if (IsWorking())
        return;   // one piece of work at a time
    if (m_router->IsEnabled(id)) {
        // Typing in an open cell editor belongs to the grid before any command sees the grid. A text the
        // code page cannot hold stays in the editor, and the command does not run.
        if (CommitCellEditor())
            m_router->Execute(id);
    }
    RefreshAfterCommand();
}

void CMainFrame::RefreshAfterCommand()
{
    // A command may have moved the current directory (where Save writes) or changed what is unsaved.
    UpdateCommandUI();
    UpdateTitle();
    ShowIdlePrompt();
    UpdateReopenOffer();
    UpdateShownRowsPane();   // songs added or removed change the counts
}

void CMainFrame::UpdateReopenOffer()
{
    if (!m_reopenOffer || !m_view)
        return;
    const bool changed = m_view->ListFileChangedOnDisk();
    if (changed)
        m_reopenNote->setText(appres::Tr(appres::kListChangedOnDisk).arg(QString::fromStdString(m_view->ListFile())));
    m_reopenOffer->setVisible(changed);
}

void CMainFrame::UpdateCommandUI()
{
    if (IsWorking())
        return;   // every command stays off until the work ends
    for (auto& [id, action] : m_actions) {
        action->setEnabled(m_router->IsEnabled(id));
        if (action->isCheckable())
            action->setChecked(m_router->IsChecked(id));
    }
}

void CMainFrame::UpdateLockIndicators()
{
    LockKeyState state = ReadLockKeys();
    const bool on[3] = { state.caps, state.num, state.scroll };
    for (int i = 0; i < 3; ++i) {
        if (!m_indicators[i])
            continue;
        // Unknown state: the pane shows its name greyed out.
        m_indicators[i]->setEnabled(state.known);
        m_indicators[i]->setText(!state.known || on[i] ? QString::fromLatin1(kIndicatorTexts[i]) : QString());
        m_indicators[i]->setToolTip(state.known ? QString() : QStringLiteral("?"));
    }
}

void CMainFrame::ShowIdlePrompt()
{
    if (m_messagePane)
        m_messagePane->setText(IdleText());
}

void CMainFrame::OnFilePrintPreview()
{
    QPrinter localPrinter;
    QPrinter& printer = m_app ? m_app->Printer() : localPrinter;
    QPrintPreviewDialog dialog(&printer, this);
    GridPrintOptions options;
    if (CGridWidget* grid = GridWidget()) {
        options = grid->PrintOptions();
    } else {
        options.applicationTitle = QString::fromUtf8(appres::kAppTitle);
        options.windowTitle = windowTitle();
        options.font = font();
    }
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this, &options](QPrinter* target) { PrintGridTo(*target, m_view->Grid(), options); });

    // One page or two side by side, as the last preview showed them.
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    if (preview && m_app && m_app->PreviewPages() == 2)
        preview->setViewMode(QPrintPreviewWidget::FacingPagesView);
    dialog.exec();
    if (preview && m_app) {
        if (preview->viewMode() == QPrintPreviewWidget::FacingPagesView)
            m_app->SetPreviewPages(2);
        else if (preview->viewMode() == QPrintPreviewWidget::SinglePageView)
            m_app->SetPreviewPages(1);
    }
}

bool CMainFrame::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StatusTip: {
        // The message pane shows a hovered item's prompt; an item without one leaves the pane empty while
        // a menu is open, and outside menus the pane returns to the idle text.
        QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        bool inMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
        if (m_messagePane)
            m_messagePane->setText(!tip.isEmpty() ? tip : inMenu ? QString() : IdleText());
        return true;
    }
    case QEvent::WindowActivate:
        UpdateLockIndicators();
        UpdateReopenOffer();   // another program may have changed the list's file meanwhile
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void CMainFrame::AttachWork(QtShell& shell)
{
    m_workShell = &shell;
    shell.SetWorkListener([this](bool working) {
        // The window's own parts take no input while the work's dialog shows; the dialog is a window of
        // its own and stays usable.
        for (QWidget* part : { static_cast<QWidget*>(menuBar()), static_cast<QWidget*>(m_toolBar), centralWidget() })
            if (part)
                part->setEnabled(!working);
        if (working) {
            for (auto& [id, action] : m_actions)
                action->setEnabled(false);
            return;
        }
        RefreshAfterCommand();
        if (std::exchange(m_closeAfterWork, false))
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
}

bool CMainFrame::IsWorking() const
{
    return m_workShell && m_workShell->IsWorking();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (IsWorking()) {
        // The work is asked to stop (it leaves the list and the files as they were); the window closes,
        // with the usual question about unsaved work, once it has.
        event->ignore();
        if (!m_workShell->CanCancelWork())
            return;   // it ends by itself shortly, and cannot stop half-way
        QMessageBox box(QMessageBox::Question, QString::fromUtf8(appres::kAppTitle),
                        tr("진행 중인 작업을 취소하고 닫을까요?.."), QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() == QMessageBox::Yes && IsWorking()) {
            m_closeAfterWork = true;
            m_workShell->CancelWork();
        }
        return;
    }
    // Typing still in the cell editor belongs to the list first; a text the code page cannot hold keeps
    // the window open with the editor. Then the question, while anything is unsaved: a failed save, like
    // Cancel, keeps the window open with every edit.
    bool close = false;
    if (CommitCellEditor())
        m_router->Run([this, &close] {
            close = m_view->SaveModified() != 0;
            return close ? Outcome::Done : Outcome::Cancelled;
        });
    RefreshAfterCommand();
    if (close)
        event->accept();
    else
        event->ignore();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (DroppedFile(event->mimeData()))
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    std::optional<std::string> path = DroppedFile(event->mimeData());
    if (!path || IsWorking())
        return;
    event->acceptProposedAction();
    // Opened once the drop is over, so that the source application is not held by our message boxes.
    QMetaObject::invokeMethod(this, [this, file = *path] { OpenListFile(file); }, Qt::QueuedConnection);
}

bool CMainFrame::IsOurKeyTarget(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    QWidget* window = widget->window();
    return window == this || (m_toolBar && window == m_toolBar);
}

bool CMainFrame::IsTextEditingKeyOfTextField(QObject* watched, const QKeyEvent& key) const
{
    // Text fields of the window, the grid's cell editor among them: the keys with which text fields copy,
    // cut, paste, delete, undo, redo and select all go to the field, whether the platform binds them or the
    // accelerator table binds them to the grid's commands of the same kind. Other accelerators keep their
    // rule: the cell editor is committed first, then the command runs.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    if (!qobject_cast<QLineEdit*>(widget) && !qobject_cast<QTextEdit*>(widget) && !qobject_cast<QPlainTextEdit*>(widget)
        && !qobject_cast<QAbstractSpinBox*>(widget))
        return false;
    switch (appres::CommandForKey(key.keyCombination())) {
    case cmd::EditCopy:
    case cmd::EditCut:
    case cmd::EditPaste:
    case cmd::EditClear:
    case cmd::EditUndo:
    case cmd::EditRedo: return true;
    default: break;
    }
    for (QKeySequence::StandardKey editing : { QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
                                               QKeySequence::Redo, QKeySequence::SelectAll, QKeySequence::Delete })
        if (key.matches(editing))
            return true;
    return false;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        if (!IsOurKeyTarget(watched))
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        // The accelerator table is consulted before any window sees the key: a listed key never reaches
        // the grid, even when its command is disabled. A text field of the window, the grid's cell
        // editor included, keeps its own editing keys.
        int id = appres::CommandForKey(key->keyCombination());
        if (!id || IsTextEditingKeyOfTextField(watched, *key))
            break;
        event->accept();
        if (event->type() == QEvent::KeyPress)
            RunCommand(id);
        return true;
    }
    case QEvent::KeyRelease: {
        int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock) && IsOurKeyTarget(watched))
            UpdateLockIndicators();
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
