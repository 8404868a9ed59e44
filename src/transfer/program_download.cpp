/*
 * Runs a script through the command checker line by line and sends each accepted line through the
 * line sender. It first counts, on a copy of the session, how many lines will go out, so the
 * progress watcher can be told the total. Both passes skip blank lines and stop after range.last.
 */
#include "transfer/program_download.h"

#include "language/command_checker.h"
#include "language/controller_models.h"
#include "language/program_checker.h"
#include "language/session.h"
#include "link/line_sender.h"

namespace orvant {

std::string DownloadWorkingCopy(const std::string& line) {
    return std::string(TrimmedScriptLine(line));
}

std::size_t CountLinesToSend(const std::vector<std::string>& lines, const Session& session,
                             DownloadRange range) {
    // This is a copy because checking lines changes the session, and the send pass must start from
    // the same settings to accept the same lines.
    Session probe = session;
    std::size_t count = 0;
    for (std::size_t i = 0; i < lines.size() && i + 1 <= range.last; ++i) {
        std::string copy = DownloadWorkingCopy(lines[i]);
        if (copy.empty())
            continue;
        // The checker may leave a comment line empty, so the copy is tested again after the check.
        // Lines above range.first are checked but never counted.
        if (PassesProgramCheck(CheckCommandLine(copy, probe)) && !copy.empty() &&
            i + 1 >= range.first)
            ++count;
    }
    return count;
}

namespace {
// The first line from `from` on that holds more than blanks and a comment; past the end
// when none does.
std::size_t NextLineToSend(const std::vector<std::string>& lines, std::size_t from) {
    while (from <= lines.size()) {
        const std::string copy = DownloadWorkingCopy(lines[from - 1]);
        if (!copy.empty() && copy[0] != ';')
            return from;
        ++from;
    }
    return from;
}
} // namespace

DownloadResult SendProgramLines(const std::vector<std::string>& lines, Session& session,
                                LineSender& sender, const RefusedLineSink& refused,
                                DownloadProgress* progress, DownloadRange range) {
    DownloadResult result;
    const std::size_t total = progress ? CountLinesToSend(lines, session, range) : 0;
    if (progress)
        progress->Begin(total, SendGapSeconds(session.ModelCode()));
    for (std::size_t i = 0; i < lines.size() && i + 1 <= range.last; ++i) {
        const std::size_t number = i + 1;
        std::string copy = DownloadWorkingCopy(lines[i]);
        if (copy.empty())
            continue;
        // The check runs before the range test so that lines above `first` still set the session.
        // Their result code is ignored, so they never count as refused.
        const std::uint16_t code = CheckCommandLine(copy, session);
        if (number < range.first)
            continue; // the controller holds it already: only its settings count
        if (!PassesProgramCheck(code)) {
            ++result.linesRefused;
            if (refused)
                refused(number, lines[i], code);
            continue;
        }
        if (copy.empty())
            continue; // a comment line: nothing to send
        const SendOutcome outcome = sender.SendCommand(copy);
        if (outcome.status == SendOutcome::Cancelled) {
            result.end = DownloadResult::Cancelled;
            result.stopLine = number;
            break;
        }
        if (outcome.status == SendOutcome::NotReady) {
            result.end = DownloadResult::PortNotReady;
            result.failedLine = number;
            result.stopLine = number;
            break;
        }
        if (outcome.status == SendOutcome::WriteFailed) {
            result.end = DownloadResult::WriteFailed;
            result.failedLine = number;
            result.failReason = outcome.reason;
            result.stopLine = number;
            result.insideLine = outcome.taken > 0;
            break;
        }
        ++result.linesSent;
        if (progress && result.linesSent < total && !progress->LineSent(result.linesSent, total)) {
            result.end = DownloadResult::Cancelled;
            // The line just sent went out whole, so the download goes on from the next line that
            // is not blank or a comment. This is past the end when none follows.
            result.stopLine = NextLineToSend(lines, number + 1);
            break;
        }
    }
    if (progress)
        progress->End();
    return result;
}

} // namespace orvant
