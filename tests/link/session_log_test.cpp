// The session log: its header and stamped lines, when lines reach the file, the records,
// the removal of old logs, a log that cannot be written, and the listing of the logs.

#include "link/session_log.h"
#include "support/file_size_limit.h"
#include "support/scoped_env.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace orvant {
namespace {

// Binary mode keeps every byte, including the zero reserve; a file that cannot be read gives an
// empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A log as a reader sees it while it is written: its text, then the zeros of its reserve.
std::string TextOf(const std::string& path) {
    // Only trailing zero bytes go: "ab\n\0\0" becomes "ab\n", and a file of nothing but zeros
    // becomes empty.
    std::string text = ReadAll(path);
    const std::size_t end = text.find_last_not_of('\0');
    text.resize(end == std::string::npos ? 0 : end + 1);
    return text;
}

// getline drops each '\n'; a final line without one is still returned.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// ftruncate extends with zeros as a sparse file, so the 45 MB files later take little disk. A
// failed ASSERT here only leaves this helper.
void MakeFile(const std::string& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

// Names keep the order ListSessionLogs gives, which the tests expect to be newest first.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const SessionLogEntry& e : ListSessionLogs(folder))
        names.push_back(e.path.substr(folder.size() + 1));
    return names;
}

// Each test gets a fresh temporary directory. Folder is a subfolder that does not exist yet, so
// SessionLog must create it unless the test makes it first.
class SessionLogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    std::string Folder() const { return dir_.path().toStdString() + "/orvant"; }

    std::vector<std::string> problems;
    // Every problem the log reports lands in problems, so tests can count them.
    SessionLog::ProblemReport Report() {
        return [this](const std::string& p) { problems.push_back(p); };
    }

private:
    QTemporaryDir dir_;
};

TEST_F(SessionLogTest, HeaderThenStampedLinesThatReachTheFileAsTheyAreTraced) {
    SessionLog log(Folder(), "orvant", "1.2.3", Report());
    ASSERT_FALSE(log.Path().empty()) << log.Problem();
    // The name holds a date, a six-digit time and three-digit milliseconds.
    EXPECT_TRUE(std::regex_match(log.Path().substr(Folder().size() + 1),
                                 std::regex(R"(session-\d{4}-\d\d-\d\d-\d{6}-\d{3}\.log)")))
        << log.Path();
    struct stat entry {};
    ASSERT_EQ(::stat(log.Path().c_str(), &entry), 0);
    EXPECT_EQ(entry.st_mode & 0777, 0600u) << "the log is the user's alone";

    const std::string header = TextOf(log.Path());
    EXPECT_TRUE(header.starts_with("; ORVANT PC Utilities session log\n; program: orvant\n"
                                   "; version: 1.2.3\n; started: "))
        << header;

    log.Line("V1500\t\t;12:00:00");
    EXPECT_TRUE(TextOf(log.Path()).ends_with("V1500\t\t;12:00:00\n")) << "in the file at once";
    log.Line("           INPUT 65");
    log.LinkRecord({"COM1", "/dev/pts/7", 9600, "K2207E2"});
    log.Record("download: a.tsf, 2 lines sent, 0.100 s, completed");

    // The header is measured before the lines are written. LinkRecord and Record lines get a "; "
    // prefix, and all four lines are stamped.
    const std::vector<std::string> lines = SplitLines(TextOf(log.Path()).substr(header.size()));
    ASSERT_EQ(lines.size(), 4u);
    const std::regex stamped(R"((\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}) (.*))");
    const char* bodies[] = {"V1500\t\t;12:00:00", "           INPUT 65",
                            "; link: channel COM1, device /dev/pts/7, rate 9600 bit/s, model "
                            "K2207E2",
                            "; download: a.tsf, 2 lines sent, 0.100 s, completed"};
    std::string previous;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, stamped)) << lines[i];
        EXPECT_EQ(m[2].str(), bodies[i]);
        // The stamps have a fixed width, so string order is time order.
        EXPECT_GE(m[1].str(), previous) << "times never go back";
        previous = m[1].str();
    }
    EXPECT_TRUE(problems.empty());
}

// "2026-12-13 00:24:55.123" of a clock reading, as the stamp writes it.
std::string StampOf(const timespec& t) {
    std::tm local{};
    ::localtime_r(&t.tv_sec, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03d", static_cast<int>(t.tv_nsec / 1000000));
    return std::string(text) + millis;
}

TEST_F(SessionLogTest, EachStampIsTheTimeOfItsLineToTheMillisecond) {
    // Lines as fast as they come, long enough for the stamp to stop reading the clock for each.
    SessionLog log(Folder(), "orvant", "1", Report());
    const std::size_t header = TextOf(log.Path()).size();
    std::vector<std::pair<timespec, timespec>> times;
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    // The loop stops after 1 s of monotonic time or 200000 lines. The monotonic clock is read only
    // every 1000 lines, so as not to slow the loop.
    for (timespec now = start; now.tv_sec - start.tv_sec < 1 && times.size() < 200000;) {
        timespec before{}, after{};
        ::clock_gettime(CLOCK_REALTIME, &before);
        log.Line("INPUT 65");
        ::clock_gettime(CLOCK_REALTIME, &after);
        times.emplace_back(before, after);
        if (times.size() % 1000 == 0)
            ::clock_gettime(CLOCK_MONOTONIC, &now);
    }
    const std::vector<std::string> lines = SplitLines(TextOf(log.Path()).substr(header));
    ASSERT_EQ(lines.size(), times.size());
    int wrong = 0;
    // At most five mismatches are reported, so a systematic error does not flood the output.
    for (std::size_t i = 0; i < lines.size() && wrong < 5; ++i) {
        // The first 23 characters are "YYYY-MM-DD HH:MM:SS.mmm".
        const std::string stamp = lines[i].substr(0, 23);
        const std::string earliest = StampOf(times[i].first);
        const std::string latest = StampOf(times[i].second);
        if (stamp < earliest || stamp > latest) {
            ++wrong;
            ADD_FAILURE() << "line " << i << " stamped " << stamp << ", traced between " << earliest
                          << " and " << latest;
        }
    }
    EXPECT_TRUE(problems.empty());
}

// 25 old logs plus this run's make 26. With kSessionLogsKept logs kept, the six oldest go, leaving
// 7 to 25 and the new one. Of the sparse files, this run's small log plus 28 and 27 (90 MB) stays
// under 100 MB, and adding 26 passes it, so 26 and everything older are removed.
TEST_F(SessionLogTest, StartRemovesLogsBeyondTheTwentyNewestAndBeyondAHundredMegabytes) {
    ASSERT_EQ(::mkdir(Folder().c_str(), 0700), 0);
    for (int day = 1; day <= 25; ++day) {
        char name[64];
        std::snprintf(name, sizeof name, "/session-2020-01-%02d-120000-000.log", day);
        MakeFile(Folder() + name, 100);
    }
    // Not logs: another file, and a FIFO named as a log; neither is touched nor counted.
    MakeFile(Folder() + "/notes.txt", 10);
    ASSERT_EQ(::mkfifo((Folder() + "/session-2019-01-01-000000-000.log").c_str(), 0600), 0);

    SessionLog log(Folder(), "orvant", "1", Report());
    std::vector<std::string> names = Names(Folder());
    ASSERT_EQ(names.size(), kSessionLogsKept) << "19 kept and this run's";
    EXPECT_EQ(names.front(), log.Path().substr(Folder().size() + 1));
    EXPECT_EQ(names.back(), "session-2020-01-07-120000-000.log");
    EXPECT_EQ(::access((Folder() + "/notes.txt").c_str(), F_OK), 0);
    EXPECT_EQ(::access((Folder() + "/session-2019-01-01-000000-000.log").c_str(), F_OK), 0);

    // Three large ones (sparse): from the one that passes 100 MB together on, the older go.
    for (int day = 26; day <= 28; ++day) {
        char name[64];
        std::snprintf(name, sizeof name, "/session-2021-01-%02d-120000-000.log", day);
        MakeFile(Folder() + name, 45 * 1000 * 1000);
    }
    RemoveOldSessionLogs(Folder());
    names = Names(Folder());
    const std::vector<std::string> kept = {log.Path().substr(Folder().size() + 1),
                                           "session-2021-01-28-120000-000.log",
                                           "session-2021-01-27-120000-000.log"};
    EXPECT_EQ(names, kept);
}

// One problem only, although Line and Record follow; Path stays empty.
TEST_F(SessionLogTest, AFolderThatCannotHoldLogsIsReportedOnceAndNothingElseChanges) {
    // The state folder's name is taken by a file.
    MakeFile(Folder(), 5);
    SessionLog log(Folder(), "orvant", "1", Report());
    log.Line("K\t\t;12:00:00");
    log.Record("download: x, 0 lines sent, 0.000 s, completed");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("is not a folder"), std::string::npos) << problems[0];
    EXPECT_TRUE(log.Path().empty());
    EXPECT_EQ(ReadAll(Folder()), std::string(5, '\0')) << "the file in its way is left alone";
}

// stored counts lines including the one that failed. If line k fails, stored becomes k + 1 and the
// file must end with line k - 1, stored - 2. The later "K" line is neither written nor reported
// again.
TEST_F(SessionLogTest, AWriteThatFailsIsReportedOnceAndTheLogStops) {
    // The file may grow by its first reserve and a little, as on a disk that fills up.
    test::FileSizeLimit limit(1024 * 1024 + 100);
    ASSERT_TRUE(limit.ok());
    SessionLog log(Folder(), "orvant", "1", Report());
    ASSERT_TRUE(problems.empty());
    int stored = 0;
    for (; stored < 100000 && problems.empty(); ++stored)
        log.Line("W1000\t\t;12:00:00 the line of " + std::to_string(stored));
    log.Line("K\t\t;12:00:01");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("cannot write the session log"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(std::strerror(EFBIG)), std::string::npos) << problems[0];
    // What was stored stays, whole and without the reserve; nothing after the failure.
    const std::string text = ReadAll(log.Path());
    // The text must end at a whole line, with no reserve zeros after it.
    EXPECT_TRUE(text.ends_with("the line of " + std::to_string(stored - 2) + "\n"))
        << text.substr(text.size() - 100);
    EXPECT_EQ(text.find("K\t\t;12:00:01"), std::string::npos);
}

// The sigaction reads show that the log installs a SIGBUS handler while it is open and restores
// the previous one afterwards. The 4096 cut falls inside the text, since 300 lines exceed 4096
// bytes.
TEST_F(SessionLogTest, ALogCutShortByAnotherProgramIsReportedOnceAndTheRunGoesOn) {
    // As ": > file" or "truncate -s" from a shell, while the log is written.
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGBUS, nullptr, &before), 0);
    struct Cut {
        const char* name;
        off_t size;
    };
    for (const Cut cut : {Cut{"emptied", 0}, Cut{"cut within its text", 4096}}) {
        SCOPED_TRACE(cut.name);
        problems.clear();
        SessionLog log(Folder(), "orvant", "1", Report());
        for (int i = 0; i < 300; ++i) // some pages of text
            log.Line("V1500\t\t;12:00:00 the line of " + std::to_string(i));
        const std::string before = TextOf(log.Path());
        // The file is truncated behind the open log's back.
        ASSERT_EQ(::truncate(log.Path().c_str(), cut.size), 0);
        for (int i = 0; i < 100; ++i)
            log.Line("K\t\t;12:00:01");
        log.Record("download: a.tsf, 2 lines sent, 0.100 s, completed");
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(
            problems[0].find("the session log " + log.Path() + " was cut short by another program"),
            std::string::npos)
            << problems[0];
        // For the emptied case, substr(0, 0) is empty, so the file must stay empty.
        EXPECT_EQ(ReadAll(log.Path()), before.substr(0, static_cast<std::size_t>(cut.size)))
            << "the file stays as the other program left it";
        // A fresh log after the cut must write normally and add no second problem.
        SessionLog next(Folder(), "orvant", "1", Report());
        next.Line("V1500");
        EXPECT_TRUE(TextOf(next.Path()).ends_with("V1500\n")) << "a later log is written";
        EXPECT_EQ(problems.size(), 1u);
    }
    struct sigaction after {};
    ASSERT_EQ(::sigaction(SIGBUS, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "the guard is gone with the last log";
}

TEST_F(SessionLogTest, ABusErrorElsewhereIsNotTakenForTheLogs) {
    // The threadsafe style runs each body in a freshly started child, so the log's signal handler
    // there is the only one installed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string other = Folder() + "-other";
    // The child must die: a store into a cut mapping of another file still faults through the
    // log's handler. Reaching _Exit(0) would fail the check, and the empty pattern accepts any
    // output.
    EXPECT_DEATH(
        {
            SessionLog log(Folder(), "orvant", "1", {});
            // A mapping of another file that is cut: its store still faults as it would
            // without the log.
            const int fd = ::open(other.c_str(), O_RDWR | O_CREAT, 0600);
            if (fd < 0 || ::ftruncate(fd, 8192) != 0)
                std::_Exit(0);
            auto* map = static_cast<volatile char*>(
                ::mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
            if (map == MAP_FAILED || ::ftruncate(fd, 0) != 0)
                std::_Exit(0);
            map[4096] = 'x';
            std::_Exit(0);
        },
        "");
    // A SIGBUS raised directly must also kill the process, not be swallowed as a log fault.
    EXPECT_DEATH(
        {
            SessionLog log(Folder(), "orvant", "1", {});
            ::raise(SIGBUS);
            std::_Exit(0);
        },
        "");
}

// Starting a log trims the 5000 trailing zeros of the killed run's file. Opening next leaves the
// still-running log's reserve at its size.
TEST_F(SessionLogTest, AStartTrimsTheReserveOfLogsThatNoRunWritesAnyMore) {
    ASSERT_EQ(::mkdir(Folder().c_str(), 0700), 0);
    // A run killed while it wrote: its text, then the zeros of its reserve.
    const std::string killed = Folder() + "/session-2020-01-01-120000-000.log";
    std::ofstream(killed, std::ios::binary) << "; header\nK\n" << std::string(5000, '\0');
    SessionLog running(Folder(), "orvant", "1", Report());
    running.Line("V1500");
    EXPECT_EQ(ReadAll(killed), "; header\nK\n");
    // A run that still writes its log keeps its reserve.
    const std::size_t reserve = ReadAll(running.Path()).size();
    EXPECT_GT(reserve, TextOf(running.Path()).size());
    SessionLog next(Folder(), "orvant", "1", Report());
    EXPECT_EQ(ReadAll(running.Path()).size(), reserve);
    EXPECT_TRUE(problems.empty());
}

// Index 0 is this run's log, the newest. Its model is the last LinkRecord's, and its size after
// closing equals the bytes on disk. The handwritten log has no link record, so it lists "unknown".
// Its start comes from its name, and its size is the 7 bytes of "; x\nK\n\n".
TEST_F(SessionLogTest, ListingNamesStartSizeAndTheLastModelIdentified) {
    std::string path;
    {
        SessionLog log(Folder(), "orvant-cli", "1", Report());
        path = log.Path();
        log.LinkRecord({"COM1", "/dev/pts/7", 4800, "unknown"});
        log.LinkRecord({"COM1", "/dev/pts/7", 9600, "K2207E4"});
        log.Line("V1500\t\t;12:00:00");
    }
    std::ofstream(Folder() + "/session-2020-01-01-120000-000.log", std::ios::binary)
        << "; x\nK\n\n";
    const std::vector<SessionLogEntry> logs = ListSessionLogs(Folder());
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].path, path);
    EXPECT_EQ(logs[0].model, "K2207E4");
    EXPECT_EQ(logs[0].size, ReadAll(path).size());
    EXPECT_NE(ReadAll(path).find("V1500"), std::string::npos)
        << "closing keeps the text, without the reserve";
    EXPECT_EQ(logs[1].started, "2020-01-01 12:00:00.000");
    EXPECT_EQ(logs[1].model, "unknown");
    EXPECT_EQ(logs[1].size, 7u);
}

// The folder follows XDG_STATE_HOME and the setting follows XDG_CONFIG_HOME. The setting reader
// skips "#" lines and the spaces around "log = off".
TEST(SessionLogPlaces, StateFolderAndSettingFollowTheEnvironment) {
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString();
    {
        test::ScopedEnv state("XDG_STATE_HOME", home + "/state");
        test::ScopedEnv config("XDG_CONFIG_HOME", home + "/config");
        EXPECT_EQ(SessionLogFolder(), home + "/state/orvant");
        EXPECT_EQ(SessionLogSettingPath(), home + "/config/orvant/session-log.conf");
        EXPECT_TRUE(SessionLogWanted()) << "on unless the setting says off";
        ::mkdir((home + "/config").c_str(), 0700);
        ::mkdir((home + "/config/orvant").c_str(), 0700);
        std::ofstream(SessionLogSettingPath()) << "# no log\n log = off\n";
        EXPECT_FALSE(SessionLogWanted());
        std::ofstream(SessionLogSettingPath()) << "log=on\n";
        EXPECT_TRUE(SessionLogWanted());
    }
    test::ScopedEnv state("XDG_STATE_HOME", "relative/state");
    test::ScopedEnv homeVar("HOME", home);
    // A relative XDG_STATE_HOME is ignored in favour of HOME/.local/state.
    EXPECT_EQ(SessionLogFolder(), home + "/.local/state/orvant") << "only an absolute path counts";
}

} // namespace
} // namespace orvant
