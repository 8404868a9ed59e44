#pragma once
// What the trace window's command line knows without a window: the history of the lines
// sent, the hint for the command being typed, completion, and the history's file text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvant {

class Session;

// Lines the history keeps; older ones fall off.
inline constexpr std::size_t kCommandHistoryLimit = 1000;

class CommandHistory {
public:
    // Adds a sent line as the newest; an empty line, or one equal to the newest, adds nothing.
    // Ends a walk.
    void Add(std::string line);
    // Takes the lines of a file, oldest first, keeping the newest kCommandHistoryLimit.
    void Assign(std::vector<std::string> lines);
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::string* Newest() const { return lines_.empty() ? nullptr : &lines_.back(); }

    // Up: the line before the one shown (the newest at first); none at the oldest.
    std::optional<std::string> Older();
    // Down: the line after the one shown; none past the newest (the entry is then what was
    // being typed before the walk).
    std::optional<std::string> Newer();
    void EndWalk() { walk_ = lines_.size(); }
    bool Walking() const { return walk_ < lines_.size(); }

    // The newest line older than the one at `before` (lines.size() for all of them) that
    // holds `fragment`, small and capital letters alike; none when no line does.
    std::optional<std::size_t> SearchBackward(std::string_view fragment, std::size_t before) const;

private:
    std::vector<std::string> lines_; // oldest first
    std::size_t walk_ = 0;           // the line shown by a walk; lines_.size() outside one
};

// The history file: one line each, oldest first, each ended by a line feed.
std::string CommandHistoryText(const std::vector<std::string>& lines);
// The lines of a history file; none when it holds what a history never holds (a control
// byte such as NUL, a line longer than kMaxCommandHistoryLine), with `problem` saying what.
inline constexpr std::size_t kMaxCommandHistoryLine = 1024;
std::optional<std::vector<std::string>> ParseCommandHistory(std::string_view text,
                                                            std::string* problem);

// The hint under the entry: what the command being typed means and what it accepts for the
// identified model, for example "V velocity, 16 to 20000 (K2207E2)". Empty for an empty or
// comment-only line.
std::string CommandLineHint(std::string_view typed, const Session& session);

// What Tab offers for `typed`: the command words ("V", "G+", ...) and the lines of the history
// (newest first) that begin with it, small and capital letters alike, each once.
std::vector<std::string> CommandLineCompletions(std::string_view typed,
                                                const CommandHistory& history);
// The entry after Tab: the longest beginning that all completions share, written as they
// write it; `typed` itself when there are none.
std::string CompletedCommandLine(std::string_view typed,
                                 const std::vector<std::string>& completions);

// The checker's message for a refused line as one line, the text of ShowCommandError's box.
std::string CommandLineRefusal(std::uint16_t code);

} // namespace orvant
