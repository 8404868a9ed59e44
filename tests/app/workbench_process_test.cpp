// The workbench as a real process: unsaved edits outlive a kill and every termination signal,
// the signals end it without asking anything, two workbenches never take each other's
// recovery files, and the session log keeps every traced line, also through a kill.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// One workbench process in `work` (its working folder) with the recovery folder under
// `state`, driven through its standard input.
class WorkbenchProcess {
public:
    WorkbenchProcess(const QString& work, const QString& state, const QString& answers = "",
                     const QString& com1 = "") {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_STATE_HOME", state);
        env.insert("XDG_CONFIG_HOME", state + "/config");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Never a serial port of the machine: without a controller, COM1 is a device that
        // does not exist (the state file a signal writes sets the link up at the next start).
        env.insert("ORVANT_COM1", com1.isEmpty() ? state + "/no-controller" : com1);
        process_.setProcessEnvironment(env);
        process_.setWorkingDirectory(work);
        QStringList args;
        if (!answers.isEmpty())
            args << "--answers" << answers;
        process_.start(ORVANT_WORKBENCH_DRIVER, args);
        EXPECT_TRUE(process_.waitForStarted(10000));
        EXPECT_TRUE(WaitFor("ready"));
    }
    ~WorkbenchProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }

    // Runs one command and waits until the workbench has done it.
    void Send(const QString& command) {
        process_.write((command + "\n").toLocal8Bit());
        EXPECT_TRUE(WaitFor("done")) << command.toStdString();
    }
    // Writes a command without waiting for it to be done (a download that runs on).
    void Start(const QString& command) {
        process_.write((command + "\n").toLocal8Bit());
        EXPECT_TRUE(process_.waitForBytesWritten(10000));
    }
    void Signal(int signal) { ::kill(static_cast<pid_t>(process_.processId()), signal); }
    bool WaitForEnd() { return process_.waitForFinished(15000); }
    int ExitCode() const {
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    // Every line it printed so far.
    QStringList Lines() {
        Read();
        return lines_;
    }
    QStringList LinesStartingWith(const QString& prefix) {
        return Lines().filter(QRegularExpression("^" + QRegularExpression::escape(prefix)));
    }

private:
    void Read() {
        buffer_ += process_.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = buffer_.indexOf('\n')) >= 0) {
            lines_ << QString::fromLocal8Bit(buffer_.left(end));
            buffer_.remove(0, end + 1);
        }
    }
    bool WaitFor(const QString& line) {
        for (int waited = 0; waited < 200; ++waited) {
            Read();
            for (qsizetype i = seen_; i < lines_.size(); ++i)
                if (lines_[i] == line) {
                    seen_ = i + 1;
                    return true;
                }
            if (process_.state() == QProcess::NotRunning)
                return false;
            process_.waitForReadyRead(100);
        }
        return false;
    }

    QProcess process_;
    QByteArray buffer_;
    QStringList lines_;
    qsizetype seen_ = 0;
};

class WorkbenchProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir().mkpath(Work()));
        QFile script(Script());
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("S200\r\n");
    }
    QString Work() const { return dir_.filePath("work"); }
    QString State() const { return dir_.filePath("state"); }
    QString Recovery() const { return State() + "/orvant/recovery"; }
    QString Script() const { return Work() + "/a.TSF"; }
    QStringList RecoveryFiles() const {
        return QDir(Recovery()).entryList({"*.orvrec"}, QDir::Files);
    }
    QByteArray RecoveryText() const {
        QByteArray all;
        for (const QString& f : RecoveryFiles()) {
            QFile file(Recovery() + "/" + f);
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    }

    QTemporaryDir dir_;
};

TEST_F(WorkbenchProcessTest, AnEditSurvivesAKillTwoSecondsAfterTypingAndIsRestoredAndSaved) {
    {
        WorkbenchProcess first(Work(), State());
        first.Send("open " + Script());
        first.Send("type V1000");
        QThread::msleep(2000);
        first.Signal(SIGKILL);
        ASSERT_TRUE(first.WaitForEnd());
    }
    ASSERT_EQ(RecoveryFiles().size(), 1);
    EXPECT_TRUE(RecoveryText().contains("V1000"));

    WorkbenchProcess next(Work(), State(), "yes");
    next.Send("dump");
    const QStringList asked = next.LinesStartingWith("Confirm: ");
    ASSERT_EQ(asked.size(), 1) << next.Lines().join('\n').toStdString();
    EXPECT_TRUE(asked[0].contains(Script()));
    const QStringList docs = next.LinesStartingWith("Document: ");
    ASSERT_EQ(docs.size(), 1) << next.Lines().join('\n').toStdString();
    EXPECT_TRUE(docs[0].startsWith("Document: " + Script() + " modified "))
        << docs[0].toStdString();
    EXPECT_TRUE(docs[0].contains("V1000"));

    next.Send("save");
    QFile saved(Script());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("V1000"));
    EXPECT_TRUE(RecoveryFiles().isEmpty());
    next.Send("quit");
    ASSERT_TRUE(next.WaitForEnd());
    EXPECT_EQ(next.ExitCode(), 0);
    // A clean close leaves nothing behind: no recovery file, no lock.
    EXPECT_TRUE(QDir(Recovery()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(Recovery()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

TEST_F(WorkbenchProcessTest, EachTerminationSignalKeepsEveryEditAndEndsWithoutAsking) {
    const struct {
        const char* name;
        int signal;
    } cases[] = {
        {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}, {"SIGQUIT", SIGQUIT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Work() + "/orv_win.ini");
        {
            WorkbenchProcess workbench(Work(), State());
            workbench.Send("open " + Script());
            workbench.Send("type V2000");
            workbench.Signal(c.signal); // at once: the edit is not a second old
            ASSERT_TRUE(workbench.WaitForEnd());
            EXPECT_EQ(workbench.ExitCode(), 128 + c.signal);
            EXPECT_TRUE(workbench.LinesStartingWith("Confirm: ").isEmpty());
            EXPECT_TRUE(workbench.LinesStartingWith("Box: ").isEmpty());
        }
        EXPECT_TRUE(QFile::exists(Work() + "/orv_win.ini"));
        ASSERT_EQ(RecoveryFiles().size(), 1);
        EXPECT_TRUE(RecoveryText().contains("V2000"));

        // No: the kept edit is discarded; the document the state file names opens as saved.
        WorkbenchProcess next(Work(), State(), "no");
        next.Send("dump");
        EXPECT_EQ(next.LinesStartingWith("Confirm: ").size(), 1);
        const QStringList docs = next.LinesStartingWith("Document: ");
        ASSERT_EQ(docs.size(), 1) << next.Lines().join('\n').toStdString();
        EXPECT_EQ(docs[0], "Document: " + Script() + " saved S200");
        EXPECT_TRUE(RecoveryFiles().isEmpty());
    }
}

TEST_F(WorkbenchProcessTest, TwoWorkbenchesNeverTakeEachOthersRecoveryFiles) {
    WorkbenchProcess first(Work(), State());
    first.Send("open " + Script());
    first.Send("type V3000");
    for (int i = 0; i < 50 && RecoveryFiles().isEmpty(); ++i)
        QThread::msleep(100);
    ASSERT_EQ(RecoveryFiles().size(), 1);
    {
        // The first one still runs: its edits are its own.
        WorkbenchProcess second(Work(), State(), "yes");
        second.Send("dump");
        EXPECT_TRUE(second.LinesStartingWith("Confirm: ").isEmpty());
        EXPECT_TRUE(second.LinesStartingWith("Document: ").isEmpty());
    }
    EXPECT_EQ(RecoveryFiles().size(), 1);
    first.Signal(SIGKILL);
    ASSERT_TRUE(first.WaitForEnd());
    WorkbenchProcess third(Work(), State(), "yes");
    third.Send("dump");
    EXPECT_EQ(third.LinesStartingWith("Confirm: ").size(), 1);
    const QStringList docs = third.LinesStartingWith("Document: ");
    ASSERT_EQ(docs.size(), 1);
    EXPECT_TRUE(docs[0].contains("V3000"));
}

// The controller simulator on a pseudo-terminal of its own, for as long as the object lives.
class Simulator {
public:
    explicit Simulator(const QStringList& args = {}) {
        process_.start(ORVANT_SIMULATOR, args);
        EXPECT_TRUE(process_.waitForStarted(10000));
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        slave_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    ~Simulator() {
        process_.terminate();
        if (!process_.waitForFinished(10000))
            process_.kill();
    }
    QString Slave() const { return slave_; }

private:
    QProcess process_;
    QString slave_;
};

// A descriptor of the simulator's line of our own, as another program would open it.
class OtherOpener {
public:
    explicit OtherOpener(const QString& slave)
        : fd_(::open(slave.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)),
          error_(errno) {}
    ~OtherOpener() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // Empty when the line could be opened; otherwise the reason.
    std::string OpenProblem() const { return fd_ >= 0 ? std::string() : std::strerror(error_); }
    // True when no other program holds the line's lock.
    bool CanLock() const { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }
    // True while the line refuses every other opener but the administrator (TIOCEXCL).
    bool Exclusive() const {
        int exclusive = 0;
        return fd_ >= 0 && ::ioctl(fd_, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
    }

private:
    int fd_;
    int error_;
};

// SIGTERM while the workbench is connected to the controller: it ends at once, the state file
// is written and the line is free for the next program.
TEST_F(WorkbenchProcessTest, ASignalWritesTheStateFileAndLetsGoOfThePort) {
    Simulator controller;
    ASSERT_FALSE(controller.Slave().isEmpty());
    {
        // A clean first run writes the state file that sets the link up at start.
        WorkbenchProcess first(Work(), State());
        first.Send("quit");
        ASSERT_TRUE(first.WaitForEnd());
    }
    ASSERT_TRUE(QFile::exists(Work() + "/orv_win.ini"));

    WorkbenchProcess workbench(Work(), State(), "", controller.Slave());
    ASSERT_FALSE(workbench.LinesStartingWith("Box: Succesful connection").isEmpty())
        << workbench.Lines().join('\n').toStdString();
    {
        // Only the administrator opens a line held exclusively; nobody takes its lock.
        const OtherOpener during(controller.Slave());
        EXPECT_TRUE(during.OpenProblem() == std::strerror(EBUSY) ||
                    (during.OpenProblem().empty() && during.Exclusive() && !during.CanLock()))
            << "the workbench does not hold the line: " << during.OpenProblem();
    }
    ASSERT_TRUE(QFile::remove(Work() + "/orv_win.ini"));

    workbench.Signal(SIGTERM);
    ASSERT_TRUE(workbench.WaitForEnd());
    EXPECT_EQ(workbench.ExitCode(), 128 + SIGTERM);
    EXPECT_TRUE(workbench.LinesStartingWith("Confirm: ").isEmpty());
    EXPECT_TRUE(QFile::exists(Work() + "/orv_win.ini")) << "the state file was not written";
    const OtherOpener after(controller.Slave());
    ASSERT_EQ(after.OpenProblem(), "");
    EXPECT_TRUE(after.CanLock()) << "the line is still locked";
    EXPECT_FALSE(after.Exclusive()) << "the line was left exclusive: the port was not closed";
}

} // namespace

namespace {

// The session logs in `folder`, oldest first.
QStringList SessionLogs(const QString& folder) {
    QStringList logs = QDir(folder).entryList({"session-*.log"}, QDir::Files, QDir::Name);
    for (QString& log : logs)
        log = folder + "/" + log;
    return logs;
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A log's lines after the header: stamp and text each.
struct LoggedLine {
    QString stamp;
    QString text;
};
std::vector<LoggedLine> LoggedLines(const QByteArray& log) {
    std::vector<LoggedLine> lines;
    const QRegularExpression stamped(R"(^(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}) (.*)$)");
    for (const QByteArray& raw : log.split('\n')) {
        const QString line = QString::fromLatin1(raw);
        if (line.startsWith("; ") || line.isEmpty())
            continue; // the header
        const QRegularExpressionMatch m = stamped.match(line);
        EXPECT_TRUE(m.hasMatch()) << line.toStdString();
        if (m.hasMatch())
            lines.push_back({m.captured(1), m.captured(2)});
    }
    return lines;
}

// The commands in a script of `count` velocity lines: V1000, V1001, ...
QByteArray VelocityScript(int count) {
    QByteArray script;
    for (int i = 0; i < count; ++i)
        script += "V" + QByteArray::number(1000 + i) + "\r\n";
    return script;
}

} // namespace

TEST_F(WorkbenchProcessTest, TheSessionLogHoldsEveryTraceLineInOrderAndTheDownloadsEnd) {
    Simulator sim;
    {
        QFile script(Script());
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(VelocityScript(5));
    }
    WorkbenchProcess workbench(Work(), State(), "", sim.Slave());
    workbench.Send("connect");
    workbench.Send("open " + Script());
    workbench.Send("execute");
    workbench.Send("quit");
    ASSERT_TRUE(workbench.WaitForEnd());

    const QStringList logs = SessionLogs(State() + "/orvant");
    ASSERT_EQ(logs.size(), 1);
    const QByteArray log = ReadFile(logs[0]);
    EXPECT_TRUE(log.startsWith("; ORVANT PC Utilities session log\n; program: orvant\n; version: "))
        << log.toStdString();
    const QRegularExpression link("\n[-0-9: .]+ ; link: channel COM1, device " +
                                  QRegularExpression::escape(sim.Slave()) +
                                  ", rate 4800 bit/s, model K2207B\n");
    EXPECT_TRUE(QString::fromLatin1(log).contains(link)) << log.toStdString();

    // The serial setup's exchange (reset, link check, reply, model and mode queries), then
    // the five lines of the download, each as the trace shows it; times never go back.
    std::vector<LoggedLine> lines = LoggedLines(log);
    QStringList texts;
    QString previous;
    for (const LoggedLine& l : lines) {
        EXPECT_GE(l.stamp, previous);
        previous = l.stamp;
        texts << l.text.section('\t', 0, 0);
    }
    ASSERT_GE(texts.size(), 7) << texts.join('|').toStdString();
    EXPECT_EQ(texts[0], "\\");
    EXPECT_TRUE(texts[1].startsWith("^")) << texts[1].toStdString();
    EXPECT_TRUE(texts[2].startsWith("           INPUT ")) << texts[2].toStdString();
    const QStringList download = texts.mid(texts.size() - 6, 5);
    EXPECT_EQ(download, (QStringList{"V1000", "V1001", "V1002", "V1003", "V1004"}));
    const QString record = lines.back().text;
    EXPECT_TRUE(record.startsWith("; download: ") && record.contains("a.TSF, 5 lines sent, ") &&
                record.endsWith(" s, completed"))
        << record.toStdString();
}

TEST_F(WorkbenchProcessTest, AKillInTheMiddleOfADownloadLeavesTheLogUpToTheLastLineTraced) {
    const QString simLog = dir_.filePath("sim.log");
    Simulator sim({"--log", simLog});
    {
        QFile script(Script());
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // 4 s at the K2207B's 0.05 s send gap, within its 2032 bits of program memory.
        script.write(VelocityScript(80));
    }
    WorkbenchProcess workbench(Work(), State(), "", sim.Slave());
    workbench.Send("connect");
    workbench.Send("open " + Script());
    workbench.Start("execute");
    // Well into the download: some 30 of its lines on the wire.
    for (int i = 0; i < 100 && !ReadFile(simLog).contains("\tV1030"); ++i)
        QThread::msleep(50);
    workbench.Signal(SIGKILL);
    ASSERT_TRUE(workbench.WaitForEnd());

    const QStringList logs = SessionLogs(State() + "/orvant");
    ASSERT_EQ(logs.size(), 1);
    // After the text, only the zeros of the log's reserve (cut off at the next start).
    QByteArray log = ReadFile(logs[0]);
    const qsizetype text = log.size() - [&log] {
        qsizetype zeros = 0;
        while (zeros < log.size() && log[log.size() - 1 - zeros] == '\0')
            ++zeros;
        return zeros;
    }();
    log.truncate(text);
    ASSERT_TRUE(log.endsWith('\n')) << "the last line is whole";
    std::vector<LoggedLine> lines = LoggedLines(log);
    ASSERT_FALSE(lines.empty());
    QStringList velocities;
    for (const LoggedLine& l : lines)
        if (l.text.startsWith("V"))
            velocities << l.text.section('\t', 0, 0);
    ASSERT_GE(velocities.size(), 30)
        << log.toStdString() << workbench.Lines().join(QChar(10)).toStdString();
    for (int i = 0; i < velocities.size(); ++i)
        EXPECT_EQ(velocities[i], "V" + QString::number(1000 + i)) << "every line, in order";
    EXPECT_EQ(lines.back().text.section('\t', 0, 0), velocities.back()) << "no download record";

    // The controller got the logged lines and at most the one in flight: written to the wire
    // but killed before its trace line.
    QStringList received;
    for (const QByteArray& raw : ReadFile(simLog).split('\n'))
        if (raw.contains("\tV"))
            received << QString::fromLatin1(raw).section('\t', 1, 1);
    ASSERT_FALSE(received.isEmpty());
    EXPECT_TRUE(received.size() == velocities.size() || received.size() == velocities.size() + 1)
        << received.size() << " received, " << velocities.size() << " logged";
    EXPECT_EQ(received.mid(0, velocities.size()), velocities);
}
