// orvant-cli send and upload as built, against the simulator on a pseudo-terminal.

#include "sim/k2207_simulator.h"
#include "support/cli_runner.h"
#include "support/pty_pair.h"
#include "support/run_program.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvant::test {
namespace {

// Each test gets a freshly started simulator. The ASSERT in SetUp ends the test when the simulator
// cannot start, and TearDown stops it again.
class CliTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(sim.Start(&error)) << error;
    }
    void TearDown() override { sim.Stop(); }

    // Points ORVANT_COM1 at the simulator's pseudo-terminal slave, so channel 1 of the built
    // program talks to the simulator.
    CliRun Cli(const QStringList& args) {
        return RunProgram(ORVANT_CLI_PROGRAM, args,
                          {{"ORVANT_COM1", QString::fromStdString(sim.SlavePath())}});
    }
    // ORVANT_FIXTURES is a string literal joined with "/" at compile time.
    static QString Fixture(const char* name) { return QString(ORVANT_FIXTURES "/") + name; }
    // The commands the simulator got after the identification (link check, U20, U15), once
    // `count` of them have arrived (the program may end before the simulator has read them).
    // `before`: the log's size before the program ran.
    std::vector<std::string> Downloaded(std::size_t count, std::size_t before = 0) const {
        // Skips the three identification entries after `before`. Example: Downloaded(6) on a fresh
        // simulator waits for 9 log entries and returns entries 3 to 8. It returns everything past
        // those three, not just `count`, so extra commands make the comparison fail. A timeout
        // leaves whatever had arrived by then.
        sim.WaitForLogSize(before + 3 + count, 2.0);
        std::vector<std::string> out;
        const auto log = sim.Log();
        for (std::size_t i = before + 3; i < log.size(); ++i)
            out.push_back(log[i].text);
        return out;
    }

    // Shared by SetUp, TearDown and the helpers. Downloaded is const yet calls Log and
    // WaitForLogSize on it.
    sim::K2207Simulator sim;
};

TEST_F(CliTransferTest, SendTracesEveryLineAndReportsARefusedLine) {
    const CliRun run = Cli({"send", "--no-reset", Fixture("mixed.tsf")});
    EXPECT_EQ(run.exitCode, 1) << "a line was refused";
    EXPECT_EQ(Downloaded(6), (std::vector<std::string>{"V1500", "A64", "K", "F400", "M1", "R"}));
    // The output ends with a newline, so the split leaves an empty last element; the ASSERT checks
    // for it before it is dropped.
    QStringList out = run.out.split('\n');
    ASSERT_EQ(out.takeLast(), "");
    ASSERT_GE(out.size(), 6);
    // The last six lines of standard output are the per-line trace, one per sent command in order.
    // Each reads "command", two tabs, then ";H:MM:SS" (one- or two-digit hour).
    const QStringList sent = out.mid(out.size() - 6);
    const QString time = ";\\d{1,2}:\\d\\d:\\d\\d";
    const QStringList patterns = {"V1500\t\t", "A64\t\t", "K\t\t", "F400\t\t", "M1\t\t", "R\t\t"};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(patterns[i]) + time)
                        .match(sent[i])
                        .hasMatch())
            << sent[i].toStdString();
    EXPECT_TRUE(out.contains("           INPUT 66")) << "the model answer is traced";
    EXPECT_TRUE(run.err.contains("Succesful connection\n"));
    EXPECT_TRUE(run.err.contains("Line     7 / q4 /  / Number Out Of Range\n"))
        << run.err.toStdString();
}

TEST_F(CliTransferTest, SendExitsWithZeroWhenEveryLineWent) {
    // --quiet leaves only the connection message on standard error, and every line going out gives
    // status 0.
    const CliRun run = Cli({"send", "--no-reset", "--quiet", Fixture("short.tsf")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(Downloaded(3), (std::vector<std::string>{"K", "V1000", "R"}));
    EXPECT_EQ(run.err, "Succesful connection\n");
}

// The progress line is rewritten in place on a terminal; a redirected standard error (a log
// file, a pipe) gets the messages only, never the line's control characters.
TEST_F(CliTransferTest, TheProgressLineGoesToATerminalOnly) {
    // Standard error here is a pipe, not a terminal, so it must equal the connection message
    // exactly, with no progress line.
    const CliRun redirected = Cli({"send", "--no-reset", Fixture("short.tsf")});
    EXPECT_EQ(redirected.exitCode, 0) << redirected.err.toStdString();
    EXPECT_EQ(redirected.err, "Succesful connection\n");

    // The slave end is opened here, so what the program writes to it can be read back with
    // Receive.
    PtyPair terminal;
    terminal.OpenSlave();
    ProgramOptions options;
    options.env = {{"ORVANT_COM1", sim.SlavePath()}};
    options.withoutChannels = true;
    const ProgramResult onTerminal =
        RunShell("'" ORVANT_CLI_PROGRAM "' send --no-reset '" + Fixture("short.tsf").toStdString() +
                     "' 2>'" + terminal.slavePath() + "'",
                 options);
    EXPECT_EQ(onTerminal.status, 0);
    const std::string shown = terminal.Receive(65536, std::chrono::milliseconds(500));
    // "\r\033[K" is a carriage return plus erase-to-end-of-line, the in-place rewrite of the
    // progress line.
    EXPECT_NE(shown.find("\r\033[K"), std::string::npos) << shown;
}

// A controller that takes no bytes (its flow stopped after the identification): the first
// line's write times out with nothing written, and send stops there with exit status 1.
TEST_F(CliTransferTest, SendStopsAtALineTheDeviceTookNoBytesOf) {
    // The simulator stops taking bytes after U15, the last identification command. So the first
    // script line, K, is the one whose write times out.
    sim.StopFlowAfter("U15");
    const CliRun run = Cli({"send", "--no-reset", "--quiet", Fixture("short.tsf")});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Download stopped: Line     1 could not be written / "
                                 "the device took no bytes / "))
        << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("V1000")) << "no line after the failed one";
}

TEST_F(CliTransferTest, SendFromALineOrAPartSendsOnlyThoseLines) {
    struct Case {
        const char* name;
        QStringList part;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"from a line", {"--from-line", "4"}, {"V1000", "A64", "M4", "F400", "K"}},
        {"from the last line", {"--from-line=8"}, {"K"}},
        {"a part, from a comment line", {"--lines", "3-5"}, {"V1000", "A64"}},
        {"one line", {"--lines=6-6"}, {"M4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The simulator runs on across the cases, so the log size before each run lets Downloaded
        // skip earlier cases' commands.
        const std::size_t before = sim.Log().size();
        const CliRun run =
            Cli(QStringList{"send", "--no-reset", "--quiet"} + c.part << Fixture("settings.tsf"));
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(Downloaded(c.sent.size(), before), c.sent);
    }
}

TEST_F(CliTransferTest, AStoppedSendSaysWhereToGoOnFrom) {
    struct Case {
        const char* name;
        QStringList part;
        const char* stopAfter;
        QString message;
    };
    const QString file = Fixture("settings.tsf");
    const Case cases[] = {
        {"a whole send",
         {},
         "V1000",
         "stopped before line 5; to go on from there: orvant-cli send --from-line 5 " + file},
        {"from a line",
         {"--from-line", "2"},
         "S200",
         "stopped before line 4; to go on from there: orvant-cli send --from-line 4 " + file},
        {"a part",
         {"--lines", "1-6"},
         "A64",
         "stopped before line 6; to go on from there: orvant-cli send --lines 6-6 " + file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.Stop(); // a new line each time: the last one's flow stays stopped
        std::string error;
        ASSERT_TRUE(sim.Start(&error)) << error;
        sim.StopFlowAfter(c.stopAfter);
        const CliRun run = Cli(QStringList{"send", "--no-reset", "--quiet"} + c.part << file);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("orvant-cli send: " + c.message + "\n"))
            << run.err.toStdString();
    }
}

TEST_F(CliTransferTest, BadPartsAreRefusedBeforeThePortOpens) {
    const QString file = Fixture("short.tsf"); // three lines
    struct Case {
        const char* name;
        QStringList args;
        QString errPart;
    };
    const Case cases[] = {
        {"line 0", {"--from-line", "0"}, "--from-line needs a line number from 1, not '0'"},
        {"past the end", {"--from-line", "4"}, "--from-line 4 is past the end of the script"},
        {"not a number", {"--from-line", "x2"}, "not 'x2'"},
        {"a negative number", {"--from-line=-1"}, "not '-1'"},
        {"no value", {"--from-line"}, "--from-line needs a value"},
        {"A above B", {"--lines", "3-2"}, "not '3-2'"},
        {"B past the end", {"--lines", "2-9"}, "--lines 2-9 goes past the end of the script"},
        {"no B", {"--lines", "2-"}, "not '2-'"},
        {"one number", {"--lines", "2"}, "not '2'"},
        {"both", {"--from-line", "2", "--lines", "1-2"}, "exclude each other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList args = QStringList{"send", "--no-reset"} + c.args;
        // For the bare --from-line case, the file goes before the option, so the option is last
        // and really has no value. Every other case appends the file.
        if (c.args != QStringList{"--from-line"})
            args << file;
        else
            args.insert(2, file);
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.errPart)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("usage: orvant-cli send")) << run.err.toStdString();
    }
    // Checked once after all cases, so none of the ten refusals opened the port.
    EXPECT_TRUE(sim.Log().empty()) << "the port was never opened";
}

TEST_F(CliTransferTest, SendRefusesWhatItCannotSendSafely) {
    struct Case {
        const char* name;
        bool silent;
        QStringList args;
        int exitCode;
        QString errPart;
    };
    // ORVANT_COM2 points to a name that does not exist in a fresh temporary folder, so "--channel
    // 2" cannot open its device.
    const Case cases[] = {
        {"the check fails",
         false,
         {"send", "--no-reset", Fixture("faulty.tsf")},
         1,
         Fixture("faulty.tsf") + ":2: error: Number Out Of Range\n"},
        {"no identification",
         true,
         {"send", "--no-reset", Fixture("short.tsf")},
         1,
         "did not identify"},
        {"no device",
         false,
         {"send", "--channel", "2", Fixture("short.tsf")},
         1,
         "cannot open COM2: No such file or directory: /"},
        {"unreadable file", false, {"send", Fixture("none.tsf")}, 2, "cannot read"},
        {"no file", false, {"send", "--no-reset"}, 2, "usage: orvant-cli send"},
        {"two files", false, {"send", Fixture("short.tsf"), Fixture("short.tsf")}, 2, "usage"},
        {"unknown option", false, {"send", "--slow", Fixture("short.tsf")}, 2, "usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on every case, because the setting stays on the simulator for the following cases.
        sim.SetSilent(c.silent);
        const std::size_t before = sim.Log().size();
        QTemporaryDir dir;
        const CliRun run = RunProgram(ORVANT_CLI_PROGRAM, c.args,
                                      {{"ORVANT_COM1", QString::fromStdString(sim.SlavePath())},
                                       {"ORVANT_COM2", dir.filePath("none")}});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.errPart)) << run.err.toStdString();
        const auto log = sim.Log();
        // Only log entries beginning with '^' or 'U' may appear, so no script command reached the
        // simulator in any refused case.
        for (std::size_t i = before; i < log.size(); ++i)
            EXPECT_TRUE(log[i].text[0] == '^' || log[i].text[0] == 'U') << log[i].text;
    }
}

// The script is read within check's bound before the port opens; a flood of faulty lines
// prints a bounded number of them and counts the rest.
TEST_F(CliTransferTest, SendReadsABoundedScriptAndBoundsItsErrorOutput) {
    QTemporaryDir dir;
    {
        QFile big(dir.filePath("big.tsf")); // sparse: 64 MiB and one byte
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Resize makes a sparse file of 67108865 bytes without writing data. That is one byte over
        // the 67108864 (64 MiB) the message names, so it is refused with status 2 before the port
        // opens.
        ASSERT_TRUE(big.resize(64ll * 1024 * 1024 + 1));
    }
    CliRun run = Cli({"send", "--no-reset", dir.filePath("big.tsf")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("cannot read '" + dir.filePath("big.tsf") +
                                 "': the file holds 67108865 bytes, more than the 67108864 "
                                 "bytes allowed\n"))
        << run.err.toStdString();
    EXPECT_TRUE(sim.Log().empty()) << "the port was not even opened";

    {
        QFile faulty(dir.filePath("faulty.tsf"));
        ASSERT_TRUE(faulty.open(QIODevice::WriteOnly));
        for (int i = 0; i < 3000; ++i)
            faulty.write("Y1\r\n");
    }
    run = Cli({"send", "--no-reset", dir.filePath("faulty.tsf")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.count(": error: Command unknown\n"), 100);
    EXPECT_TRUE(run.err.contains(dir.filePath("faulty.tsf") + ":100: error:"));
    EXPECT_TRUE(
        run.err.contains(dir.filePath("faulty.tsf") + ": 2900 more faulty lines not shown\n"))
        << run.err.right(400).toStdString();
    EXPECT_LT(run.err.size(), 20000) << "the error output stays bounded";
}

TEST_F(CliTransferTest, UploadPrintsTheBoxFields) {
    // position prints 8000, which is 0x1F40, shown as the bytes "00 00 1F 40". That matches the
    // 0x1F of register 2 and the 0x40 of register 1. The flags item lists 80 and 87 ON, the set
    // bits of 0x81.
    sim.SetRegisterAnswer(1, 0x40);
    sim.SetRegisterAnswer(2, 0x1F);
    sim.SetRegisterAnswer(3, 0x00);
    sim.SetRegisterAnswer(14, 0x81);
    struct Case {
        const char* item;
        QString out;
    };
    const Case cases[] = {
        {"position", "name\tAbsolute position\ndec\t      8000        Ful step:     125\n"
                     "hex\t  00 00 1F 40 H\nbin\t\n"},
        {"U2", "name\tAbs. position - MID sig. Byte\ndec\t        31\nhex\t  00 00 00 1F H\n"
               "bin\t 0  0  0  1  1  1  1  1 \n"},
        {"mode", "name\tConnect MODE with amplifier\ndec\t         8\nhex\t1, steps & direction\n"
                 "bin\t 0  0  0  0  1  0  0  0 \n"},
        {"flags", "User flag   80 - ON\nUser flag   81 - OFF\nUser flag   82 - OFF\n"
                  "User flag   83 - OFF\nUser flag   84 - OFF\nUser flag   85 - OFF\n"
                  "User flag   86 - OFF\nUser flag   87 - ON\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const CliRun run = Cli({"upload", "--no-reset", c.item});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, c.out);
    }
}

TEST_F(CliTransferTest, UploadFailures) {
    // Register 5 gets no answer: upload of "variable" fails with exit 1 and prints nothing. The
    // last log entry stays U5, so no further register is asked for.
    sim.SetRegisterAnswer(5, std::nullopt);
    CliRun run = Cli({"upload", "--no-reset", "variable"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.endsWith("No Answer\n")) << run.err.toStdString();
    EXPECT_EQ(sim.Log().back().text, "U5") << "U6 is not requested";
    for (const QStringList& args :
         {QStringList{"upload", "U20"}, QStringList{"upload"}, QStringList{"upload", "U1", "U2"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        run = Cli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains("usage: orvant-cli upload"));
    }
}

// send, identify and upload each leave a session log that `log` lists, unless --no-log; a
// log folder that cannot be used is said once and changes nothing else.
TEST_F(CliTransferTest, SessionLogsOfTheRunsAndTheirListing) {
    QTemporaryDir state;
    // XDG_STATE_HOME points at a temporary folder, so the log folder is "<state>/orvant" and
    // starts empty.
    const std::map<QString, QString> env = {
        {"ORVANT_COM1", QString::fromStdString(sim.SlavePath())}, {"XDG_STATE_HOME", state.path()}};
    const CliRun path = RunProgram(ORVANT_CLI_PROGRAM, {"log", "--path"}, env);
    EXPECT_EQ(path.exitCode, 0);
    EXPECT_EQ(path.out, state.path() + "/orvant\n");
    EXPECT_EQ(RunProgram(ORVANT_CLI_PROGRAM, {"log"}, env).out, "") << "no logs yet";

    const CliRun send = RunProgram(ORVANT_CLI_PROGRAM,
                                   {"send", "--no-reset", "--quiet", Fixture("short.tsf")}, env);
    ASSERT_EQ(send.exitCode, 0) << send.err.toStdString();
    const CliRun upload =
        RunProgram(ORVANT_CLI_PROGRAM, {"upload", "--no-reset", "--no-log", "U1"}, env);
    ASSERT_EQ(upload.exitCode, 0) << upload.err.toStdString();

    const CliRun list = RunProgram(ORVANT_CLI_PROGRAM, {"log"}, env);
    EXPECT_EQ(list.exitCode, 0);
    // A single row is expected because the upload ran with --no-log and only the send left a log.
    QStringList rows = list.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 1) << "upload --no-log wrote none: " << list.out.toStdString();
    const QStringList fields = rows[0].split('\t');
    // The row has four tab-separated fields: a millisecond timestamp, a size, the model K2207B and
    // the log file path.
    ASSERT_EQ(fields.size(), 4) << rows[0].toStdString();
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}$)")
                    .match(fields[0])
                    .hasMatch())
        << fields[0].toStdString();
    EXPECT_EQ(fields[2], "K2207B");
    QFile log(fields[3]);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << fields[3].toStdString();
    const QString text = QString::fromLatin1(log.readAll());
    // The size field must equal the text's length. Latin-1 reads one character per byte, so this
    // compares bytes.
    EXPECT_EQ(fields[1].toLongLong(), text.size());
    EXPECT_TRUE(text.startsWith("; ORVANT PC Utilities session log\n; program: orvant-cli\n"));
    // Every line of standard output's trace is in the log, in order, stamped.
    qsizetype at = 0;
    for (const QString& traced : send.out.split('\n', Qt::SkipEmptyParts)) {
        // Each search starts at the previous match, which enforces the order. The leading space
        // and trailing newline make each traced line match whole, after its stamp.
        at = text.indexOf(" " + traced + "\n", at);
        EXPECT_GE(at, 0) << traced.toStdString();
    }
    // The log must end with the download summary: the file, "3 lines sent", the time in seconds
    // and "completed".
    EXPECT_TRUE(
        QRegularExpression(
            R"(\n[-0-9: .]+ ; download: .*short\.tsf, 3 lines sent, [0-9.]+ s, completed\n$)")
            .match(text)
            .hasMatch())
        << text.toStdString();

    // The state folder's place is taken by a file: said once, the upload goes on.
    QFile blocker(state.path() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    std::map<QString, QString> blocked = env;
    // A plain file stands where the state folder should be, so the log folder cannot be made under
    // it.
    blocked["XDG_STATE_HOME"] = state.path() + "/blocked";
    const CliRun unlogged = RunProgram(ORVANT_CLI_PROGRAM, {"upload", "--no-reset", "U1"}, blocked);
    EXPECT_EQ(unlogged.exitCode, 0) << unlogged.err.toStdString();
    EXPECT_EQ(unlogged.err.count("session log"), 1) << unlogged.err.toStdString();
    EXPECT_TRUE(unlogged.out.contains("dec")) << unlogged.out.toStdString();

    // A file size limit the log runs into ends neither the command nor its output: the
    // log is said once and the upload answers (the limit's signal would end the process).
    const CliRun limited = RunProgram(
        "/bin/sh",
        {"-c", "ulimit -f 1; exec \"$0\" \"$@\"", ORVANT_CLI_PROGRAM, "upload", "--no-reset", "U1"},
        env);
    EXPECT_EQ(limited.exitCode, 0) << limited.err.toStdString();
    EXPECT_EQ(limited.err.count("without a session log"), 1) << limited.err.toStdString();
    EXPECT_TRUE(limited.out.contains("dec")) << limited.out.toStdString();
}

} // namespace
} // namespace orvant::test
