#include "link/session_log.h"

#include "files/regular_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvant {

namespace {

constexpr char kPrefix[] = "session-";
constexpr char kSuffix[] = ".log";
// Gathered lines are written at the latest when they reach this much.
constexpr std::size_t kGatherBytes = 64 * 1024;
// Where `orvant-cli log` looks for the model.
constexpr std::uint64_t kHeadBytes = 64 * 1024;

bool IsLogName(const std::string& name) {
    return name.size() > sizeof kPrefix + sizeof kSuffix && name.starts_with(kPrefix) &&
           name.ends_with(kSuffix);
}

// Creates the folder and its missing parents (for the user alone). Empty, or the reason.
std::string MakeFolders(const std::string& path) {
    struct stat entry {};
    if (::stat(path.c_str(), &entry) == 0)
        return S_ISDIR(entry.st_mode) ? "" : path + " is not a folder";
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        if (std::string problem = MakeFolders(path.substr(0, slash)); !problem.empty())
            return problem;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return "cannot make the folder " + path + ": " + std::strerror(errno);
    return "";
}

struct FoundLog {
    std::string name;
    std::uint64_t size = 0;
};

// The regular files of `folder` named as logs, newest (greatest name) first.
std::vector<FoundLog> FindLogs(const std::string& folder) {
    std::vector<FoundLog> logs;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return logs;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (!IsLogName(name))
            continue;
        struct stat entry {};
        if (::lstat((folder + "/" + name).c_str(), &entry) != 0 || !S_ISREG(entry.st_mode))
            continue;
        logs.push_back({name, static_cast<std::uint64_t>(entry.st_size)});
    }
    ::closedir(dir);
    std::sort(logs.begin(), logs.end(),
              [](const FoundLog& a, const FoundLog& b) { return a.name > b.name; });
    return logs;
}

bool WriteAll(int fd, std::string_view bytes, std::string& problem) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            problem = n < 0 ? std::strerror(errno) : "the file took no bytes";
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string LocalDateTime(std::time_t seconds, const char* format) {
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[64];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// The first kHeadBytes of a regular file; empty for anything else.
std::string ReadHead(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return {};
    std::string bytes;
    struct stat entry {};
    if (::fstat(fd, &entry) == 0 && S_ISREG(entry.st_mode)) {
        bytes.resize(kHeadBytes);
        const ssize_t n = ::read(fd, bytes.data(), bytes.size());
        bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    ::close(fd);
    return bytes;
}

// The model that the last whole link record of `head` names.
std::string ModelOfHead(std::string_view head) {
    std::string model = "unknown";
    constexpr std::string_view kRecord = "; link: ";
    constexpr std::string_view kModel = ", model ";
    for (std::size_t at = 0; (at = head.find(kRecord, at)) != std::string_view::npos;) {
        const std::size_t end = head.find('\n', at);
        if (end == std::string_view::npos)
            break;
        const std::string_view record = head.substr(at, end - at);
        if (const std::size_t m = record.rfind(kModel); m != std::string_view::npos)
            model = std::string(record.substr(m + kModel.size()));
        at = end;
    }
    return model;
}

} // namespace

std::string SessionLogFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/orvant";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "") + "/.local/state/orvant";
}

std::string SessionLogSettingPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/orvant/session-log.conf";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "") + "/.config/orvant/session-log.conf";
}

bool SessionLogWanted() {
    const FileReadResult read = ReadRegularFile(SessionLogSettingPath(), 64 * 1024);
    if (read.status != FileStatus::Ok)
        return true;
    std::string_view text = read.bytes;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string line(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        std::erase_if(line, [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
        if (line == "log=off" || line == "log=no" || line == "log=false" || line == "log=0")
            return false;
    }
    return true;
}

std::string SessionLogName(std::time_t seconds, int milliseconds) {
    char millis[8];
    std::snprintf(millis, sizeof millis, "-%03d", milliseconds % 1000);
    return kPrefix + LocalDateTime(seconds, "%Y-%m-%d-%H%M%S") + millis + kSuffix;
}

void RemoveOldSessionLogs(const std::string& folder, std::size_t keep, std::uint64_t maxBytes) {
    std::uint64_t total = 0;
    std::size_t kept = 0;
    bool full = false;
    for (const FoundLog& log : FindLogs(folder)) {
        // Room for the log that begins now; from the first that does not fit on, all go.
        full = full || kept + 1 >= keep || total + log.size > maxBytes;
        if (!full) {
            ++kept;
            total += log.size;
            continue;
        }
        ::unlink((folder + "/" + log.name).c_str());
    }
}

SessionLog::SessionLog(std::string folder, std::string program, std::string version,
                       ProblemReport report)
    : folder_(std::move(folder)), report_(std::move(report)) {
    if (std::string problem = MakeFolders(folder_); !problem.empty()) {
        Fail(problem);
        return;
    }
    RemoveOldSessionLogs(folder_);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int millis = static_cast<int>(now.tv_nsec / 1000000);
    // Two runs begun in the same millisecond take the next free name.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        std::string name = SessionLogName(now.tv_sec, millis);
        if (attempt > 0)
            name.insert(name.size() - (sizeof kSuffix - 1), "-" + std::to_string(attempt));
        path_ = folder_ + "/" + name;
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW,
                     0600);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        const std::string reason = std::strerror(errno);
        const std::string tried = path_;
        path_.clear();
        Fail("cannot begin the session log " + tried + ": " + reason);
        return;
    }
    char millisText[8];
    std::snprintf(millisText, sizeof millisText, ".%03d", millis);
    pending_ = "; ORVANT PC Utilities session log\n; program: " + program +
               "\n; version: " + version +
               "\n; started: " + LocalDateTime(now.tv_sec, "%Y-%m-%d %H:%M:%S") + millisText + "\n";
    Flush();
}

SessionLog::~SessionLog() {
    Flush();
    if (fd_ >= 0)
        ::close(fd_);
}

void SessionLog::Fail(const std::string& problem) {
    if (!problem_.empty())
        return;
    problem_ = problem;
    pending_.clear();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (report_)
        report_(problem_);
}

void SessionLog::Stamp() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != stampSecond_) {
        stampSecond_ = now.tv_sec;
        stampPrefix_ = LocalDateTime(now.tv_sec, "%Y-%m-%d %H:%M:%S.");
    }
    const int millis = static_cast<int>(now.tv_nsec / 1000000);
    pending_ += stampPrefix_;
    pending_ += static_cast<char>('0' + millis / 100);
    pending_ += static_cast<char>('0' + millis / 10 % 10);
    pending_ += static_cast<char>('0' + millis % 10);
    pending_ += ' ';
}

void SessionLog::Line(std::string_view traceLine) {
    if (fd_ < 0)
        return;
    Stamp();
    pending_ += traceLine;
    pending_ += '\n';
    if (pending_.size() >= kGatherBytes)
        Flush();
}

void SessionLog::LinkRecord(const SessionLogLink& link) {
    Record("link: channel " + link.channel + ", device " + link.device + ", rate " +
           std::to_string(link.rate) + " bit/s, model " + link.model);
}

void SessionLog::Record(std::string_view text) {
    if (fd_ < 0)
        return;
    Stamp();
    pending_ += "; ";
    pending_ += text;
    pending_ += '\n';
    Flush();
}

void SessionLog::Flush() {
    if (fd_ < 0 || pending_.empty())
        return;
    std::string problem;
    if (!WriteAll(fd_, pending_, problem)) {
        Fail("cannot write the session log " + path_ + ": " + problem);
        return;
    }
    pending_.clear();
}

std::vector<SessionLogEntry> ListSessionLogs(const std::string& folder) {
    std::vector<SessionLogEntry> entries;
    for (const FoundLog& log : FindLogs(folder)) {
        SessionLogEntry entry;
        entry.path = folder + "/" + log.name;
        entry.size = log.size;
        // "session-2026-12-13-002455-123.log" begun at 2026-12-13 00:24:55.123.
        const std::string stem = log.name.substr(
            sizeof kPrefix - 1, log.name.size() - (sizeof kPrefix - 1) - (sizeof kSuffix - 1));
        if (stem.size() >= 21)
            entry.started = stem.substr(0, 10) + " " + stem.substr(11, 2) + ":" +
                            stem.substr(13, 2) + ":" + stem.substr(15, 2) + "." +
                            stem.substr(18, 3);
        else
            entry.started = stem;
        entry.model = ModelOfHead(ReadHead(entry.path));
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace orvant
