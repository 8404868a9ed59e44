#include "link/session_log.h"

#include "files/regular_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define ORVANT_STAMP_COUNTER 1
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace orvant {

namespace {

constexpr char kPrefix[] = "session-";
constexpr char kSuffix[] = ".log";
// The reserve for lines to come is taken a piece at a time; what is not used of it is cut off
// at the end. The mapping spans several pieces, so that it moves along the file seldom.
constexpr std::size_t kReservePiece = 1024 * 1024;
constexpr std::size_t kMapWindow = 16 * kReservePiece;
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

// The bytes before the zeros that the unused part of a log's reserve leaves at its end.
std::uint64_t ContentSize(int fd, std::uint64_t fileSize) {
    char block[4096];
    std::uint64_t end = fileSize;
    while (end > 0) {
        const std::uint64_t start = end > sizeof block ? end - sizeof block : 0;
        const auto want = static_cast<std::size_t>(end - start);
        if (::pread(fd, block, want, static_cast<off_t>(start)) != static_cast<ssize_t>(want))
            return fileSize; // cannot tell: all of it
        for (std::size_t i = want; i-- > 0;)
            if (block[i] != '\0')
                return start + i + 1;
        end = start;
    }
    return 0;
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

// The guard against a log cut under its mapping. When another program shortens a log that is
// written (": > file", "truncate -s 0", a cleaning tool), the next line stored into a page
// beyond the file's new end raises SIGBUS. While a log is mapped, a handler catches the
// SIGBUS of an address inside a log's mapping: it lays private memory over that mapping, so
// the store in flight completes harmlessly, and marks the log cut; the log sees the mark
// after the store and stops with a report. Any other SIGBUS goes to the disposition that was
// there before the guard.
struct MappedLog {
    std::atomic<bool> taken{false};
    std::atomic<std::uintptr_t> begin{0}; // 0 while nothing is mapped
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> cut{false};
};
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "the guard reads them in a signal handler");

constexpr int kGuardedLogs = 16;
MappedLog gMappedLogs[kGuardedLogs];
struct sigaction gBusErrorBefore {};
std::mutex gGuardMutex; // installing and removing the handler; never taken in the handler
int gGuardUsers = 0;

void OnBusError(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (MappedLog& log : gMappedLogs) {
        const std::uintptr_t begin = log.begin.load();
        const std::uintptr_t end = log.end.load();
        if (begin == 0 || address < begin || address >= end)
            continue;
        // The file was cut under this log's mapping: private zeros take the mapping's place.
        if (::mmap(reinterpret_cast<void*>(begin), end - begin, PROT_READ | PROT_WRITE,
                   MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) != MAP_FAILED) {
            log.cut.store(true);
            errno = savedErrno;
            return;
        }
    }
    // Not a log's: back to the disposition before the guard. A fault repeats when the store is
    // retried on return and meets it; a SIGBUS sent by a process is sent again.
    ::sigaction(SIGBUS, &gBusErrorBefore, nullptr);
    if (info->si_code <= 0)
        ::raise(signal);
    (void)context;
    errno = savedErrno;
}

// A slot of the guard for one log, -1 when all are taken. The handler is installed while
// any slot is taken.
int TakeGuardSlot() {
    for (int slot = 0; slot < kGuardedLogs; ++slot) {
        bool expected = false;
        if (!gMappedLogs[slot].taken.compare_exchange_strong(expected, true))
            continue;
        gMappedLogs[slot].cut.store(false);
        const std::lock_guard<std::mutex> lock(gGuardMutex);
        if (gGuardUsers++ == 0) {
            struct sigaction action {};
            action.sa_sigaction = OnBusError;
            action.sa_flags = SA_SIGINFO | SA_RESTART;
            sigemptyset(&action.sa_mask);
            ::sigaction(SIGBUS, &action, &gBusErrorBefore);
        }
        return slot;
    }
    return -1;
}

void ReleaseGuardSlot(int slot) {
    gMappedLogs[slot].begin.store(0);
    gMappedLogs[slot].end.store(0);
    const std::lock_guard<std::mutex> lock(gGuardMutex);
    if (--gGuardUsers == 0) {
        // Restored only while the handler is still the guard's.
        struct sigaction current {};
        if (::sigaction(SIGBUS, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) &&
            current.sa_sigaction == OnBusError)
            ::sigaction(SIGBUS, &gBusErrorBefore, nullptr);
    }
    gMappedLogs[slot].taken.store(false);
}

void GuardMapping(int slot, const char* map, std::size_t length) {
    gMappedLogs[slot].begin.store(0);
    gMappedLogs[slot].end.store(reinterpret_cast<std::uintptr_t>(map) + length);
    gMappedLogs[slot].begin.store(reinterpret_cast<std::uintptr_t>(map));
}

void UnguardMapping(int slot) {
    gMappedLogs[slot].begin.store(0);
}

bool MappingCut(int slot) {
    return gMappedLogs[slot].cut.load(std::memory_order_relaxed);
}

std::int64_t MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

#ifdef ORVANT_STAMP_COUNTER
// The time-stamp counter stands in for the clock between two readings only where the kernel
// itself keeps time with it: it then runs at a constant rate, on every processor alike and
// through sleep states.
bool KernelKeepsTimeWithTheCounter() {
    static const bool counter = [] {
        const int fd = ::open("/sys/devices/system/clocksource/clocksource0/current_clocksource",
                              O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return false;
        char name[16] = {};
        const ssize_t n = ::read(fd, name, sizeof name - 1);
        ::close(fd);
        return n >= 3 && std::string_view(name, static_cast<std::size_t>(n)) == "tsc\n";
    }();
    return counter;
}
#endif

// The counter's rate is measured over at least this time against the monotonic clock, and
// taken 1 % lower (the clock is slewed by at most 0.05 %). The clock is read before the counter
// at the start and after it at the end, so that a pause between the two readings can only make
// the rate lower.
constexpr std::int64_t kCounterMeasureNs = 2 * 1000 * 1000;
// A millisecond is taken to end this much before it does: the counter may be read a little
// ahead of the instructions before it.
constexpr std::int64_t kMillisecondMarginNs = 2000;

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

void TrimSessionLogsLeftBehind(const std::string& folder) {
    for (const FoundLog& log : FindLogs(folder)) {
        const std::string path = folder + "/" + log.name;
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat entry {};
        // A run that still writes its log holds its lock.
        if (::fstat(fd, &entry) == 0 && S_ISREG(entry.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            const auto size = static_cast<std::uint64_t>(entry.st_size);
            const std::uint64_t content = ContentSize(fd, size);
            if (content < size && ::ftruncate(fd, static_cast<off_t>(content)) != 0) {
                // Left as it is: the next start tries again.
            }
        }
        ::close(fd);
    }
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
    TrimSessionLogsLeftBehind(folder_);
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
        fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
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
    // The lock says that this run still writes the log: a later start leaves it alone.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Without a lock a later start could cut the reserve off under this run's feet.
        Fail("cannot lock the session log " + path_ + ": " + std::strerror(errno));
        return;
    }
    guardSlot_ = TakeGuardSlot();
    if (guardSlot_ < 0) {
        Fail("cannot begin the session log " + path_ + ": too many logs are written at once");
        return;
    }
#ifdef ORVANT_STAMP_COUNTER
    if (KernelKeepsTimeWithTheCounter()) {
        counter_.measureNs = MonotonicNs();
        counter_.measureAt = __rdtsc();
    }
#endif
    char millisText[8];
    std::snprintf(millisText, sizeof millisText, ".%03d", millis);
    Put({"; ORVANT PC Utilities session log\n; program: ", program, "\n; version: ", version,
         "\n; started: ", LocalDateTime(now.tv_sec, "%Y-%m-%d %H:%M:%S"), millisText, "\n"});
}

SessionLog::~SessionLog() {
    Close();
}

void SessionLog::Close() {
    if (map_) {
        UnguardMapping(guardSlot_);
        ::munmap(map_, mapLength_);
    }
    map_ = nullptr;
    if (guardSlot_ >= 0)
        ReleaseGuardSlot(guardSlot_);
    guardSlot_ = -1;
    if (fd_ >= 0) {
        // The reserve not used is cut off; a log left longer is trimmed at a later start. A log
        // that another program cut shorter is left so, never filled up with zeros again.
        struct stat entry {};
        if (::fstat(fd_, &entry) == 0 && static_cast<std::uint64_t>(entry.st_size) > size_ &&
            ::ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
        }
        ::close(fd_);
    }
    fd_ = -1;
}

void SessionLog::Fail(const std::string& problem) {
    if (!problem_.empty())
        return;
    problem_ = problem;
    Close();
    if (report_)
        report_(problem_);
}

bool SessionLog::Reserve(std::size_t bytes) {
    if (size_ + bytes <= reserved_)
        return true;
    static const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // Whole pieces, as many as the bytes need (a line longer than a piece takes more).
    const std::uint64_t end = (size_ + bytes + kReservePiece - 1) / kReservePiece * kReservePiece;
    // The blocks are taken first, so that a full disk is an error here and never a fault when
    // a line is stored.
    if (const int error = ::posix_fallocate(fd_, static_cast<off_t>(reserved_),
                                            static_cast<off_t>(end - reserved_));
        error != 0) {
        Fail("cannot write the session log " + path_ + ": " + std::strerror(error));
        return false;
    }
    // Then the piece is written with zeros: that brings its pages into memory in large runs, ready
    // for the lines, where a page made at the first store of each costs the most of a line.
    static char zeros[kReservePiece];
    for (std::uint64_t at = reserved_; at < end;) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(end - at, sizeof zeros));
        const ssize_t written = ::pwrite(fd_, zeros, want, static_cast<off_t>(at));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            Fail("cannot write the session log " + path_ + ": " +
                 std::strerror(written < 0 ? errno : EIO));
            return false;
        }
        at += static_cast<std::uint64_t>(written);
    }
    reserved_ = end;
    if (map_ && reserved_ <= mapOffset_ + mapLength_)
        return true;
    // The mapping moves on: from the page of the next line, over a window of the file that
    // holds the reserve and the pieces to come.
    const std::uint64_t offset = size_ / page * page;
    const auto length = static_cast<std::size_t>(
        std::max<std::uint64_t>(kMapWindow, (reserved_ - offset + page - 1) / page * page));
    if (map_) {
        UnguardMapping(guardSlot_);
        ::munmap(map_, mapLength_);
        map_ = nullptr;
    }
    void* map = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_,
                       static_cast<off_t>(offset));
    if (map == MAP_FAILED) {
        Fail("cannot write the session log " + path_ + ": " + std::strerror(errno));
        return false;
    }
    map_ = static_cast<char*>(map);
    GuardMapping(guardSlot_, map_, length);
    mapOffset_ = offset;
    mapLength_ = length;
    return true;
}

void SessionLog::Put(std::initializer_list<std::string_view> parts) {
    std::size_t bytes = 0;
    for (std::string_view part : parts)
        bytes += part.size();
    if (fd_ < 0 || !Reserve(bytes))
        return;
    // Stored in the file's pages at once: the kernel holds them even if this process is
    // killed the next moment.
    char* at = map_ + (size_ - mapOffset_);
    for (std::string_view part : parts) {
        std::memcpy(at, part.data(), part.size());
        at += part.size();
    }
    size_ += bytes;
    if (MappingCut(guardSlot_)) [[unlikely]]
        StopCut();
}

void SessionLog::StopCut() {
    struct stat entry {};
    if (::fstat(fd_, &entry) == 0 && static_cast<std::uint64_t>(entry.st_size) < size_)
        Fail("the session log " + path_ + " was cut short by another program; " +
             "the lines after that are not logged");
    else // the file's length is whole: the file system refused a page of it
        Fail("cannot write the session log " + path_ + ": the file system refused a page of it");
}

std::string_view SessionLog::Stamp() {
    // "2026-12-13 00:24:55.123 ": the date and the second change seldom, the millisecond at
    // most once a millisecond. The clock is read when the counter says that the millisecond of
    // its last reading may have ended; before that, the stamp is the same.
#ifdef ORVANT_STAMP_COUNTER
    std::uint64_t ticks = 0;
    if (counter_.measureNs >= 0) {
        ticks = __rdtsc();
        // Unsigned: a counter behind the last reading (another processor) reads the clock.
        if (ticks - counter_.readAt < counter_.holds)
            return stampPrefix_;
    }
#endif
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != stampSecond_) {
        stampSecond_ = now.tv_sec;
        stampPrefix_ = LocalDateTime(now.tv_sec, "%Y-%m-%d %H:%M:%S.") + "000 ";
    }
    const int millis = static_cast<int>(now.tv_nsec / 1000000);
    char* digits = stampPrefix_.data() + stampPrefix_.size() - 4;
    digits[0] = static_cast<char>('0' + millis / 100);
    digits[1] = static_cast<char>('0' + millis / 10 % 10);
    digits[2] = static_cast<char>('0' + millis % 10);
#ifdef ORVANT_STAMP_COUNTER
    if (counter_.measureNs >= 0) {
        if (counter_.ticksPerNs == 0) {
            const std::int64_t elapsed = MonotonicNs() - counter_.measureNs;
            if (elapsed >= kCounterMeasureNs && ticks > counter_.measureAt)
                counter_.ticksPerNs = 0.99 * static_cast<double>(ticks - counter_.measureAt) /
                                      static_cast<double>(elapsed);
        }
        const std::int64_t left = 1000000 - now.tv_nsec % 1000000 - kMillisecondMarginNs;
        counter_.readAt = ticks;
        counter_.holds =
            left > 0 ? static_cast<std::uint64_t>(static_cast<double>(left) * counter_.ticksPerNs)
                     : 0;
    }
#endif
    return stampPrefix_;
}

void SessionLog::Line(std::string_view traceLine) {
    if (fd_ < 0)
        return;
    Put({Stamp(), traceLine, "\n"});
}

void SessionLog::LinkRecord(const SessionLogLink& link) {
    Record("link: channel " + link.channel + ", device " + link.device + ", rate " +
           std::to_string(link.rate) + " bit/s, model " + link.model);
}

void SessionLog::Record(std::string_view text) {
    if (fd_ < 0)
        return;
    Put({Stamp(), "; ", text, "\n"});
}

std::vector<SessionLogEntry> ListSessionLogs(const std::string& folder) {
    std::vector<SessionLogEntry> entries;
    for (const FoundLog& log : FindLogs(folder)) {
        SessionLogEntry entry;
        entry.path = folder + "/" + log.name;
        entry.size = log.size;
        // A running log's reserve, or a killed one's not trimmed yet, is not counted.
        if (const int fd =
                ::open(entry.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
            fd >= 0) {
            entry.size = ContentSize(fd, log.size);
            ::close(fd);
        }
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
