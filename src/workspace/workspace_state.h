#pragma once
// The state file "orv_win.ini" of the workspace: written at shut-down (link and move
// settings, the window size, the trace window and every document with its rectangle and
// caret), read at start-up, when the documents it names are reopened.

#include "language/state_file.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace orvant {

class CommandRegistry;
class Operator;
class Session;
class TMDIChild;
class WindowLayouts;
class Workspace;

class WorkspaceState : public QObject {
    Q_OBJECT
public:
    // `frame` is the main window whose size is kept; `shutDown` tells whether the workbench
    // has closed for good (the operator may close it while documents reopen); the serial
    // set-up that the file asks for runs as a command of `commands`.
    WorkspaceState(Session& session, Operator& op, QWidget& frame, Workspace& workspace,
                   WindowLayouts& layouts, CommandRegistry& commands,
                   std::function<bool()> shutDown);

    // Writes the state file; false (after an error box) when it could not be written.
    bool SaveConfig();
    // Writes the state file without a box: empty on success, otherwise the message.
    QString WriteConfig();
    // Reads the state file when there is one and restores what it holds.
    void LoadConfig();
    // Asks every document, writes the state file; false when the shut-down must stop.
    bool CloseQuery();

signals:
    // The state file asks for the serial set-up at start-up (AutoInit); emitted while it runs
    // as a command, so that no other command starts meanwhile.
    void serialInitWanted();

private:
    // Reopens the state file's documents; returns the last one reopened.
    TMDIChild* ReopenDocuments(const std::vector<WindowRecord>& records);
    // A stored rectangle kept within the workspace.
    QRect StoredGeometry(const WindowRecord& record) const;

    Session& session_;
    Operator& op_;
    QWidget& frame_;
    Workspace& workspace_;
    WindowLayouts& layouts_;
    CommandRegistry& commands_;
    std::function<bool()> shutDown_;
    std::vector<WindowRecord> reopenRecords_; // the state file's documents during LoadConfig
    std::size_t reopenNext_ = 0;              // the first of them not reopened yet
};

} // namespace orvant
