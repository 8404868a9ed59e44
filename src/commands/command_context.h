#pragma once
// What a menu command needs to do its work: the session, the operator, the controller link,
// the serial setup, the sender of command lines, the active script, the window its dialogs
// belong to, and the workspace.

#include <optional>
#include <string>
#include <vector>

class QMdiArea;
class QWidget;

namespace orvant {

class ControllerLink;
class LineSender;
class Operator;
class SerialSetup;
class Session;

// The lines of the active child window when it is an editor document.
class ActiveScript {
public:
    // Nothing when the trace window or another child is active, or no window is open.
    virtual std::optional<std::vector<std::string>> ActiveScriptLines() = 0;

protected:
    ~ActiveScript() = default;
};

struct CommandContext {
    Session& session;
    Operator& op;
    ControllerLink& link;
    SerialSetup& serialSetup;
    // Sends a command line; on a port that is not ready it warns and runs the serial setup
    // first (CommandLineSender).
    LineSender& sender;
    ActiveScript& activeScript;
    // Parent of the command's dialogs (the main window); may be null in tests.
    QWidget* dialogParent = nullptr;
    // The workspace that holds child windows (editor documents, calculators).
    QMdiArea* workspace = nullptr;

    // Rebuilds status panel 2 from the settings of the current address.
    void ShowSettingsSummary() const;
};

} // namespace orvant
