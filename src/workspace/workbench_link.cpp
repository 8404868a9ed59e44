#include "workspace/workbench_link.h"

#include "commands/tset_serial_dlg.h"
#include "link/operator.h"
#include "workspace/tmain_form.h"
#include "workspace/tmdi_child.h"
#include "workspace/workspace.h"
#include "workspace/workspace_state.h"

namespace orvant {

WorkbenchLink::WorkbenchLink(Session& session, Operator& op, TMainForm& form)
    : commands_(form.Commands()), devices_(deviceStore_, portList_),
      link_(session, op, port_, clock_),
      setup_(session, op, link_, port_), context_{session, op,     link_,
                                                  setup_,  &form,  form.Space().MdiArea(),
                                                  nullptr, nullptr} {
    port_.channelDevice = [this](TComPortNumber channel) {
        return devices_.Resolve(static_cast<int>(channel)).device;
    };
    setup_.channelDevices = &devices_;
    context_.showSettingsSummary = [this] { setup_.ShowSettingsSummary(); };
    context_.activeScriptLines = [&form]() -> std::optional<std::vector<std::string>> {
        if (TMDIChild* doc = form.Space().ActiveDocument())
            return doc->Lines();
        return std::nullopt;
    };
    QObject::connect(&port_, &TCommPortDriver::beep, &form,
                     [&op] { op.playSound(Sound::Default); });
    QObject::connect(&link_, &ControllerLink::traceLine, &form.Space(),
                     &Workspace::AppendTraceLine);
    QObject::connect(&setup_, &SerialSetup::panelText, &form,
                     [&form](int panel, const QString& text) { form.SetPanelText(panel, text); });
    setup_.setMainMenusEnabled = [&form](bool enabled) { form.SetMainMenusEnabled(enabled); };
    BindSerialSetupDialog(setup_, op, &form);
    link_.serialSetupHook = [this] { setup_.SetSerialClick(); };

    // A command asked to end (the main window closing) ends its link waits at once.
    commands_.cancelRunning = [this] { link_.RequestCancel(); };
    commands_.clearCancel = [this] { link_.ClearCancel(); };
    // The start-up serial set-up that the state file asks for, and the port closed as the
    // last step of a shut-down.
    QObject::connect(&form.State(), &WorkspaceState::serialInitWanted, &port_,
                     [this] { setup_.SerialInit(); });
    QObject::connect(&form, &TMainForm::shutDown, &port_, [this] {
        if (port_.IsOpen())
            port_.Close();
    });
}

WorkbenchLink::~WorkbenchLink() {
    commands_.cancelRunning = nullptr;
    commands_.clearCancel = nullptr;
    if (port_.IsOpen())
        port_.Close();
}

} // namespace orvant
