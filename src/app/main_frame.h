// The main window: menu, accelerator keys, a dockable toolbar and a status bar around the catalogue view,
// which is its only client. Every command, from a menu item, a button or a key, goes through one router:
// the view, the view's standard printing, the document, the frame, the application.
#pragma once

#include "app/command_set.h"
#include "framework/commands.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <string>

class CFindBar;
class CGridWidget;
class CTrakdexApp;
class CTrakdexDoc;
class CTrakdexView;
class QAbstractButton;
class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QtShell;
class Shell;

// The window of the view: the grid covers it whole and follows every change of its size.
class CTrakdexFormView : public QWidget {
    Q_OBJECT

public:
    CTrakdexFormView(CTrakdexView& view, QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CTrakdexView& m_view;
};

class CMainFrame : public QMainWindow, public CommandTarget {
    Q_OBJECT

public:
    // The application target is searched last; it may be null (then the frame routes to itself last).
    CMainFrame(Shell& shell, CTrakdexDoc& document, CTrakdexApp* app);
    ~CMainFrame() override;

    // The frame's creation: toolbar, status bar, docking, the view's window. Returns false on failure.
    bool Create();
    // The view's first update: lays the frame out, shrinks it to fit the form and creates the grid.
    void InitialUpdate();
    // Caption: the full path of the file Save writes (the untitled name before anything was opened), a
    // "*" while anything is unsaved, " - ", the application title.
    void UpdateTitle();
    // Opens a list file as Open does, asking first while anything is unsaved: the command line, a recent
    // list, a dropped file.
    void OpenListFile(const std::string& path);
    // What the message pane shows when idle: "준비".
    QString IdleText() const;

    CTrakdexView& View() const { return *m_view; }
    CTrakdexFormView* Form() const { return m_form; }
    CFindBar* FindBar() const { return m_findBar; }
    CGridWidget* GridWidget() const;
    CommandRouter& Router() const { return *m_router; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QAction* Action(int id) const;
    const std::vector<QMenu*>& Menus() const { return m_menus; }
    // The grid's context menus: of its cells (the selection) and of a column header (the column clicked).
    QMenu* CellMenu() const { return m_cellMenu; }
    QMenu* HeaderMenu() const { return m_headerMenu; }
    int HeaderMenuColumn() const { return m_headerMenuColumn; }
    QLabel* MessagePane() const { return m_messagePane; }
    QLabel* Indicator(int index) const { return m_indicators[index]; }   // CAP, NUM, SCRL
    // The count of rows shown and of all rows, while a filter is on.
    QLabel* ShownRowsPane() const { return m_shownRowsPane; }
    // The status bar's offer to reopen the list's file that another program changed: shown when the
    // window comes back to the front (and kept up to date after each command) while that is so.
    QWidget* ReopenOffer() const { return m_reopenOffer; }
    QLabel* ReopenNote() const { return m_reopenNote; }
    QAbstractButton* ReopenButton() const { return m_reopenButton; }
    void UpdateReopenOffer();

    // Runs a command as a menu item, button or key does: commits an open cell editor first, then routes
    // it if it is enabled, then refreshes the enabled states.
    void RunCommand(int id);
    // Refreshes every action's enabled state and check mark from the enable rules.
    void UpdateCommandUI();
    void UpdateLockIndicators();

    // The form's size in pixels (dialog 101, 503 x 484 dialog units).
    static QSize FormSize();

    // Frame commands: the toolbar and status bar toggles.
    const CommandTable& Commands() const override { return m_commands; }

    // The standard print preview of the view: the grid's pages.
    void OnFilePrintPreview();

    // Long work that the desktop shell reports (a scan, an open, a check): while its progress dialog
    // shows, the window's commands and input are off; closing the window meanwhile asks to cancel the
    // work, and closes the window once the work has stopped.
    void AttachWork(QtShell& shell);

    // Every text of the window again, in the language in use (Qt's translation of its built-in texts),
    // the grid's titles with them; done on each change of language.
    void Retranslate();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateContextMenus();
    void ShowContextMenu(int row, int column, const QPoint& globalPos);
    void RunHeaderAction(appres::HeaderAction action);
    bool IsHeaderActionEnabled(appres::HeaderAction action) const;
    // Runs work of the user's that is not a command of the table as RunCommand runs a command.
    void RunWork(const std::function<Outcome()>& work);
    void CreateToolBar();
    void CreateStatusBar();
    bool CommitCellEditor();
    bool IsOurKeyTarget(QObject* watched) const;
    bool IsTextEditingKeyOfTextField(QObject* watched, const QKeyEvent& key) const;
    void ShowIdlePrompt();
    // The filter changed: the filter row's fields and the count of rows shown follow it.
    void FilterChanged();
    void UpdateShownRowsPane();
    void UpdateRecentFileMenu();
    void RefreshAfterCommand();
    bool IsWorking() const;

    Shell& m_shell;
    CTrakdexDoc& m_document;
    CTrakdexApp* m_app;

    // Members in the order the frame creates them.
    QStatusBar* m_statusBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_messagePane = nullptr;
    QLabel* m_indicators[3] = {};
    QLabel* m_shownRowsPane = nullptr;
    QWidget* m_reopenOffer = nullptr;
    QLabel* m_reopenNote = nullptr;
    QAbstractButton* m_reopenButton = nullptr;

    std::unique_ptr<CTrakdexView> m_view;
    CTrakdexFormView* m_form = nullptr;
    CFindBar* m_findBar = nullptr;   // under the form, hidden until Ctrl+F
    std::unique_ptr<CommandTarget> m_viewPrinting;
    std::unique_ptr<CommandRouter> m_router;
    CommandTable m_commands;
    std::map<int, QAction*> m_actions;
    std::vector<QMenu*> m_menus;
    std::vector<std::pair<QMenu*, const char*>> m_submenus;   // with their titles' built-in texts
    QMenu* m_cellMenu = nullptr;
    QMenu* m_headerMenu = nullptr;
    std::map<appres::HeaderAction, QAction*> m_headerActions;
    int m_headerMenuColumn = -1;
    QAction* m_recentSeparator = nullptr;
    bool m_running = false;
    QtShell* m_workShell = nullptr;
    bool m_closeAfterWork = false;
    bool m_typingFilter = false;   // a filter field's edit is being handed to the view
};
