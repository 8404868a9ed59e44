#pragma once
// What a menu command needs to do its work: the session, the operator, the controller link,
// the serial setup, the sender of command lines, the active script, the window its dialogs
// belong to, and the workspace.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QMdiArea;
class QObject;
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
    // The active editor document as an object that ends when the document closes; null when
    // no editor document is active. What a download leaves behind is kept per document.
    virtual QObject* ActiveScriptDocument() { return nullptr; }
    // The first and the last line (from 1) that the cursor or the selection of the active
    // editor document touches, and whether there is a selection at all.
    struct Selection {
        std::size_t first = 0;
        std::size_t last = 0;
        bool selected = false;
    };
    virtual std::optional<Selection> ActiveScriptSelection() { return std::nullopt; }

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
