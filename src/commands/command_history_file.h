#pragma once
// The command line's history, kept per user across runs beside the port choices
// ($XDG_CONFIG_HOME/orvant/command-history). The file is read through the bounded
// regular-file reader and replaced with the checked whole-file write; a file that could not
// be read and understood whole (a FIFO, a folder, one too large, one holding binary data) is
// reported and never written over: the history then lives for this run only.

#include "language/command_line_assist.h"

#include <QString>

#include <cstdint>
#include <string>

namespace orvant {

// Far beyond 1000 lines of the longest line a history holds.
inline constexpr std::uint64_t kMaxCommandHistoryFileBytes =
    (kMaxCommandHistoryLine + 2) * kCommandHistoryLimit;

class CommandHistoryFile {
public:
    // Reads the file now.
    explicit CommandHistoryFile(QString filePath = DefaultFilePath());

    static QString DefaultFilePath();
    const QString& FilePath() const { return filePath_; }

    CommandHistory& History() { return history_; }
    // Why the file was not read, for example "cannot read /home/u/.config/orvant/
    // command-history: it is a FIFO, not a regular file; it is left as it is"; empty when it
    // was read or did not exist.
    const std::string& ReadProblem() const { return readProblem_; }

    // Adds a sent line and writes the file. Empty on success (or when the file is left alone
    // after a failed read), otherwise why the file could not be written.
    std::string Add(const std::string& line);

private:
    QString filePath_;
    CommandHistory history_;
    std::string readProblem_;
};

} // namespace orvant
