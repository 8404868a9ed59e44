/*
 * Keeps unsaved document text in recovery files so that a later run can restore it. Each run
 * creates the folder, holds an exclusive flock on its own lock file named after its token, and
 * names its records with that token and a counter; Keep writes one document's name and text, and
 * Drop deletes a record. At start, TakeLeftovers gathers the records of runs whose lock is free
 * and keeps those locks, and OfferRecoveredDocuments asks the operator what to do with them.
 * ReleaseLeftovers then either deletes what was taken or just lets go of it.
 */
#include "workspace/document_recovery.h"

#include "files/regular_file.h"
#include "language/recovery_record.h"
#include "language/script_text.h"
#include "link/operator.h"
#include "workspace/file_io.h"
#include "workspace/tmdi_child.h"
#include "workspace/window_layouts.h"
#include "workspace/workspace.h"

#include <QDateTime>
#include <QDir>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvant {

namespace {

constexpr char kRecordSuffix[] = ".orvrec";
constexpr char kLockSuffix[] = ".lock";
// A recovery file holds one document: the largest script plus its name and header.
constexpr std::uint64_t kMaxRecoveryFileBytes = kMaxScriptFileBytes + 8192;

// XDG_STATE_HOME counts only when it is an absolute path; otherwise the folder is
// $HOME/.local/state, and /.local/state when HOME is unset or empty.
QString StateHome() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return PathFromBytes(state);
    const char* home = std::getenv("HOME");
    return PathFromBytes(home && *home ? home : "/") + "/.local/state";
}

// Creates the folder and its missing parents (for the user alone). Empty, or the reason.
std::string MakeFolders(const std::string& path) {
    struct stat entry {};
    if (::stat(path.c_str(), &entry) == 0)
        return S_ISDIR(entry.st_mode) ? "" : "it is not a folder";
    // The parent is made first, recursively. For /a/b/c, /a is made, then /a/b, then /a/b/c, and
    // slash > 0 stops the recursion at the first component below the root.
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        if (std::string problem = MakeFolders(path.substr(0, slash)); !problem.empty())
            return problem;
    // EEXIST is accepted because another process may have made the folder between the stat and the
    // mkdir.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return std::strerror(errno);
    return "";
}

bool EndsWith(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    // The name must be longer than the suffix, so a file named exactly ".orvrec" is not taken for
    // a record.
    return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
}

// The run that a recovery file belongs to: "run-1234-0af3...-7.orvrec" → "run-1234-0af3...".
std::string RunOf(const std::string& recordName) {
    // Callers check the suffix first. Since the token itself contains dashes, only the last dash
    // splits off the counter, and a stem without any dash yields an empty run, which callers skip.
    const std::string stem = recordName.substr(0, recordName.size() - std::strlen(kRecordSuffix));
    const std::size_t dash = stem.rfind('-');
    return dash == std::string::npos ? std::string() : stem.substr(0, dash);
}

} // namespace

QString RecoveryFolderPath() {
    return StateHome() + "/orvant/recovery";
}

DocumentRecovery::DocumentRecovery(const QString& folder) : folder_(folder) {
    const std::string path = PathBytes(folder_);
    if (std::string problem = MakeFolders(path); !problem.empty()) {
        problem_ = QString::fromLocal8Bit(problem);
        return;
    }
    // The token joins the process id with the current time in hexadecimal milliseconds, so a later
    // process that gets the same pid still gets a different token.
    token_ = QString("run-%1-%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch(), 0, 16);
    const std::string lock = path + "/" + token_.toStdString() + kLockSuffix;
    // The run is known to be alive by the exclusive, non-blocking flock it holds on this file. The
    // lock ends with the process, however it ends, and O_NOFOLLOW refuses a symbolic link in the
    // lock file's place.
    lockFd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Any failure sets problem_; from then on Keep only returns that problem and TakeLeftovers
    // finds nothing.
    if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0)
        problem_ = QString::fromLocal8Bit(std::strerror(errno));
}

DocumentRecovery::~DocumentRecovery() {
    // Leftovers still held are let go without deleting them, so their files stay for a later run.
    ReleaseLeftovers(false);
    if (lockFd_ >= 0) {
        ::unlink((PathBytes(folder_) + "/" + token_.toStdString() + kLockSuffix).c_str());
        ::close(lockFd_);
    }
}

QString DocumentRecovery::NewFile() {
    // The counter is post-incremented, so no two calls in one run give the same name.
    return folder_ + "/" + token_ + "-" + QString::number(nextFile_++) + kRecordSuffix;
}

QString DocumentRecovery::Keep(const QString& file, const QString& name, const std::string& text) {
    if (!problem_.isEmpty())
        return problem_;
    return WriteWholeFile(file, EncodeRecoveryRecord({PathBytes(name), text}));
}

void DocumentRecovery::Drop(const QString& file) {
    ::unlink(PathBytes(file).c_str());
}

DocumentRecovery::Leftovers DocumentRecovery::TakeLeftovers() {
    Leftovers found;
    if (!problem_.isEmpty())
        return found;
    const std::string folder = PathBytes(folder_);
    // The map orders the runs by name, so they are handled in a fixed order.
    std::map<std::string, std::vector<std::string>> records; // run → its recovery files
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (EndsWith(name, kRecordSuffix) && !RunOf(name).empty())
            records[RunOf(name)].push_back(name);
    }
    ::closedir(dir);

    for (auto& [run, files] : records) {
        // This run's own records are never offered back to it.
        if (QString::fromStdString(run) == token_)
            continue;
        // A run that still runs holds its lock; one whose lock is gone does not run either.
        const std::string lock = folder + "/" + run + kLockSuffix;
        const int fd = ::open(lock.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        // When the lock file cannot be opened, the run is treated as ended and its records are
        // taken without a lock.
        if (fd >= 0) {
            struct stat opened {};
            // A lock that is not a regular file, or that another process holds, means the run is
            // still alive or another starting run has already taken its records, so they are
            // skipped.
            if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
                ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd);
                continue;
            }
            // The descriptor stays open so the lock is held until ReleaseLeftovers, and the lock's
            // path is listed for deletion along with the records.
            takenLocks_.push_back(fd);
            takenFiles_ << PathFromBytes(lock);
        }
        // A run's records are read in name order.
        std::sort(files.begin(), files.end());
        for (const std::string& name : files) {
            const QString path = PathFromBytes(folder + "/" + name);
            const FileReadResult file = ReadRegularFile(folder + "/" + name, kMaxRecoveryFileBytes);
            // Files that cannot be read or are too large are reported as damaged and are not added
            // to takenFiles_, so they are never deleted here.
            if (file.status != FileStatus::Ok) {
                found.damaged << path + ": " +
                                     QString::fromLocal8Bit(
                                         FileReadProblem(file, kMaxRecoveryFileBytes));
                continue;
            }
            const RecoveryRecordRead read = DecodeRecoveryRecord(file.bytes);
            if (!read.record) {
                found.damaged << path + ": " + QString::fromStdString(read.problem);
                continue;
            }
            // Only a record that decodes is listed for deletion.
            takenFiles_ << path;
            const QString document = PathFromBytes(read.record->name);
            // Text that its file on disk holds already needs no restoring.
            if (document != kUntitled) {
                const FileReadResult onDisk = ReadRegularFile(read.record->name);
                // A record whose text matches its file byte for byte is not offered, yet it stays
                // in takenFiles_, so it is deleted whenever the others are.
                if (onDisk.status == FileStatus::Ok && onDisk.bytes == read.record->text)
                    continue;
            }
            found.documents.push_back({path, document, read.record->text});
        }
    }
    // Locks of runs that left no recovery file at all.
    if ((dir = ::opendir(folder.c_str()))) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (!EndsWith(name, kLockSuffix) ||
                records.count(name.substr(0, name.size() - std::strlen(kLockSuffix))))
                continue;
            if (QString::fromStdString(name) == token_ + kLockSuffix)
                continue;
            const std::string lock = folder + "/" + name;
            const int fd = ::open(lock.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                continue;
            struct stat opened {};
            if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                takenLocks_.push_back(fd);
                takenFiles_ << PathFromBytes(lock);
            } else {
                ::close(fd);
            }
        }
        ::closedir(dir);
    }
    return found;
}

void DocumentRecovery::ReleaseLeftovers(bool remove) {
    if (remove)
        for (const QString& file : takenFiles_)
            ::unlink(PathBytes(file).c_str());
    takenFiles_.clear();
    for (const int fd : takenLocks_)
        ::close(fd);
    takenLocks_.clear();
}

void OfferRecoveredDocuments(DocumentRecovery& recovery, Workspace& workspace,
                             WindowLayouts& layouts, Operator& op) {
    // Without a working folder nothing is kept, so the operator is warned and no leftovers are
    // looked for.
    if (!recovery.Problem().isEmpty()) {
        op.showBox(BoxKind::Warning, "Unsaved changes cannot be kept in the recovery folder " +
                                         recovery.Folder() + ".\r" + recovery.Problem());
        return;
    }
    const DocumentRecovery::Leftovers left = recovery.TakeLeftovers();
    if (!left.damaged.isEmpty()) {
        QString text = "These recovery files could not be read and are left as they are:";
        for (const QString& d : left.damaged)
            text += "\r- " + d;
        op.showBox(BoxKind::Warning, text);
    }
    // With nothing to restore, the taken locks and any records that matched their files are
    // deleted at once.
    if (left.documents.empty()) {
        recovery.ReleaseLeftovers(true);
        return;
    }
    QString text = "A workbench ended without saving these documents; their unsaved changes were "
                   "kept:";
    for (const RecoveredDocument& d : left.documents)
        text += "\r- " + d.name;
    text += "\rRestore them?\rYes (Enter) restores them, opened as modified; No discards them; "
            "Cancel (Esc) keeps them for the next start.";
    const Answer answer = op.confirm(text);
    if (answer == Answer::Yes) {
        for (const RecoveredDocument& d : left.documents) {
            TMDIChild* doc = nullptr;
            // An open, unmodified document showing the same file receives the recovered text;
            // otherwise a new window is made. If several match, the last one wins.
            for (TMDIChild* open : workspace.Documents())
                if (d.name != kUntitled && open->FileName == d.name && !open->IsModified())
                    doc = open;
            if (!doc) {
                doc = workspace.CreateMDIChild();
                if (d.name == kUntitled)
                    doc->NewDocument();
                else
                    doc->NewNamedDocument(d.name);
            }
            doc->SetLines(SplitScriptText(d.text));
            doc->Editor->document()->setModified(true);
            doc->KeepRecoveryNow(false); // kept again, as this run's, before the old go
        }
        // Where a new document goes: a window left where the workspace first put it may stick
        // out of a small main window, its text out of sight.
        layouts.Reapply();
    }
    // Yes and No delete every taken file; Cancel only lets go of the locks, leaving the files for
    // the next start.
    recovery.ReleaseLeftovers(answer != Answer::Cancel);
}

} // namespace orvant
