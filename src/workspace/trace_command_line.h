#pragma once
// The trace window's command line: a one-line entry under the trace. Enter checks the line
// as every typed line is checked and sends it; a refused line stays in the entry with the
// checker's message beside it, so that typing can go on. Up and Down walk the lines sent,
// Ctrl+R searches them backwards, Tab completes, Escape clears, Ctrl+Enter sends the last
// line again; a hint under the entry says what the command being typed accepts.

#include <QWidget>

#include <string>

class QLabel;
class QLineEdit;

namespace orvant {

class CommandHistoryFile;
class CommandRegistry;
struct CommandContext;

class TraceCommandLine : public QWidget {
    Q_OBJECT
public:
    explicit TraceCommandLine(QWidget* parent = nullptr);

    // Joins the entry to the menu commands' context, their one-at-a-time rule and the history
    // kept per user; until then Enter sends nothing. A history file that could not be read is
    // reported beside the entry.
    void Attach(CommandContext& context, CommandRegistry& commands, CommandHistoryFile& history);

    QLineEdit* Entry = nullptr; // the line being typed
    QLabel* Message = nullptr;  // beside the entry: why the last line was not sent
    QLabel* Hint = nullptr;     // under the entry: the command's meaning and range

    // Enter: checks and sends the entry's line.
    void SendEntry();
    // Ctrl+Enter: sends the newest line of the history again.
    void SendLastAgain();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMessage(const std::string& text);
    void UpdateHint();
    void WalkOlder();
    void WalkNewer();
    void SearchBackward();
    void Complete();
    void SetEntryText(const std::string& text);

    CommandContext* context_ = nullptr;
    CommandRegistry* commands_ = nullptr;
    CommandHistoryFile* history_ = nullptr;
    std::string draft_; // what was typed before Up began a walk
    bool searching_ = false;
    std::string searchFragment_;
    std::size_t searchAt_ = 0; // the line the search found last
};

} // namespace orvant
