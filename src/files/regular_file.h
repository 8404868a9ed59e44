#pragma once
// Files named by the operator, a script or the state file are opened only when they are
// regular files (or do not exist yet, where a new file is allowed), and read only up to a
// bound. A FIFO, a device, a directory or a socket is refused before any open that could
// block or read without end.

#include <cstdint>
#include <string>
#include <string_view>

namespace orvant {

// Far beyond any controller's program memory, and beyond the largest state file (65535
// window records).
inline constexpr std::uint64_t kMaxScriptFileBytes = 64ull * 1024 * 1024;

enum class FileStatus {
    Ok,
    Missing,    // no directory entry of that name (or a dangling link)
    NotRegular, // a directory, FIFO, device or socket
    TooLarge,   // larger than the bound
    Failed,     // the system refused the open or the read
};

struct FileReadResult {
    FileStatus status = FileStatus::Failed;
    std::string bytes;      // the whole content when status is Ok
    std::uint64_t size = 0; // the size found when status is TooLarge
    std::string reason;     // the system's reason, or what kind of entry was refused
};

// Reads a regular file whole, at most `maxBytes` bytes.
FileReadResult ReadRegularFile(const std::string& path,
                               std::uint64_t maxBytes = kMaxScriptFileBytes);

// Empty when `path` may be opened for writing: it is a regular file or does not exist yet.
// Otherwise the reason, for example "it is a FIFO, not a regular file".
std::string WriteTargetProblem(const std::string& path);

// The calls by which a file is replaced, one object per use. The system's own by default; a
// caller may watch or fail them (the order of the sync and the rename is what keeps a file
// whole when the power goes).
class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;
    virtual int Fsync(int fd);
    virtual int Ftruncate(int fd, long long length);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);
};

struct ReplaceOptions {
    // Where the old bytes of a file saved in place are kept meanwhile when its own folder is
    // not writable (the per-user recovery folder). Empty: such a file is refused.
    std::string backupFolder;
    FileSystemCalls* calls = nullptr; // nullptr: the system's calls
};

// Replaces the file at `path` with `bytes`, or leaves its text recoverable. A link is followed
// to the file it names.
//   - Usually the bytes go to a new file beside it, every write, the sync to disk and the
//     close are checked, and only then does the new file take the old one's place (keeping
//     its permissions and, where allowed, its group).
//   - A file with more than one hard link, one owned by another user and one in a folder the
//     user cannot write to is written in place instead, so that its links, owner and
//     permissions stay: its old bytes are first copied to a backup (beside it, or in
//     `backupFolder`), the new bytes written, cut to length and synced, and the backup
//     removed; after a failure the old bytes are put back, and only when that fails too is
//     the backup kept and named.
// The temporary and backup names stay within the folder's name limit whatever the file's
// name, and those left by a save that was killed are removed by the next successful save of
// the same file. Empty on success, otherwise the reason (for example the text of ENOSPC or
// EFBIG, or "the folder X is not writable"). A FIFO, device, directory or socket of that
// name is refused untouched.
std::string ReplaceRegularFile(const std::string& path, std::string_view bytes,
                               const ReplaceOptions& options = {});

// The text of a refusal for the operator: the reason of a failed read, with the size for a
// file over the bound.
std::string FileReadProblem(const FileReadResult& result, std::uint64_t maxBytes);

} // namespace orvant
