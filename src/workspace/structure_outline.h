#pragma once
// The outline: a panel of the main window that shows the active document's structure as a
// tree (its labels with the lines that jump, call or branch to them, its loops with their
// counts and ranges, its subroutines with their ends, and the structure warnings), kept up
// to date by the document's own check. Activating an entry puts the document's caret on its
// line. "Structure &Outline" in the Window menu shows and hides it; whether it is shown and
// where it is docked are kept per user in the configuration folder
// ($XDG_CONFIG_HOME/orvant/outline.conf).

#include "language/outline_panel_state.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <memory>

class QAction;
class QDockWidget;
class QMainWindow;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvant {

class CommandRegistry;
class Operator;
class TMDIChild;
class WindowLayouts;
class Workspace;
struct ProgramStructure;

class StructureOutline : public QObject {
    Q_OBJECT
public:
    // Most entries a group lists; the rest are counted in a last entry.
    static constexpr int kMostEntries = 500;
    // The help topic of the panel and of its menu item.
    static constexpr int kHelpContext = 10311;

    StructureOutline(QMainWindow& frame, Workspace& workspace, WindowLayouts& layouts, Operator& op,
                     QString settingsPath = DefaultSettingsPath());

    static QString DefaultSettingsPath();

    QDockWidget* Dock() const { return dock_; }
    QTreeWidget* Tree() const { return tree_; }
    bool IsShown() const;
    // The document whose structure the tree shows.
    TMDIChild* ShownDocument() const { return shown_; }

    // The Window menu's item: shows the panel with the focus in its tree, or hides it.
    void Outline1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowActiveDocument();
    void Refill();
    void Fill(const ProgramStructure& structure);
    void Activate(QTreeWidgetItem* item);
    void SetShown(bool shown);
    void Keep();
    void ApplyState();

    QMainWindow& frame_;
    Workspace& workspace_;
    WindowLayouts& layouts_;
    Operator& op_;
    QString settingsPath_;
    QString unreadable_; // why the settings file could not be read; it is then never written
    bool unreadableTold_ = false;
    OutlinePanelState state_;
    QDockWidget* dock_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QAction* menuItem_ = nullptr;
    QPointer<TMDIChild> shown_;
    std::shared_ptr<const ProgramStructure> filled_;
    bool stale_ = true;
    QSize frameSize_; // the main window's size at the last resize of the workspace
    const QObject* workspaceViewport_ = nullptr; // the documents' area, watched for resizes
};

// Registers Outline1Click.
void RegisterOutlineCommands(CommandRegistry& registry, StructureOutline& outline);

} // namespace orvant
