#pragma once
// The session log: every trace line of a run, as it is traced, in a file of the per-user
// state folder ($XDG_STATE_HOME/orvant, else ~/.local/state/orvant), one file per run named
// by its start time ("session-2026-12-13-002455-123.log"). A header says which program and
// version wrote it and when; each line is prefixed by its date and time to the millisecond.
// Records of the link set-up and of downloads are comment lines (";") among the trace lines.
//
// Each line is stored in the file's pages as it is traced, through a shared mapping of a
// reserve of the file (taken 1 MiB at a time and written with zeros, so that a full disk is an
// error when the reserve is taken, never when a line is stored; the mapping spans 16 MiB of
// the file): a process killed at any moment leaves in the file every line traced before, and at
// most the one in flight is missing. The log does not sync to disk. The reserve not used is cut
// off when the log is closed; a killed run's log keeps zero bytes after its last line until the
// next start trims them (each run holds a lock on its log, so that a start never trims a log
// that is still written).
//
// A log that cannot be written (the folder is not usable, the disk is full, the file size
// limit) is reported once through the problem callback and the run goes on without it. So is
// a log that another program cuts shorter while it is written: a guard catches the bus error
// that the next store into the mapping raises, and the run goes on.

#include <cstdint>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace orvant {

// Logs kept: the newest 20, and no more than 100 MB together.
inline constexpr std::size_t kSessionLogsKept = 20;
inline constexpr std::uint64_t kSessionLogBytesKept = 100ull * 1000 * 1000;

// $XDG_STATE_HOME/orvant when that is an absolute path, else ~/.local/state/orvant.
std::string SessionLogFolder();

// The setting that turns the log off: the per-user file
// $XDG_CONFIG_HOME/orvant/session-log.conf (else ~/.config/orvant/session-log.conf) with the
// line "log=off". Missing, or any other value: the log is on.
std::string SessionLogSettingPath();
bool SessionLogWanted();

// The file name of a log begun at `start` (local time), for example
// "session-2026-12-13-002455-123.log".
std::string SessionLogName(std::time_t seconds, int milliseconds);

// Cuts the unused reserve (zero bytes at the end) off the logs of runs that no longer run.
void TrimSessionLogsLeftBehind(const std::string& folder);

// Removes the logs beyond the `keep` newest, and the older ones beyond `maxBytes` together,
// leaving room for one more. Only regular files named as logs are removed.
void RemoveOldSessionLogs(const std::string& folder, std::size_t keep = kSessionLogsKept,
                          std::uint64_t maxBytes = kSessionLogBytesKept);

// What the header and the link records say of the link.
struct SessionLogLink {
    std::string channel; // "COM1"
    std::string device;  // "/dev/ttyUSB0"
    int rate = 0;        // bit/s
    std::string model;   // "K2207E2", or "unknown"
};

class SessionLog {
public:
    using ProblemReport = std::function<void(const std::string& problem)>;

    // Makes the folder when missing, trims and removes old logs and begins this run's log with its
    // header ("; ORVANT PC Utilities session log", the program and version, the date).
    SessionLog(std::string folder, std::string program, std::string version, ProblemReport report);
    ~SessionLog(); // writes what is gathered and closes the file
    SessionLog(const SessionLog&) = delete;
    SessionLog& operator=(const SessionLog&) = delete;

    // The file, empty when none could be begun.
    const std::string& Path() const { return path_; }
    // Why the log stopped, empty while it is written.
    const std::string& Problem() const { return problem_; }

    // One trace line, stamped, into the file at once.
    void Line(std::string_view traceLine);
    // A record of the link: channel, device, rate and the model identified. Written at once.
    void LinkRecord(const SessionLogLink& link);
    // A comment record (a download's end), stamped.
    void Record(std::string_view text);

private:
    // "2026-12-13 00:24:55.123 " for now.
    std::string_view Stamp();
    // Stores the parts one after the other at the end of the log.
    void Put(std::initializer_list<std::string_view> parts);
    // Makes room in the mapped reserve for `bytes` more; false (reported) when it failed.
    bool Reserve(std::size_t bytes);
    void Close();
    void Fail(const std::string& problem);
    // Stops the log whose mapping lost its file under a store (the file cut by another
    // program), with the report.
    void StopCut();

    std::string folder_;
    std::string path_;
    std::string problem_;
    ProblemReport report_;
    int fd_ = -1;
    int guardSlot_ = -1;  // this log's place in the guard against a file cut under the mapping
    char* map_ = nullptr; // the mapped reserve
    std::uint64_t mapOffset_ = 0; // where it begins in the file
    std::size_t mapLength_ = 0;
    std::uint64_t size_ = 0;     // the bytes of the log
    std::uint64_t reserved_ = 0; // where the reserve ends in the file
    std::time_t stampSecond_ = -1;
    std::string stampPrefix_; // "2026-12-13 00:24:55.000 " of stampSecond_
    // The stamp's millisecond holds while the processor's time-stamp counter says that it
    // cannot have ended yet: the clock is read about once a millisecond, however many lines.
    struct StampCounter {
        double ticksPerNs = 0;       // a lower bound of the counter's rate; 0: not known (yet)
        std::uint64_t readAt = 0;    // the counter just before the clock's last reading
        std::uint64_t holds = 0;     // ticks after readAt while its millisecond surely lasts
        std::uint64_t measureAt = 0; // the counter and the monotonic clock when its rate began
        std::int64_t measureNs = -1; // to be measured; -1: the counter is not used
    } counter_;
};

// One log of the folder, as `orvant-cli log` lists it.
struct SessionLogEntry {
    std::string path;
    std::string started;    // "2026-12-13 00:24:55.123", from the name
    std::uint64_t size = 0; // without the reserve of a log still written
    std::string model;      // the last model its link records name within its first 64 KiB
};

// The logs of `folder`, newest first.
std::vector<SessionLogEntry> ListSessionLogs(const std::string& folder);

} // namespace orvant
