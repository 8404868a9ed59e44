/*
 * Builds the session log line for a finished download: the result's end in words, then its
 * refusals and stop line, then the document name with the line range it covered.
 */
#include "transfer/download_log.h"

#include "language/session_log_texts.h"
#include "transfer/program_download.h"

namespace orvant {

std::string DownloadLogRecordOf(std::string_view document, const DownloadResult& result,
                                double seconds, DownloadRange range) {
    std::string end;
    switch (result.end) {
    case DownloadResult::Completed:
        end = "completed";
        break;
    case DownloadResult::Cancelled:
        end = "cancelled";
        break;
    case DownloadResult::PortNotReady:
        end = "port not ready";
        break;
    case DownloadResult::WriteFailed:
        end =
            "write failed at line " + std::to_string(result.failedLine) + ": " + result.failReason;
        break;
    }
    if (result.linesRefused > 0)
        end += ", " + std::to_string(result.linesRefused) + " refused";
    if (result.end != DownloadResult::Completed && result.stopLine > 0)
        end += (result.insideLine ? ", stopped inside line " : ", stopped before line ") +
               std::to_string(result.stopLine);
    std::string name(document);
    const bool toTheEnd = range.last == DownloadRange{}.last;
    if (range.first > 1 || !toTheEnd)
        name += toTheEnd
                    ? " from line " + std::to_string(range.first)
                    : " lines " + std::to_string(range.first) + "-" + std::to_string(range.last);
    return DownloadLogRecord(name, result.linesSent, seconds, end);
}

} // namespace orvant
