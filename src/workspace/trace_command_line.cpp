/*
 * Drives the trace window's one-line command entry. An event filter on the QLineEdit takes Enter,
 * Ctrl+Enter, Up, Down, Tab, Escape and Ctrl+R ahead of the entry and of menu shortcuts, and turns
 * them into sends, history walks, completion and reverse search. Nothing is sent until Attach
 * supplies the command context, the registry and the history file. SendEntry checks and sends the
 * typed line inside the registry's RunExclusive; only a sent line is cleared and added to the
 * history. Message shows why a line was not sent or a history problem. Hint shows the command
 * hint, the completion list or the search state.
 */
#include "workspace/trace_command_line.h"

#include "commands/command_context.h"
#include "commands/command_history_file.h"
#include "commands/command_registry.h"
#include "commands/typed_line.h"
#include "language/command_line_assist.h"
#include "language/session.h"
#include "link/operator.h"
#include "link/serial_setup.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace orvant {

namespace {

// Entry text crosses to the command code as single-byte strings, and FromLatin1 turns bytes back
// into one character each.
std::string Latin1(const QString& text) {
    return text.toLatin1().toStdString();
}

QString FromLatin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Lines on the wire are at most this long; the entry takes no more.
constexpr int kEntryLength = 255;
// Completions listed in the hint; the rest are counted.
constexpr std::size_t kCompletionsShown = 24;

} // namespace

TraceCommandLine::TraceCommandLine(QWidget* parent) : QWidget(parent) {
    setObjectName("CommandLinePanel");
    Entry = new QLineEdit(this);
    Entry->setObjectName("CommandLine");
    Entry->setMaxLength(kEntryLength);
    Entry->setPlaceholderText("Command (Enter sends; Up, Down: sent lines; Tab completes)");
    Message = new QLabel(this);
    Message->setObjectName("CommandMessage");
    Message->setStyleSheet("color: #b00000;");
    Hint = new QLabel(this);
    Hint->setObjectName("CommandHint");
    Hint->setTextFormat(Qt::PlainText);
    Message->setTextFormat(Qt::PlainText);
    // The trace window starts narrow: longer texts wrap instead of being cut off.
    Hint->setWordWrap(true);
    Message->setWordWrap(true);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    grid->addWidget(Entry, 0, 0);
    grid->addWidget(Message, 0, 1);
    grid->addWidget(Hint, 1, 0, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    // The filter sits on the entry itself, so the entry's key events reach eventFilter before the
    // entry handles them.
    Entry->installEventFilter(this);
    // textEdited fires only for the user's own edits, not for SetEntryText. A walk or search
    // therefore goes on while it fills the entry, and ends once the user changes the line.
    connect(Entry, &QLineEdit::textEdited, this, [this] {
        if (history_)
            history_->History().EndWalk();
        searching_ = false;
    });
    // textChanged also fires for text set by code, so the hint follows recalled and completed
    // lines too.
    connect(Entry, &QLineEdit::textChanged, this, [this] { UpdateHint(); });
}

void TraceCommandLine::Attach(CommandContext& context, CommandRegistry& commands,
                              CommandHistoryFile& history) {
    context_ = &context;
    commands_ = &commands;
    history_ = &history;
    // A controller identified, or settings changed: the hint says what now holds.
    connect(&context.serialSetup, &SerialSetup::modelOrSettingsChanged, this,
            &TraceCommandLine::UpdateHint, Qt::UniqueConnection);
    // A second Attach does not connect UpdateHint twice, because of Qt::UniqueConnection.
    ShowMessage(history.ReadProblem().empty() ? "" : "History: " + history.ReadProblem());
    UpdateHint();
}

void TraceCommandLine::ShowMessage(const std::string& text) {
    Message->setText(FromLatin1(text));
    // The tooltip repeats the text so that a long message can still be read whole.
    Message->setToolTip(Message->text());
}

void TraceCommandLine::UpdateHint() {
    // Before Attach there is no session to ask, so the hint stays empty.
    if (!context_) {
        Hint->clear();
        return;
    }
    Hint->setText(FromLatin1(CommandLineHint(Latin1(Entry->text()), context_->session)));
    Hint->setToolTip(Hint->text());
}

void TraceCommandLine::SetEntryText(const std::string& text) {
    Entry->setText(FromLatin1(text));
    // end(false) puts the cursor after the text without selecting anything.
    Entry->end(false);
}

void TraceCommandLine::SendEntry() {
    if (!context_) {
        return;
    }
    const std::string typed = Latin1(Entry->text());
    TypedLineResult result;
    // When RunExclusive reports that it did not run, the function returns at once and the typed
    // line stays in the entry.
    const bool ran = commands_->RunExclusive([&] {
        result = SendTypedLine(*context_, typed, RefusalReport::AlertOnly);
        // An accepted line may have changed the settings or the current address.
        if (result.sent())
            context_->ShowSettingsSummary();
    });
    if (!ran)
        return; // another command runs: the line stays for later
    // Every attempt that ran ends the walk and the search, whether or not it was sent.
    searching_ = false;
    history_->History().EndWalk();
    if (!result.sent()) {
        // A line the checker refused stays in the entry, with the refusal beside it.
        ShowMessage(CommandLineRefusal(result.code));
        return;
    }
    switch (result.outcome.status) {
    case SendOutcome::Empty: // blank or comment only: nothing to send
        Entry->clear();
        ShowMessage("");
        return;
    case SendOutcome::NotReady:
        ShowMessage("Not sent: the serial port is not set up");
        return;
    case SendOutcome::Cancelled:
        ShowMessage("Not sent: the command was ended");
        return;
    case SendOutcome::WriteFailed:
        ShowMessage("The controller did not take the line: " + result.outcome.reason);
        return;
    case SendOutcome::Sent:
        break;
    }
    Entry->clear();
    // Only a sent line is cleared and added. A non-empty result from Add is shown as a history
    // problem.
    const std::string problem = history_->Add(typed);
    ShowMessage(problem.empty() ? "" : "History: " + problem);
}

void TraceCommandLine::SendLastAgain() {
    // With no history, or no newest line, only the default sound plays, and only once attached.
    if (!history_ || !history_->History().Newest()) {
        if (context_)
            context_->op.playSound(Sound::Default);
        return;
    }
    // The newest line goes through the same checks as a typed Enter.
    SetEntryText(*history_->History().Newest());
    SendEntry();
}

void TraceCommandLine::WalkOlder() {
    CommandHistory& history = history_->History();
    // The first Up saves the unfinished line in draft_, so that Down past the newest line gives it
    // back.
    if (!history.Walking())
        draft_ = Latin1(Entry->text());
    // At the oldest line the entry is left as it is and the default sound plays.
    if (const auto line = history.Older())
        SetEntryText(*line);
    else
        context_->op.playSound(Sound::Default);
}

void TraceCommandLine::WalkNewer() {
    CommandHistory& history = history_->History();
    // Down outside a walk does nothing. When Newer has no line left, the draft comes back.
    if (!history.Walking())
        return;
    const auto line = history.Newer();
    SetEntryText(line ? *line : draft_);
}

void TraceCommandLine::SearchBackward() {
    const CommandHistory& history = history_->History();
    // The first Ctrl+R takes the entry's text as the fragment and starts at one past the last
    // line; later presses continue from the last match. With 3 lines the first search starts at 3,
    // and a match at 1 makes the next one start from 1.
    if (!searching_) {
        searchFragment_ = Latin1(Entry->text());
        searchAt_ = history.Lines().size();
    }
    const auto found = history.SearchBackward(searchFragment_, searchAt_);
    // A failed search leaves searching_ and searchAt_ as they were, and the entry keeps the last
    // match.
    if (!found) {
        context_->op.playSound(Sound::Default);
        Hint->setText(FromLatin1("No older line sent holds \"" + searchFragment_ + "\""));
        return;
    }
    searching_ = true;
    searchAt_ = *found;
    SetEntryText(history.Lines()[*found]);
    Hint->setText(FromLatin1("Search back for \"" + searchFragment_ +
                             "\" (Ctrl+R: older, Enter: send, Escape: clear)"));
}

void TraceCommandLine::Complete() {
    const std::string typed = Latin1(Entry->text());
    const std::vector<std::string> completions = CommandLineCompletions(typed, history_->History());
    if (completions.empty()) {
        context_->op.playSound(Sound::Default);
        return;
    }
    // CompletedCommandLine extends the typed text as far as the completions allow. A single
    // candidate ends here; several are listed in the hint.
    const std::string completed = CompletedCommandLine(typed, completions);
    if (completed != typed)
        SetEntryText(completed);
    if (completions.size() == 1)
        return;
    std::string list = "Completions:";
    // With 30 completions, the first 24 are listed, followed by "(6 more)".
    for (std::size_t i = 0; i < completions.size() && i < kCompletionsShown; ++i)
        list += "  " + completions[i];
    if (completions.size() > kCompletionsShown)
        list += "  (" + std::to_string(completions.size() - kCompletionsShown) + " more)";
    Hint->setText(FromLatin1(list));
}

bool TraceCommandLine::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Entry ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is masked, so the keypad's Enter and arrows count as the main keys.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool ours =
        (enter && (mods == Qt::NoModifier || mods == Qt::ControlModifier)) ||
        (mods == Qt::NoModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                                    key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab)) ||
        (mods == Qt::ControlModifier && key->key() == Qt::Key_R);
    if (!ours)
        return QWidget::eventFilter(watched, event);
    // For the same keys, ShortcutOverride is accepted so that no menu shortcut fires, and the
    // KeyPress that follows does the work.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // the entry's keys, before any shortcut of the menus
        return true;
    }
    // Before Attach the keys are still swallowed, so Tab does not move the focus out of the entry.
    if (!context_) {
        return true;
    }
    if (enter && mods == Qt::ControlModifier)
        SendLastAgain();
    else if (enter)
        SendEntry();
    else if (key->key() == Qt::Key_Up)
        WalkOlder();
    else if (key->key() == Qt::Key_Down)
        WalkNewer();
    else if (key->key() == Qt::Key_Tab)
        Complete();
    else if (key->key() == Qt::Key_R)
        SearchBackward();
    else {
        // Escape clears the entry and the message and ends any walk or search.
        Entry->clear();
        ShowMessage("");
        history_->History().EndWalk();
        searching_ = false;
    }
    return true;
}

} // namespace orvant
