#include "language/download_resume.h"

#include <algorithm>

namespace orvant {

DownloadStop MakeDownloadStop(const std::vector<std::string>& lines, std::size_t line,
                              std::size_t last, DownloadStopKind kind, bool insideLine) {
    DownloadStop stop;
    stop.line = line;
    stop.last = last;
    stop.kind = kind;
    stop.insideLine = insideLine;
    const std::size_t above = std::min(lines.size(), line > 0 ? line - 1 : 0);
    stop.linesAbove.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(above));
    return stop;
}

bool EditedAbove(const DownloadStop& stop, const std::vector<std::string>& lines) {
    // The stop line itself must still be there for a resume to start from it.
    if (lines.size() < stop.line)
        return true;
    // Only the first linesAbove.size() lines are compared, which the check above keeps within
    // `lines`. Edits at or below the stop line do not count.
    return !std::equal(stop.linesAbove.begin(), stop.linesAbove.end(), lines.begin());
}

std::size_t ParseLineNumber(const std::string& text) {
    // At most nine digits keeps the value below 10^9. A sign, a space or any other character gives
    // 0, as does "0" itself.
    if (text.empty() || text.size() > 9)
        return 0;
    std::size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

std::pair<std::size_t, std::size_t> ParseLineRange(const std::string& text) {
    // Split at the first dash: "3-7" gives {3, 7}, while "7-3", "0-2", "3-" and "3-4-5" give {0,
    // 0}.
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos)
        return {0, 0};
    const std::size_t a = ParseLineNumber(text.substr(0, dash));
    const std::size_t b = ParseLineNumber(text.substr(dash + 1));
    if (a == 0 || b == 0 || a > b)
        return {0, 0};
    return {a, b};
}

namespace {
std::string StopCause(DownloadStopKind kind) {
    switch (kind) {
    case DownloadStopKind::Cancelled:
        return "The download was cancelled";
    case DownloadStopKind::PortNotReady:
        return "The download stopped: the COM port is not ready";
    case DownloadStopKind::WriteFailed:
        return "The download stopped: the device did not take the line";
    }
    return "The download stopped";
}
} // namespace

std::string ResumeOfferText(const DownloadStop& stop) {
    return StopCause(stop.kind) + " before line " + std::to_string(stop.line) +
           ".\rThe controller holds the lines above it.";
}

std::string ResumeButtonText(std::size_t line) {
    return "&Resume from line " + std::to_string(line);
}

std::string BrokenLineText(std::size_t line) {
    return "The download stopped inside line " + std::to_string(line) +
           ": the controller may hold a broken line.\rOnly a download from line 1 sets it "
           "right.";
}

std::string EditedAboveText(std::size_t line) {
    return "The script was edited above line " + std::to_string(line) +
           " since the download stopped there,\rso the controller's program no longer "
           "matches it.\rOnly a download from line 1 sets it right.";
}

} // namespace orvant
