/*
 * Formats one download record for the session log. A negative duration is clamped to zero and
 * "line" or "lines" follows the count, so 3.4561 seconds prints as "3.456 s".
 */
#include "language/session_log_texts.h"

#include <cstdio>

namespace orvant {

std::string DownloadLogRecord(std::string_view document, std::size_t linesSent, double seconds,
                              std::string_view end) {
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.3f s", seconds < 0 ? 0.0 : seconds);
    return "download: " + std::string(document) + ", " + std::to_string(linesSent) +
           (linesSent == 1 ? " line sent, " : " lines sent, ") + duration + ", " + std::string(end);
}

} // namespace orvant
