#pragma once
// The workbench as one whole: the session, the recovery of unsaved edits, the main window
// with its controller link and menu commands, and the termination signals, which end it
// without asking anything once every unsaved edit is kept, the state file written and the
// port closed.

#include "language/session.h"
#include "link/session_log.h"
#include "workspace/document_recovery.h"
#include "workspace/signal_relay.h"
#include "workspace/tmain_form.h"
#include "workspace/workbench_link.h"

#include <memory>

namespace orvant {

class Operator;

class Workbench {
public:
    explicit Workbench(Operator& op);

    TMainForm& Form() { return form_; }
    // The start-up sequence; false when the operator closed the workbench meanwhile.
    bool Start();
    // The start-up sequence, then the message loop; the program's exit status.
    int Run();

private:
    std::unique_ptr<SessionLog> StartSessionLog();

    Operator& op_;
    Session session_;
    DocumentRecovery recovery_; // outlives the documents that keep their edits in it
    TMainForm form_;
    // Every trace line of the run, unless the setting turns it off; outlives the link.
    std::unique_ptr<SessionLog> log_;
    WorkbenchLink link_;
    SignalRelay signals_;
};

} // namespace orvant
