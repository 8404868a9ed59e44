#pragma once
// The main window: the frame of the workspace. It builds the menus, the speed bar and the
// status bar from their tables, enables the items as the children change, and runs every
// item and button through the command registry. The workspace itself, its layouts, the state
// file, the help and the File, Edit, Window and Help commands live in rooms of their own.

#include "commands/command_registry.h"
#include "link/cancel_request.h"
#include "workspace/menu_table.h"

#include <QHash>
#include <QList>
#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace orvant {

class HelpRouter;
class Operator;
class Session;
class StructureOutline;
class WindowLayouts;
class Workspace;
class WorkspaceCommands;
class WorkspaceState;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    TMainForm(Session& session, Operator& op, QWidget* parent = nullptr);
    ~TMainForm() override;

    Workspace& Space() { return *workspace_; }
    WindowLayouts& Layouts() { return *layouts_; }
    WorkspaceState& State() { return *state_; }
    HelpRouter& Help() { return *help_; }
    WorkspaceCommands& WorkspaceItems() { return *items_; }
    StructureOutline& Outline() { return *outline_; }

    void SetPanelText(int panel, const QString& text);
    QString PanelText(int panel) const;
    const QList<QMenu*>& MainMenus() const { return mainMenus_; }
    void SetMainMenusEnabled(bool enabled);
    QAction* Action(const QString& name) const;
    QToolButton* Button(const QString& name) const;
    void UpdateMenuItems();

    // Every menu command, and the one-at-a-time rule that every item and button obeys.
    CommandRegistry& Commands() { return commands_; }
    CancelRequest& RunningCommandCancel() { return cancel_; }
    // Runs a menu item's or toolbar button's registered command. False when it did not run
    // (another command is running, or nothing is registered under `handler`).
    bool RunMenuCommand(const QByteArray& handler);

    // Ends the workbench without asking anything (a signal: nobody may be there to answer):
    // every document's unsaved changes go to its recovery file, the state file is written and
    // the port closed. Returns what could not be written, one line each.
    QString EndWithoutAsking();

    // True once a shut-down has completed (the main window closed for good).
    bool IsShutDown() const { return shutDownDone_; }

signals:
    // The last step of a completed shut-down: the owner of the port closes it.
    void shutDown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void FitPanelWidth(int panel);
    void FillWindowList();

    Session& session_;
    // Ends the running command's waits; the registry asks it, the link watches it.
    CancelRequest cancel_;
    CommandRegistry commands_;
    std::unique_ptr<Workspace> workspace_;
    std::unique_ptr<WindowLayouts> layouts_;
    std::unique_ptr<HelpRouter> help_;
    std::unique_ptr<WorkspaceState> state_;
    std::unique_ptr<WorkspaceCommands> items_;
    std::unique_ptr<StructureOutline> outline_;
    QList<QMenu*> mainMenus_;
    QMenu* windowMenu_ = nullptr;
    QList<QAction*> windowListActions_;
    QHash<QString, QToolButton*> toolButtons_;
    static constexpr int kFixedPanelWidths[2] = {200, 140}; // least widths of panels 0, 1
    static constexpr int kPanel2Width = 90;                 // panel 2's design width
    static constexpr int kPanel2LeastWidth = 30; // what it keeps when panels 0 and 1 have grown
    QLabel* panels_[3] = {};
    bool destroying_ = false;
    bool shutDownDone_ = false;
};

} // namespace orvant
