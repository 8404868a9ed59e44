#include "workspace/start_up.h"

#include "link/operator.h"
#include "workspace/document_recovery.h"
#include "workspace/tabout_box.h"
#include "workspace/tmain_form.h"
#include "workspace/toolbar_glyphs.h"
#include "workspace/workspace.h"
#include "workspace/workspace_state.h"

#include <QApplication>

namespace orvant {

bool RunStartUp(TMainForm& form, Operator& op) {
    form.Space().CreateTraceWindow();
    QApplication::setApplicationDisplayName(kApplicationTitle);
    QApplication::setWindowIcon(ApplicationIcon());
    {
        TAboutBox about(op);
        op.runDialog(about);
    }
    // The main window becomes usable only now; the state file then restores its size, the
    // trace window's rectangle and the documents over the shown workspace.
    form.show();
    form.State().LoadConfig();
    if (form.IsShutDown())
        return false;
    // What a workbench that ended without saving left, over the documents just reopened.
    if (DocumentRecovery* recovery = form.Space().Recovery())
        OfferRecoveredDocuments(*recovery, form.Space(), form.Layouts(), op);
    return !form.IsShutDown();
}

} // namespace orvant
