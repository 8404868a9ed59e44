// Saving a file keeps what the file was: its mode, its links, its owner, its name however
// long, and its old text whenever the save fails, also for an ordinary user in a folder that
// user cannot write to.

#include "files/regular_file.h"

#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace orvant {
namespace {

// Used only when the test runs as root: files are given to this uid and gid, and AsOrdinaryUser
// switches its child process to them.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// A path that cannot be opened reads as an empty string, which the folder test relies on for a new
// file that was never created.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next call stats, links or chmods it; an existing file is truncated.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// If stat fails, the zero-filled struct is returned, so a missing file shows mode 0 and link count
// 0 and the caller's EXPECT fails.
struct stat StatOf(const std::string& path) {
    struct stat s {};
    ::stat(path.c_str(), &s);
    return s;
}

// Names are sorted and leave out the dot entries; a folder that cannot be opened gives an empty
// list.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The pid of a process that has ended.
long EndedPid() {
    // The child exits at once and is reaped before the pid is returned, so the pid no longer names
    // a running process, as a save killed partway would leave it.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Each test gets its own folder under /tmp, made by mkdtemp and opened to mode 0755, and runs with
// umask 022; TearDown restores the process umask and deletes the folder tree.
class ReplaceRegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orvant_save_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ::chmod(dir_.c_str(), 0755); // an ordinary user may enter it
        previousMask_ = ::umask(022);
    }
    void TearDown() override {
        ::umask(previousMask_);
        // Owner permissions are restored first because the folder test leaves a 0555 folder, from
        // which a non-root rm -rf could not remove entries; the path is quoted for the shell.
        const std::string command = "chmod -R u+rwx '" + dir_ + "' && rm -rf '" + dir_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // Makes a subfolder with mode 0755 less the umask and returns its path; mkdir's result is
    // ignored, so an existing folder is reused.
    std::string Folder(const std::string& name) const {
        const std::string path = Path(name);
        ::mkdir(path.c_str(), 0755);
        return path;
    }

    std::string dir_;
    mode_t previousMask_ = 0;
};

// Each case prepares a file in a folder of its own and saves the same text over it; the test then
// checks the text, the case's own property, and that no name containing ".orv" is left in the
// folder.
TEST_F(ReplaceRegularFileTest, ASaveKeepsModeLinksOwnerAndAnyName) {
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        std::function<std::string(const std::string& folder)> prepare; // the path to save
        std::function<void(const std::string& folder, const std::string& path)> check;
    };
    const Case cases[] = {
        {"mode 0644 stays 0644 whatever the umask",
         [](const std::string& f) {
             // The umask of 077 is set after the chmod: a file created under it would get 0666 &
             // ~077 = 0600, so still finding 0644 shows the old mode was carried over.
             WriteFile(f + "/a.TSF", "old");
             ::chmod((f + "/a.TSF").c_str(), 0644);
             ::umask(077);
             return f + "/a.TSF";
         },
         [](const std::string&, const std::string& path) {
             EXPECT_EQ(StatOf(path).st_mode & 07777, 0644u);
         }},
        {"mode 0600 stays 0600",
         [](const std::string& f) {
             WriteFile(f + "/a.TSF", "old");
             ::chmod((f + "/a.TSF").c_str(), 0600);
             return f + "/a.TSF";
         },
         [](const std::string&, const std::string& path) {
             EXPECT_EQ(StatOf(path).st_mode & 07777, 0600u);
         }},
        {"a new file follows the umask",
         [](const std::string& f) {
             ::umask(027);
             // No file exists here, so the save creates one: 0666 & ~027 gives the 0640 expected
             // below.
             return f + "/new.TSF";
         },
         [](const std::string&, const std::string& path) {
             EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
         }},
        {"through a symbolic link: the link stays and its target is written",
         [](const std::string& f) {
             WriteFile(f + "/target.TSF", "old");
             ::symlink("target.TSF", (f + "/link.TSF").c_str());
             return f + "/link.TSF";
         },
         [](const std::string& f, const std::string& path) {
             struct stat s {};
             // lstat looks at the link itself; a save that put a regular file in the link's place
             // would make S_ISLNK false.
             ASSERT_EQ(::lstat(path.c_str(), &s), 0);
             EXPECT_TRUE(S_ISLNK(s.st_mode));
             EXPECT_EQ(ReadAll(f + "/target.TSF"), "new text\r\n");
         }},
        {"a second hard link sees the new text",
         [](const std::string& f) {
             WriteFile(f + "/a.TSF", "old");
             ::link((f + "/a.TSF").c_str(), (f + "/b.TSF").c_str());
             return f + "/a.TSF";
         },
         [](const std::string& f, const std::string& path) {
             // Two links and one shared inode mean the data went into the existing inode; renaming
             // a new file over a.TSF would leave b.TSF alone with the old text and a link count of
             // 1.
             EXPECT_EQ(StatOf(path).st_nlink, 2u);
             EXPECT_EQ(StatOf(path).st_ino, StatOf(f + "/b.TSF").st_ino);
             EXPECT_EQ(ReadAll(f + "/b.TSF"), "new text\r\n");
         }},
        {"a file of another user keeps its owner",
         [root](const std::string& f) {
             WriteFile(f + "/a.TSF", "old");
             if (root)
                 ::chown((f + "/a.TSF").c_str(), kNobody, kNogroup);
             return f + "/a.TSF";
         },
         [root](const std::string&, const std::string& path) {
             if (root) {
                 EXPECT_EQ(StatOf(path).st_uid, kNobody);
                 EXPECT_EQ(StatOf(path).st_gid, kNogroup);
             }
         }},
        {"a name of 255 bytes",
         [](const std::string& f) {
             // 251 n's plus ".TSF" make 255 bytes; a temporary name in the ".a.TSF.<pid>.orvtmp"
             // form used by later tests would be longer than that, yet the save must succeed.
             const std::string path = f + "/" + std::string(251, 'n') + ".TSF";
             WriteFile(path, "old");
             return path;
         },
         [](const std::string&, const std::string&) {}},
        {"a name of 255 bytes, most of them two-byte characters",
         [](const std::string& f) {
             // 125 two-byte characters make 250 bytes, and "x.TSF" brings the name to 255 bytes;
             // no file is written first, so this case saves a new file.
             std::string name;
             for (int i = 0; i < 125; ++i)
                 name += "\xc3\xa9"; // é
             return f + "/" + name + "x.TSF";
         },
         [](const std::string&, const std::string&) {}},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Folder("row" + std::to_string(row++));
        ::umask(022);
        // The umask was reset to 022 just before this call because some cases change it; the save
        // runs under whatever prepare left, and the mask is reset again for the checks.
        const std::string path = c.prepare(folder);
        EXPECT_EQ(ReplaceRegularFile(path, "new text\r\n"), "");
        ::umask(022);
        EXPECT_EQ(ReadAll(path), "new text\r\n");
        c.check(folder, path);
        // Nothing else is left beside it.
        for (const std::string& entry : Entries(folder))
            EXPECT_EQ(entry.find(".orv"), std::string::npos) << entry;
    }
}

// A size limit of 1024 bytes makes a 4096-byte save fail; in both the replace path and the
// in-place path, the old text, the link count and the folder contents must stay as they were.
TEST_F(ReplaceRegularFileTest, ASaveTheFileSystemCannotHoldLeavesTheOldText) {
    struct Case {
        const char* name;
        bool secondLink; // saved in place
    };
    for (const Case c : {Case{"replaced by a new file", false}, Case{"written in place", true}}) {
        SCOPED_TRACE(c.name);
        const std::string folder = Folder(c.secondLink ? "linked" : "single");
        const std::string path = folder + "/a.TSF";
        WriteFile(path, "S200\r\nV1000\r\n");
        if (c.secondLink)
            ::link(path.c_str(), (folder + "/b.TSF").c_str());
        std::string problem;
        {
            // The limit lives only in this block, so it covers the save alone and is gone before
            // the file is read back and before the next case.
            test::FileSizeLimit limit(1024);
            ASSERT_TRUE(limit.ok());
            problem = ReplaceRegularFile(path, std::string(4096, 'x'));
        }
        // This is the strerror text of EFBIG, which a write past the process's file size limit
        // reports.
        EXPECT_EQ(problem, "File too large");
        EXPECT_EQ(ReadAll(path), "S200\r\nV1000\r\n");
        EXPECT_EQ(StatOf(path).st_nlink, c.secondLink ? 2u : 1u);
        for (const std::string& entry : Entries(folder))
            EXPECT_EQ(entry.find(".orv"), std::string::npos) << entry;
    }
}

// Runs `body` in a child process as the ordinary user nobody (when this test runs as root;
// otherwise as the user it runs as) and returns what the child wrote to its pipe.
std::string AsOrdinaryUser(const std::function<std::string()>& body) {
    // The pipe carries the child's result back to the parent; a child that cannot drop to nobody
    // exits with 3, which the status check below reports.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // Supplementary groups and the gid are dropped before the uid, because once setuid leaves
        // root the process may no longer change them.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0))
            ::_exit(3);
        const std::string out = body();
        (void)!::write(pipeFds[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n = 0;
    // The parent closed its own write end before this loop, so read returns 0 once the child
    // exits; otherwise the loop would never end.
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return out;
}

// The folder is made 0555 so its user cannot create files in it, while writable.TSF stays writable
// by its owner; each case saves as that user, with a recovery folder for backups.
TEST_F(ReplaceRegularFileTest, AFolderTheUserCannotWriteTo) {
    const bool root = ::geteuid() == 0;
    const std::string folder = Folder("locked");
    const std::string recovery = Folder("recovery");
    WriteFile(folder + "/writable.TSF", "old text");
    ::chmod((folder + "/writable.TSF").c_str(), 0664);
    WriteFile(folder + "/readonly.TSF", "kept");
    ::chmod((folder + "/readonly.TSF").c_str(), 0444);
    // As root, every path goes to nobody, so the child has owner rights on the files but only read
    // and search rights on the folder; without root, the test's own user already owns them.
    if (root) {
        for (const std::string& p :
             {folder, recovery, folder + "/writable.TSF", folder + "/readonly.TSF"}) {
            ASSERT_EQ(::chown(p.c_str(), kNobody, kNogroup), 0);
        }
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

    struct Case {
        const char* name;
        std::string path;
        std::string problem;
        std::string text; // what the file holds afterwards
    };
    // A writable file in a locked folder can only be saved in place; the expected text "" for the
    // new file is what ReadAll gives for a file that does not exist.
    const Case cases[] = {
        {"a writable file is saved in place", folder + "/writable.TSF", "", "new text"},
        {"a new file names the folder", folder + "/new.TSF",
         "the folder " + folder + " is not writable (Permission denied)", ""},
        {"a read-only file names the file and the folder", folder + "/readonly.TSF",
         "the file " + folder + "/readonly.TSF is not writable, nor is the folder " + folder +
             " (Permission denied)",
         "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplaceOptions options;
        options.backupFolder = recovery;
        const std::string problem =
            AsOrdinaryUser([&] { return ReplaceRegularFile(c.path, "new text", options); });
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(ReadAll(c.path), c.text);
        EXPECT_TRUE(Entries(recovery).empty()); // the backup went after the save
    }
    EXPECT_EQ(StatOf(folder + "/writable.TSF").st_mode & 07777, 0664u);
    EXPECT_EQ(StatOf(folder + "/writable.TSF").st_uid, root ? kNobody : ::geteuid());
}

// Leftover temporary and backup files that carry this document's name and a pid that no longer
// runs are removed; one with a running pid (1) or another document's name is kept.
TEST_F(ReplaceRegularFileTest, WhatAKilledSaveLeftIsRemovedByTheNextSave) {
    const std::string folder = Folder("left");
    const std::string recovery = Folder("recovery");
    const std::string path = folder + "/a.TSF";
    WriteFile(path, "old");
    const std::string ended = std::to_string(EndedPid());
    const std::vector<std::string> leftovers = {
        folder + "/.a.TSF." + ended + ".orvtmp",
        folder + "/.a.TSF." + ended + ".orvbak",
    };
    // A save still running in another process (pid 1 never ends), and another document's.
    const std::vector<std::string> kept = {
        folder + "/.a.TSF.1.orvtmp",
        folder + "/.b.TSF." + ended + ".orvbak",
    };
    for (const std::string& p : leftovers)
        WriteFile(p, "left");
    for (const std::string& p : kept)
        WriteFile(p, "kept");
    ReplaceOptions options;
    options.backupFolder = recovery;
    ASSERT_EQ(ReplaceRegularFile(path, "new", options), "");
    for (const std::string& p : leftovers)
        EXPECT_NE(::access(p.c_str(), F_OK), 0) << p;
    for (const std::string& p : kept)
        EXPECT_EQ(ReadAll(p), "kept") << p;
}

// Records the calls of the file layer by the files they touch.
class RecordingCalls : public FileSystemCalls {
public:
    // One entry per recorded call, in call order, such as "fsync <path>" or "rename <from> <to>".
    std::vector<std::string> calls;

    // Each override records the call and then forwards it to FileSystemCalls, so the save still
    // really happens.
    int Fsync(int fd) override {
        calls.push_back("fsync " + PathOf(fd));
        return FileSystemCalls::Fsync(fd);
    }
    int Ftruncate(int fd, long long length) override {
        calls.push_back("ftruncate " + PathOf(fd));
        return FileSystemCalls::Ftruncate(fd, length);
    }
    int Rename(const char* from, const char* to) override {
        calls.push_back(std::string("rename ") + from + " " + to);
        return FileSystemCalls::Rename(from, to);
    }
    int Unlink(const char* path) override {
        calls.push_back(std::string("unlink ") + path);
        return FileSystemCalls::Unlink(path);
    }

    // The position of the first call that starts with `prefix`, or -1.
    long Index(const std::string& prefix) const {
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].rfind(prefix, 0) == 0)
                return static_cast<long>(i);
        return -1;
    }

private:
    // Resolves fd through its /proc/self/fd link; readlink writes no terminator, so only n bytes
    // are used, and on failure the link path itself is returned, which matches no expected prefix.
    static std::string PathOf(int fd) {
        char buffer[PATH_MAX] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : link;
    }
};

// Records the calls of a real save and checks their order: a new file is fsynced before it is
// renamed over the old one; in place, the backup is fsynced before the truncate, the file is
// fsynced after it, and the backup's unlink comes last.
TEST_F(ReplaceRegularFileTest, TheNewBytesAreOnDiskBeforeTheyTakeTheOldOnesPlace) {
    const std::string pid = std::to_string(::getpid());
    {
        SCOPED_TRACE("replaced by a new file");
        const std::string path = Folder("single") + "/a.TSF";
        WriteFile(path, "old");
        // The save runs in this process, so the temporary name carries getpid().
        const std::string temporary = dir_ + "/single/.a.TSF." + pid + ".orvtmp";
        RecordingCalls calls;
        ReplaceOptions options;
        options.calls = &calls;
        ASSERT_EQ(ReplaceRegularFile(path, "new", options), "");
        const long synced = calls.Index("fsync " + temporary);
        const long renamed = calls.Index("rename " + temporary + " " + path);
        ASSERT_GE(synced, 0) << ::testing::PrintToString(calls.calls);
        ASSERT_GE(renamed, 0) << ::testing::PrintToString(calls.calls);
        EXPECT_LT(synced, renamed);
    }
    {
        SCOPED_TRACE("written in place");
        const std::string folder = Folder("linked");
        const std::string path = folder + "/a.TSF";
        WriteFile(path, "old");
        ::link(path.c_str(), (folder + "/b.TSF").c_str());
        const std::string backup = folder + "/.a.TSF." + pid + ".orvbak";
        RecordingCalls calls;
        ReplaceOptions options;
        options.calls = &calls;
        ASSERT_EQ(ReplaceRegularFile(path, "new", options), "");
        const long backupSynced = calls.Index("fsync " + backup);
        const long cut = calls.Index("ftruncate " + path);
        const long synced = calls.Index("fsync " + path);
        // Index of the last recorded call; the checks below require this call to be the unlink of
        // the backup.
        const long removed = calls.calls.size() - 1;
        ASSERT_GE(backupSynced, 0) << ::testing::PrintToString(calls.calls);
        ASSERT_GE(cut, 0) << ::testing::PrintToString(calls.calls);
        EXPECT_LT(backupSynced, cut);
        EXPECT_LT(cut, synced);
        EXPECT_EQ(calls.calls.back(), "unlink " + backup);
        EXPECT_LT(synced, removed);
    }
}

} // namespace
} // namespace orvant
