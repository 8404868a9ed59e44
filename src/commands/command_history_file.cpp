/*
 * Loads the command-line history from its file when constructed and rewrites the whole file after
 * each added line. The constructor reads the file through the bounded regular-file reader. A
 * missing file leaves the history empty. Any other read or parse failure is kept in readProblem_,
 * and from then on Add never writes the file.
 */
#include "commands/command_history_file.h"

#include "files/regular_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvant {

CommandHistoryFile::CommandHistoryFile(QString filePath) : filePath_(std::move(filePath)) {
    const std::string path = filePath_.toStdString();
    const FileReadResult read = ReadRegularFile(path, kMaxCommandHistoryFileBytes);
    if (read.status == FileStatus::Missing)
        return;
    std::string problem;
    if (read.status != FileStatus::Ok) {
        problem = FileReadProblem(read, kMaxCommandHistoryFileBytes);
    } else if (auto lines = ParseCommandHistory(read.bytes, &problem)) {
        history_.Assign(std::move(*lines));
        return;
    }
    // Reached both for a bad read status and for bytes that ParseCommandHistory refused; in both
    // cases the history stays empty.
    readProblem_ = "cannot read " + path + ": " + problem + "; it is left as it is";
}

QString CommandHistoryFile::DefaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/orvant/command-history");
}

std::string CommandHistoryFile::Add(const std::string& line) {
    const std::string* newest = history_.Newest();
    // An empty line, or one equal to the newest entry, is still handed to the history, but the
    // file is not rewritten for it.
    const bool unchanged = line.empty() || (newest && *newest == line);
    history_.Add(line);
    if (unchanged || !readProblem_.empty())
        return {};
    const std::string path = filePath_.toStdString();
    // Creates the missing folders first, so a first run can write the file.
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    const std::string problem = ReplaceRegularFile(path, CommandHistoryText(history_.Lines()));
    return problem.empty() ? problem : "cannot write " + path + ": " + problem;
}

} // namespace orvant
