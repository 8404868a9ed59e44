#pragma once
// Where a download of a script stopped, and what going on from there needs: the first line
// the controller did not get whole, the kind of stop, whether the device took a part of that
// line, and the lines above it as they were, so that an edit above the stop point is seen.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace orvant {

enum class DownloadStopKind {
    Cancelled,    // the operator pressed Cancel, or the main window closed
    PortNotReady, // the port was not ready and the serial setup left it so
    WriteFailed,  // the device refused the line, took no bytes of it, or went away
};

struct DownloadStop {
    std::size_t line = 0; // file line number (from 1) of the first line not got whole
    std::size_t last = 0; // the last line of the download that stopped (its range's end)
    DownloadStopKind kind = DownloadStopKind::Cancelled;
    bool insideLine = false;             // the device took a part of `line`
    std::vector<std::string> linesAbove; // lines 1 .. line − 1 at the stop
};

// The stop of a download of `lines` that ended before `line`.
DownloadStop MakeDownloadStop(const std::vector<std::string>& lines, std::size_t line,
                              std::size_t last, DownloadStopKind kind, bool insideLine);

// True when a line above the stop point differs from what it was at the stop (changed,
// inserted or removed): the controller's program no longer matches the script above it.
bool EditedAbove(const DownloadStop& stop, const std::vector<std::string>& lines);

// The lines of a range "A-B" (both from 1, A <= B), or {0, 0} when `text` is not one.
std::pair<std::size_t, std::size_t> ParseLineRange(const std::string& text);

// A line number from 1 written in decimal digits only, or 0.
std::size_t ParseLineNumber(const std::string& text);

// The offer after a stop between two lines: its text and the caption of its default button.
std::string ResumeOfferText(const DownloadStop& stop);
std::string ResumeButtonText(std::size_t line);
// The offer after a stop inside a line: only a whole download again.
std::string BrokenLineText(std::size_t line);
// The offer when the script was edited above the stop point since.
std::string EditedAboveText(std::size_t line);
inline constexpr const char* kStartOverButtonText = "Start over from line &1";

} // namespace orvant
