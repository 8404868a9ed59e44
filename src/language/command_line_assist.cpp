/*
 * Keeps the command line's history and builds its hint and its Tab completions. CommandHistory
 * holds the sent lines oldest first, at most kCommandHistoryLimit of them, with a walk index that
 * equals the line count outside a walk: Add and EndWalk put it there, and Older and Newer move it.
 * CommandLineHint reads the first character before any ';' as the command and describes what it
 * accepts for the session's current record and model. CommandLineCompletions gathers candidates,
 * and CompletedCommandLine reduces them to their shared beginning.
 */
#include "language/command_line_assist.h"

#include "language/acceleration_bands.h"
#include "language/command_checker.h"
#include "language/command_errors.h"
#include "language/command_reference.h"
#include "language/controller_models.h"
#include "language/session.h"

#include <algorithm>

namespace orvant {

namespace {

// Every comparison here folds through this one function, so searches, hints and completions agree
// on which characters are alike.
char Upper(char c) {
    return AsCommandCharacter(c);
}

bool StartsWithFolded(std::string_view text, std::string_view start) {
    if (start.size() > text.size())
        return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (Upper(text[i]) != Upper(start[i]))
            return false;
    return true;
}

bool ContainsFolded(std::string_view text, std::string_view fragment) {
    if (fragment.empty())
        return true;
    for (std::size_t i = 0; i + fragment.size() <= text.size(); ++i)
        if (StartsWithFolded(text.substr(i), fragment))
            return true;
    return false;
}

std::string RangeText(std::int32_t lo, std::int32_t hi) {
    return std::to_string(lo) + " to " + std::to_string(hi);
}

// What `command` accepts, said for the settings it would be checked against now.
std::string AcceptedNow(char command, const CommandSyntax& syntax, const Session& session) {
    // S picks the acceleration band: with a band, the range names that S, and without one it is 1
    // to 65000. M gives the step that a position must be a multiple of.
    const std::int32_t s = session.CurrentRecord().S;
    const std::int32_t m = session.CurrentRecord().M;
    switch (syntax.form) {
    case CommandForm::Single:
        return "no argument";
    case CommandForm::Acceleration:
        if (const std::optional<AccelerationLimits> band = StartStopBand(s))
            return RangeText(band->lo, band->hi) + " with S" + std::to_string(s);
        return RangeText(1, 65000);
    case CommandForm::Position:
        return RangeText(1, 16000000) + ", a multiple of " + std::to_string(UserStep(m));
    default:
        return AcceptedValuesFor(command, session.ModelCode());
    }
}

} // namespace

void CommandHistory::Add(std::string line) {
    // Past the limit the oldest lines go, so the newest kCommandHistoryLimit stay.
    if (!line.empty() && (lines_.empty() || lines_.back() != line)) {
        lines_.push_back(std::move(line));
        if (lines_.size() > kCommandHistoryLimit)
            lines_.erase(lines_.begin(),
                         lines_.begin() + static_cast<long>(lines_.size() - kCommandHistoryLimit));
    }
    // Runs even when nothing was added, so the next Up starts again from the newest line.
    EndWalk();
}

// Going through Add drops empty lines and repeats of the line before, and keeps the limit. With no
// lines, walk_ keeps its old value, which Older clamps and which Newer and Walking read as no
// walk.
void CommandHistory::Assign(std::vector<std::string> lines) {
    lines_.clear();
    for (std::string& line : lines)
        Add(std::move(line));
}

std::optional<std::string> CommandHistory::Older() {
    if (walk_ > lines_.size())
        walk_ = lines_.size();
    if (walk_ == 0)
        return std::nullopt;
    return lines_[--walk_];
}

std::optional<std::string> CommandHistory::Newer() {
    if (walk_ >= lines_.size())
        return std::nullopt;
    // Stepping onto lines_.size() ends the walk, so the entry goes back to what was typed.
    if (++walk_ == lines_.size())
        return std::nullopt;
    return lines_[walk_];
}

std::optional<std::size_t> CommandHistory::SearchBackward(std::string_view fragment,
                                                          std::size_t before) const {
    // `before` itself is not searched, so passing a found index continues the search further back.
    for (std::size_t i = std::min(before, lines_.size()); i-- > 0;)
        if (ContainsFolded(lines_[i], fragment))
            return i;
    return std::nullopt;
}

std::string CommandHistoryText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    return text;
}

std::optional<std::vector<std::string>> ParseCommandHistory(std::string_view text,
                                                            std::string* problem) {
    std::vector<std::string> lines;
    std::size_t number = 1;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            // A carriage return before the line feed is dropped, so a file with CRLF line ends
            // reads the same. Blank lines stay until the end so that `number` counts file lines.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(std::move(line));
            line.clear();
            ++number;
            continue;
        }
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7f) {
            if (problem)
                *problem = "line " + std::to_string(number) + " holds the control byte " +
                           std::to_string(c) + ", which a typed line never does";
            return std::nullopt;
        }
        line += static_cast<char>(c);
        // Checked after each byte, so a line of exactly kMaxCommandHistoryLine characters passes.
        // A carriage return counts here before it is dropped.
        if (line.size() > kMaxCommandHistoryLine) {
            if (problem)
                *problem = "line " + std::to_string(number) + " is longer than " +
                           std::to_string(kMaxCommandHistoryLine) + " characters";
            return std::nullopt;
        }
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    std::erase(lines, std::string());
    return lines;
}

std::string CommandLineHint(std::string_view typed, const Session& session) {
    // Text from ';' on is dropped, then leading spaces and control bytes, so a comment-only line
    // gives no hint. Only the first remaining character matters.
    typed = typed.substr(0, typed.find(';'));
    while (!typed.empty() && static_cast<unsigned char>(typed.front()) <= 32)
        typed.remove_prefix(1);
    if (typed.empty())
        return "";
    const char command = Upper(typed.front());
    const std::optional<CommandSyntax> syntax =
        CommandSyntaxOf(static_cast<unsigned char>(command));
    // The row is looked up only for a known syntax, so *syntax below always holds a value.
    const CommandReferenceRow* row = syntax ? CommandReferenceOf(command) : nullptr;
    if (!row)
        return "\"" + std::string(1, command) + "\" is not a command";
    std::string meaning = row->meaning;
    // The first letter is made small unless the second is also a capital: "Velocity" becomes
    // "velocity", while a leading abbreviation stays as it is.
    if (!meaning.empty() && meaning.front() >= 'A' && meaning.front() <= 'Z' &&
        (meaning.size() < 2 || !(meaning[1] >= 'A' && meaning[1] <= 'Z')))
        meaning.front() = static_cast<char>(meaning.front() - 'A' + 'a');
    const std::optional<ControllerModel> model = ModelByCode(session.ModelCode());
    return std::string(1, command) + " " + meaning + ", " + AcceptedNow(command, *syntax, session) +
           " (" + (model ? std::string(model->name) : std::string("before identification")) + ")";
}

std::vector<std::string> CommandLineCompletions(std::string_view typed,
                                                const CommandHistory& history) {
    std::vector<std::string> words;
    // Command words come first in reference order, then history lines newest first. Exact repeats
    // are dropped, but the same word in another letter case stays.
    for (const CommandReferenceRow& row : CommandReference()) {
        words.emplace_back(1, row.command);
        if (row.command == 'G') {
            words.emplace_back("G+");
            words.emplace_back("G-");
        }
    }
    const auto& lines = history.Lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        words.push_back(*it);
    std::vector<std::string> out;
    for (std::string& word : words)
        if (StartsWithFolded(word, typed) && std::find(out.begin(), out.end(), word) == out.end())
            out.push_back(std::move(word));
    return out;
}

std::string CompletedCommandLine(std::string_view typed,
                                 const std::vector<std::string>& completions) {
    if (completions.empty())
        return std::string(typed);
    std::string shared = completions.front();
    // shared is cut to the length that all completions agree on with letters folded, keeping the
    // first completion's spelling: typed "g" with "G+" and "G-" gives "G".
    for (const std::string& c : completions) {
        std::size_t n = 0;
        while (n < shared.size() && n < c.size() && Upper(shared[n]) == Upper(c[n]))
            ++n;
        shared.resize(n);
    }
    // Every completion begins with the typed text, so the shared part holds it whole.
    return shared.size() >= typed.size() ? shared : std::string(typed);
}

std::string CommandLineRefusal(std::uint16_t code) {
    std::string text(CommandErrorMessage(code));
    // Carriage returns break the message into lines; here they become spaces and trailing spaces
    // go, so one line remains.
    std::replace(text.begin(), text.end(), '\r', ' ');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace orvant
