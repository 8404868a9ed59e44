#pragma once
// The controller link of the running workbench: the link stack on the machine's ports, with
// the per-user device choices, the serial setup asking through the Serial Setup Dialog and
// disabling the main menus, joined to the main window's status bar, trace window and
// shut-down, and the context of the menu commands. It lives as long as the main window.

#include "commands/command_context.h"
#include "commands/command_history_file.h"
#include "commands/command_line_sender.h"
#include "link/channel_devices.h"
#include "link/link_stack.h"
#include "link/monotonic_clock.h"
#include "link/serial_port_list.h"
#include "link/serial_setup.h"

namespace orvant {

class Operator;
class Session;
class TMainForm;

class WorkbenchLink final : private SerialSetupUi, private ActiveScript {
public:
    WorkbenchLink(Session& session, Operator& op, TMainForm& form);
    ~WorkbenchLink();

    WorkbenchLink(const WorkbenchLink&) = delete;
    WorkbenchLink& operator=(const WorkbenchLink&) = delete;

    LinkStack& Stack() { return stack_; }
    TCommPortDriver& Port() { return stack_.Port(); }
    ControllerLink& Link() { return stack_.Link(); }
    SerialSetup& Setup() { return stack_.Setup(); }
    ChannelDevices& Devices() { return stack_.Devices(); }
    // What the menu commands work with: this link, the main window's session, operator,
    // workspace and active document.
    CommandContext& Context() { return context_; }
    // The lines sent from the trace window's command line, kept per user.
    CommandHistoryFile& History() { return history_; }

private:
    // The serial setup's user interface: the Serial Setup Dialog, the main menus.
    bool AskSettings(SerialChoices& choices, SerialSetup& setup) override;
    void SetMainMenusEnabled(bool enabled) override;
    // The lines of the active editor document.
    std::optional<std::vector<std::string>> ActiveScriptLines() override;
    QObject* ActiveScriptDocument() override;
    std::optional<Selection> ActiveScriptSelection() override;

    Operator& op_;
    TMainForm& form_;
    EnvironmentLookup environment_ = ProcessEnvironment;
    // The channels' devices: the operator's choices kept per user, the ports Qt lists.
    ChannelDeviceStore deviceStore_;
    SystemSerialPortList portList_;
    SteadyClock clock_;
    LinkStack stack_;
    CommandLineSender sender_;
    CommandContext context_;
    CommandHistoryFile history_;
};

} // namespace orvant
