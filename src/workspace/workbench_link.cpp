/*
 * Builds the workbench's link objects in member order and joins them to the main window. Port
 * beeps play the operator's default sound, and link trace lines go to the workspace's trace
 * window. Setup panel text goes to the status panels, and a model or settings change makes each
 * document check itself again. The state file's serial-init request runs the setup's SerialInit,
 * and the main window's shutDown closes the port if it is open. As the stack's SerialSetupUi and
 * ActiveScript, it answers from the main window: the settings dialog, menu enabling, and the
 * active editor document's lines and selection.
 */
#include "workspace/workbench_link.h"

#include "commands/tset_serial_dlg.h"
#include "link/operator.h"
#include "workspace/tmain_form.h"
#include "workspace/tmdi_child.h"
#include "workspace/workspace.h"
#include "workspace/workspace_state.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace orvant {

// The initializer list relies on declaration order. stack_ takes clock_, environment_,
// deviceStore_ and portList_, all declared before it, and sender_ and context_ take stack_'s link
// and setup, so reordering the members in the header would hand out unconstructed objects.
WorkbenchLink::WorkbenchLink(Session& session, Operator& op, TMainForm& form)
    : op_(op), form_(form), stack_(session, op, clock_, form.RunningCommandCancel(), environment_,
                                   deviceStore_, portList_, *this),
      sender_(stack_.Link(), stack_.Setup(), op), context_{session,       op,
                                                           stack_.Link(), stack_.Setup(),
                                                           sender_,       *this,
                                                           &form,         form.Space().MdiArea()} {
    // Joined even before a trace window exists; the workspace keeps these references and attaches
    // them once it creates one.
    form.Space().JoinCommandLine(context_, form.Commands(), history_);
    TCommPortDriver& port = stack_.Port();
    SerialSetup& setup = stack_.Setup();
    QObject::connect(&port, &TCommPortDriver::beep, &form, [&op] { op.playSound(Sound::Default); });
    QObject::connect(&stack_.Link(), &ControllerLink::traceLine, &form.Space(),
                     &Workspace::AppendTraceLine);
    QObject::connect(&setup, &SerialSetup::panelText, &form,
                     [&form](int panel, const QString& text) { form.SetPanelText(panel, text); });
    QObject::connect(&setup, &SerialSetup::modelOrSettingsChanged, &form.Space(),
                     &Workspace::RecheckDocuments);
    // The start-up serial set-up that the state file asks for, and the port closed as the
    // last step of a shut-down.
    QObject::connect(&form.State(), &WorkspaceState::serialInitWanted, &port,
                     [&setup] { setup.SerialInit(); });
    QObject::connect(&form, &TMainForm::shutDown, &port, [&port] {
        if (port.IsOpen())
            port.Close();
    });
}

WorkbenchLink::~WorkbenchLink() = default;

bool WorkbenchLink::AskSettings(SerialChoices& choices, SerialSetup& setup) {
    return AskSerialSettings(op_, &form_, choices, setup);
}

void WorkbenchLink::SetMainMenusEnabled(bool enabled) {
    form_.SetMainMenusEnabled(enabled);
}

std::optional<std::vector<std::string>> WorkbenchLink::ActiveScriptLines() {
    if (TMDIChild* doc = form_.Space().ActiveDocument())
        return doc->Lines();
    return std::nullopt;
}

QObject* WorkbenchLink::ActiveScriptDocument() {
    return form_.Space().ActiveDocument();
}

std::optional<ActiveScript::Selection> WorkbenchLink::ActiveScriptSelection() {
    TMDIChild* doc = form_.Space().ActiveDocument();
    if (!doc)
        return std::nullopt;
    const QTextCursor cursor = doc->Editor->textCursor();
    QTextCursor start = cursor;
    start.setPosition(cursor.selectionStart());
    QTextCursor end = cursor;
    end.setPosition(cursor.selectionEnd());
    Selection selection;
    selection.selected = cursor.hasSelection();
    selection.first = static_cast<std::size_t>(start.blockNumber()) + 1;
    selection.last = static_cast<std::size_t>(end.blockNumber()) + 1;
    // A selection that ends at the very start of a line holds nothing of that line.
    if (selection.selected && end.positionInBlock() == 0 && selection.last > selection.first)
        --selection.last;
    return selection;
}

} // namespace orvant
