#include "files/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvant {

namespace {

std::string KindRefusal(mode_t mode) {
    const char* kind = "a special file";
    if (S_ISDIR(mode))
        kind = "a directory";
    else if (S_ISFIFO(mode))
        kind = "a FIFO";
    else if (S_ISCHR(mode))
        kind = "a character device";
    else if (S_ISBLK(mode))
        kind = "a block device";
    else if (S_ISSOCK(mode))
        kind = "a socket";
    return std::string("it is ") + kind + ", not a regular file";
}

FileReadResult Refused(FileStatus status, std::string reason, std::uint64_t size = 0) {
    FileReadResult r;
    r.status = status;
    r.reason = std::move(reason);
    r.size = size;
    return r;
}

bool IsMissing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

} // namespace

FileReadResult ReadRegularFile(const std::string& path, std::uint64_t maxBytes) {
    // The entry is judged before it is opened: opening a FIFO waits for a writer, and a
    // device may have effects of its own.
    struct stat entry {};
    if (::stat(path.c_str(), &entry) != 0) {
        const int error = errno;
        return Refused(IsMissing(error) ? FileStatus::Missing : FileStatus::Failed,
                       std::strerror(error));
    }
    if (!S_ISREG(entry.st_mode))
        return Refused(FileStatus::NotRegular, KindRefusal(entry.st_mode));
    if (static_cast<std::uint64_t>(entry.st_size) > maxBytes)
        return Refused(FileStatus::TooLarge, "", static_cast<std::uint64_t>(entry.st_size));

    // O_NONBLOCK: should the entry have been swapped for a FIFO meanwhile, the open still
    // returns at once, and the check of the opened file refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return Refused(IsMissing(error) ? FileStatus::Missing : FileStatus::Failed,
                       std::strerror(error));
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        return Refused(FileStatus::Failed, std::strerror(error));
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(fd);
        return Refused(FileStatus::NotRegular, KindRefusal(opened.st_mode));
    }

    FileReadResult r;
    r.bytes.reserve(static_cast<std::size_t>(opened.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return Refused(FileStatus::Failed, std::strerror(error));
        }
        if (got == 0)
            break;
        // A file that grows while it is read is held to the same bound.
        if (r.bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            ::close(fd);
            return Refused(FileStatus::TooLarge, "",
                           r.bytes.size() + static_cast<std::size_t>(got));
        }
        r.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    r.status = FileStatus::Ok;
    return r;
}

std::string WriteTargetProblem(const std::string& path) {
    struct stat entry {};
    if (::stat(path.c_str(), &entry) != 0)
        return ""; // not there yet (or unreachable): the open itself reports what fails
    return S_ISREG(entry.st_mode) ? "" : KindRefusal(entry.st_mode);
}

namespace {

// The file a name stands for: a link is followed (to a file that may not exist yet), so that
// replacing the file never replaces the link itself.
std::string FollowLinks(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat entry {};
        if (::lstat(target.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode))
            return target;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), buffer, sizeof buffer);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer)
            return target;
        std::string link(buffer, static_cast<std::size_t>(n));
        const std::size_t slash = target.rfind('/');
        if (link.front() != '/' && slash != std::string::npos)
            link = target.substr(0, slash + 1) + link;
        target = std::move(link);
    }
    return target;
}

bool WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC; // no progress and no error: the device is full
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

int FileSystemCalls::Fsync(int fd) {
    return ::fsync(fd);
}

int FileSystemCalls::Ftruncate(int fd, long long length) {
    return ::ftruncate(fd, static_cast<off_t>(length));
}

int FileSystemCalls::Rename(const char* from, const char* to) {
    return ::rename(from, to);
}

int FileSystemCalls::Unlink(const char* path) {
    return ::unlink(path);
}

namespace {

constexpr char kTemporaryTag[] = ".orvtmp";
constexpr char kBackupTag[] = ".orvbak";

std::uint64_t NameHash(std::string_view s) {
    std::uint64_t h = 14695981039346656037ull; // FNV-1a
    for (const char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::string Hex(std::uint64_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = digits[value & 0xF];
    return out;
}

std::size_t NameLimit(const std::string& directory) {
    const long limit = ::pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

// The name of a temporary or backup file of the file `base`, made by process `pid`:
// ".<base>.<pid>.orvtmp". A base too long for the folder's name limit is cut (at a character
// boundary) and followed by a hash of the whole name, so that two long names that begin alike
// never share a companion.
std::string CompanionName(const std::string& base, const char* tag, long pid, std::size_t limit) {
    const std::string suffix = "." + std::to_string(pid) + tag;
    if (1 + base.size() + suffix.size() <= limit)
        return "." + base + suffix;
    const std::string hash = "~" + Hex(NameHash(base));
    std::size_t keep = limit > 1 + hash.size() + suffix.size()
                           ? std::min(base.size(), limit - 1 - hash.size() - suffix.size())
                           : 0;
    while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80)
        --keep; // not inside a UTF-8 sequence
    return "." + base.substr(0, keep) + hash + suffix;
}

// The backup of a file saved in place kept in the recovery folder: named after the file's
// whole path, which is what identifies the document there.
std::string FolderBackupName(const std::string& target, long pid) {
    return "save-" + Hex(NameHash(target)) + "." + std::to_string(pid) + kBackupTag;
}

// True for this process (a save of its own that failed) and for one that no longer runs.
bool LeftBehindBy(long pid) {
    if (pid == static_cast<long>(::getpid()))
        return true;
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes from `folder` the temporary and backup files that `nameFor` gives for a process
// that no longer runs: what a save killed midway left behind.
template <typename NameFor>
void RemoveLeftovers(const std::string& folder, NameFor nameFor, FileSystemCalls& calls) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> gone;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        for (const char* tag : {kTemporaryTag, kBackupTag}) {
            const std::size_t tagLength = std::strlen(tag);
            if (name.size() <= tagLength || name.compare(name.size() - tagLength, tagLength, tag))
                continue;
            const std::string stem = name.substr(0, name.size() - tagLength);
            const std::size_t dot = stem.rfind('.');
            if (dot == std::string::npos || dot + 1 == stem.size() || stem.size() - dot > 11)
                continue;
            char* end = nullptr;
            const long pid = std::strtol(stem.c_str() + dot + 1, &end, 10);
            if (*end != '\0' || name != nameFor(tag, pid) || !LeftBehindBy(pid))
                continue;
            gone.push_back(name);
        }
    }
    ::closedir(dir);
    for (const std::string& name : gone)
        calls.Unlink((folder + name).c_str());
}

std::string FolderText(const std::string& directory) {
    if (directory.empty()) {
        char cwd[PATH_MAX];
        return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string(".");
    }
    return directory.size() > 1 ? directory.substr(0, directory.size() - 1) : directory;
}

bool RightsRefusal(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Copies everything from `from` (at its start) to `to` (at its start).
bool CopyAll(int from, int to) {
    if (::lseek(from, 0, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0)
        return false;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        if (!WriteAll(to, std::string_view(buffer, static_cast<std::size_t>(got))))
            return false;
    }
}

struct Place {
    std::string target;    // the file itself, links followed
    std::string directory; // its folder with a trailing "/", or "" for the working folder
    std::string base;      // its name in that folder
};

std::string ReplaceByRename(const Place& p, std::string_view bytes, const struct stat* old,
                            FileSystemCalls& calls, int& openError) {
    const std::string temporary =
        p.directory + CompanionName(p.base, kTemporaryTag, ::getpid(), NameLimit(p.directory));
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST) {
        calls.Unlink(temporary.c_str()); // this process's own, from a save that failed
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    }
    if (fd < 0) {
        openError = errno;
        return std::strerror(openError);
    }
    mode_t mode = 0;
    if (old) {
        mode = old->st_mode & 07777;
        (void)!::fchown(fd, static_cast<uid_t>(-1), old->st_gid); // the group, where allowed
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // Each step is checked: a write error of a buffered or delayed write shows up at the
    // sync or at the close, and the old file must not be replaced by a short one then.
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && calls.Fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && calls.Rename(temporary.c_str(), p.target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        calls.Unlink(temporary.c_str());
        return std::strerror(error);
    }
    // The new name itself reaches the disk with its folder.
    const int folder =
        ::open(p.directory.empty() ? "." : p.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        calls.Fsync(folder);
        ::close(folder);
    }
    return "";
}

std::string ReplaceInPlace(const Place& p, std::string_view bytes, bool folderWritable,
                           const ReplaceOptions& options, FileSystemCalls& calls) {
    const int fd = ::open(p.target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (!RightsRefusal(error))
            return std::strerror(error);
        std::string text = "the file " + p.target + " is not writable";
        if (!folderWritable)
            text += ", nor is the folder " + FolderText(p.directory);
        return text + " (" + std::strerror(error) + ")";
    }
    // The old bytes first go to a backup, so that nothing is lost should the write fail or the
    // workbench be killed before it ends.
    std::string backup;
    if (folderWritable) {
        backup =
            p.directory + CompanionName(p.base, kBackupTag, ::getpid(), NameLimit(p.directory));
    } else if (!options.backupFolder.empty()) {
        ::mkdir(options.backupFolder.c_str(), 0700);
        backup = options.backupFolder + "/" + FolderBackupName(p.target, ::getpid());
    } else {
        ::close(fd);
        return "the folder " + FolderText(p.directory) +
               " is not writable, and there is no place for a copy of the old text";
    }
    calls.Unlink(backup.c_str()); // this process's own, from a save that failed
    const int saved =
        ::open(backup.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (saved < 0 || !CopyAll(fd, saved) || calls.Fsync(saved) != 0) {
        const int error = errno;
        if (saved >= 0) {
            ::close(saved);
            calls.Unlink(backup.c_str());
        }
        ::close(fd);
        std::string text = "the old text could not be copied to " + backup + " (" +
                           std::strerror(error) + "), so the file was left as it was";
        if (!folderWritable)
            text = "the folder " + FolderText(p.directory) + " is not writable, and " + text;
        return text;
    }
    const off_t oldSize = ::lseek(saved, 0, SEEK_END);

    bool ok = ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, bytes) &&
              calls.Ftruncate(fd, static_cast<long long>(bytes.size())) == 0 &&
              calls.Fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (!ok) {
        // The old bytes go back where they were; they fitted before.
        const bool restored =
            CopyAll(saved, fd) && calls.Ftruncate(fd, oldSize) == 0 && calls.Fsync(fd) == 0;
        ::close(saved);
        ::close(fd);
        if (restored) {
            calls.Unlink(backup.c_str());
            return std::strerror(error);
        }
        return std::string(std::strerror(error)) + "; the old text is kept in " + backup;
    }
    ::close(saved);
    if (::close(fd) != 0) {
        error = errno;
        return std::string(std::strerror(error)) + "; the old text is kept in " + backup;
    }
    calls.Unlink(backup.c_str());
    return "";
}

} // namespace

std::string ReplaceRegularFile(const std::string& path, std::string_view bytes,
                               const ReplaceOptions& options) {
    FileSystemCalls systemCalls;
    FileSystemCalls& calls = options.calls ? *options.calls : systemCalls;
    Place p;
    p.target = FollowLinks(path);
    if (std::string problem = WriteTargetProblem(p.target); !problem.empty())
        return problem;
    const std::size_t slash = p.target.rfind('/');
    p.directory = slash == std::string::npos ? "" : p.target.substr(0, slash + 1);
    p.base = slash == std::string::npos ? p.target : p.target.substr(slash + 1);

    struct stat old {};
    const bool exists = ::stat(p.target.c_str(), &old) == 0;
    const bool folderWritable =
        ::access(p.directory.empty() ? "." : p.directory.c_str(), W_OK) == 0;
    // Replacing the file by a new one would split it from its other links, give it to this
    // user, or need a folder that cannot be written: such a file is written where it is.
    const bool inPlace =
        exists && (old.st_nlink > 1 || old.st_uid != ::geteuid() || !folderWritable);
    std::string problem;
    if (inPlace) {
        problem = ReplaceInPlace(p, bytes, folderWritable, options, calls);
    } else {
        int openError = 0;
        problem = ReplaceByRename(p, bytes, exists ? &old : nullptr, calls, openError);
        if (!problem.empty() && RightsRefusal(openError)) {
            if (!exists)
                return "the folder " + FolderText(p.directory) + " is not writable (" + problem +
                       ")";
            problem = ReplaceInPlace(p, bytes, false, options, calls);
        }
    }
    if (!problem.empty())
        return problem;
    const std::size_t limit = NameLimit(p.directory);
    RemoveLeftovers(
        p.directory,
        [&](const char* tag, long pid) { return CompanionName(p.base, tag, pid, limit); }, calls);
    if (!options.backupFolder.empty())
        RemoveLeftovers(
            options.backupFolder + "/",
            [&](const char* tag, long pid) {
                return std::strcmp(tag, kBackupTag) == 0 ? FolderBackupName(p.target, pid)
                                                         : std::string();
            },
            calls);
    return "";
}

std::string FileReadProblem(const FileReadResult& result, std::uint64_t maxBytes) {
    switch (result.status) {
    case FileStatus::Ok:
        return "";
    case FileStatus::TooLarge:
        return "the file holds " + std::to_string(result.size) + " bytes, more than the " +
               std::to_string(maxBytes) + " bytes allowed";
    case FileStatus::Missing:
    case FileStatus::NotRegular:
    case FileStatus::Failed:
        break;
    }
    return result.reason;
}

} // namespace orvant
