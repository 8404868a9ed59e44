// orvant-cli find, ports and --port against k2207-sim processes: the programs as built.

#include "cli/ports_listing.h"
#include "sim/k2207_simulator.h"
#include "support/cli_runner.h"
#include "support/pty_pair.h"
#include "support/sim_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using orvant::test::CliRun;
using orvant::test::RunProgram;
using orvant::test::SimProcess;

// An environment with the per-user settings in `config` and every channel pointed at a
// device that does not exist, unless `channels` names one.
std::map<QString, QString> Environment(const QTemporaryDir& config,
                                       const std::map<int, QString>& channels = {}) {
    std::map<QString, QString> env{{"XDG_CONFIG_HOME", config.path()}};
    for (int n = 1; n <= 4; ++n) {
        const auto it = channels.find(n);
        env["ORVANT_COM" + QString::number(n)] =
            it != channels.end() ? it->second : config.filePath("absent" + QString::number(n));
    }
    return env;
}

TEST(CliFind, FindsControllersOnChannelsAndPorts) {
    SimProcess onChannel(ORVANT_SIM_PROGRAM, {"--baud", "2400"});
    SimProcess onPort(ORVANT_SIM_PROGRAM, {"--baud", "9600", "--model", "f"});
    QTemporaryDir config;
    const CliRun run =
        RunProgram(ORVANT_CLI_PROGRAM, {"find", "--listed-only", "--port", onPort.slave()},
                   Environment(config, {{2, onChannel.link()}}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "COM2\t" + onChannel.link() + "\t2400 Bd\tK2207B\n-\t" + onPort.slave() +
                           "\t9600 Bd\tK2207E2-2x\n");
    // The rate found last is kept for the next search, in the workbench's own file.
    QFile kept(config.filePath("orvant/serial-ports.conf"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().contains("last-rate=9600"));
}

TEST(CliFind, NothingFoundExitsWithOne) {
    SimProcess silent(ORVANT_SIM_PROGRAM, {"--silent"});
    QTemporaryDir config;
    const CliRun run =
        RunProgram(ORVANT_CLI_PROGRAM, {"find", "--listed-only", "--port", silent.slave()},
                   Environment(config));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
}

// A terminal named with --port (the user's own, for example) is left as it was found: its
// line settings, its control characters, and open to others.
TEST(CliFind, LeavesATerminalAsItWasFound) {
    orvant::test::PtyPair pty;
    const int own = pty.OpenSlave();
    termios cooked{};
    ASSERT_EQ(::tcgetattr(own, &cooked), 0);
    cooked.c_lflag |= ICANON | ISIG | ECHO | ECHOE;
    cooked.c_iflag |= ICRNL;
    cooked.c_cc[VINTR] = 0x03;
    cooked.c_cc[VERASE] = 0x7f;
    ::cfsetispeed(&cooked, B38400);
    ::cfsetospeed(&cooked, B38400);
    ASSERT_EQ(::tcsetattr(own, TCSANOW, &cooked), 0);
    ASSERT_EQ(::tcgetattr(own, &cooked), 0);
    QTemporaryDir config;
    const CliRun run =
        RunProgram(ORVANT_CLI_PROGRAM,
                   {"find", "--listed-only", "--port", QString::fromStdString(pty.slavePath())},
                   Environment(config));
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    termios after{};
    ASSERT_EQ(::tcgetattr(own, &after), 0);
    EXPECT_EQ(after.c_lflag, cooked.c_lflag);
    EXPECT_EQ(after.c_iflag, cooked.c_iflag);
    EXPECT_EQ(after.c_cflag, cooked.c_cflag);
    EXPECT_EQ(::cfgetospeed(&after), static_cast<speed_t>(B38400)) << "left at another rate";
    EXPECT_EQ(after.c_cc[VINTR], 0x03);
    EXPECT_EQ(after.c_cc[VERASE], 0x7f);
    int exclusive = 0;
    ASSERT_EQ(::ioctl(own, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0) << "left exclusive";
}

// A device that sends what nobody asked for is no controller: its own row says so, the exit
// status is that of nothing found, and no rate is remembered from it.
TEST(CliFind, ANoisyDeviceGetsARowOfItsOwn) {
    orvant::test::PtyPair flood;
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += static_cast<char>(b);
    flood.StartStream(everyByte);
    SimProcess sim(ORVANT_SIM_PROGRAM, {"--baud", "4800"});
    QTemporaryDir config;
    const QString noisy = QString::fromStdString(flood.slavePath());
    const CliRun run = RunProgram(ORVANT_CLI_PROGRAM, {"find", "--listed-only", "--port", noisy},
                                  Environment(config));
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(run.out, "-\t" + noisy + "\t-\tanswers with noise\n");
    EXPECT_FALSE(QFile::exists(config.filePath("orvant/serial-ports.conf")))
        << "a rate was remembered from noise";
    // Beside a controller: both rows, and status 0.
    const CliRun both = RunProgram(
        ORVANT_CLI_PROGRAM, {"find", "--listed-only", "--port", noisy, "--port", sim.slave()},
        Environment(config));
    EXPECT_EQ(both.exitCode, 0) << both.err.toStdString();
    EXPECT_EQ(both.out,
              "-\t" + noisy + "\t-\tanswers with noise\n-\t" + sim.slave() + "\t4800 Bd\tK2207B\n");
    flood.StopStream();
}

// Every --port that was not searched is named on standard error with the reason, one line
// each, and the exit status stays that of the search.
TEST(CliFind, NamesEveryPortItSkippedAndWhy) {
    SimProcess sim(ORVANT_SIM_PROGRAM, {});
    QTemporaryDir config;
    const QString file = config.filePath("plain.txt");
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString fifo = config.filePath("fifo");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString folder = config.path();
    const QString gone = config.filePath("ttyUSB9");
    const CliRun run =
        RunProgram(ORVANT_CLI_PROGRAM,
                   {"find", "--listed-only", "--port", file, "--port", fifo, "--port", folder,
                    "--port", gone, "--port", sim.link(), "--port", sim.slave()},
                   Environment(config));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "-\t" + sim.link() + "\t4800 Bd\tK2207B\n");
    QStringList lines = run.err.split('\n');
    ASSERT_EQ(lines.takeLast(), "");
    EXPECT_EQ(
        lines,
        (QStringList{
            "orvant-cli find: skipped --port " + file + ": Not a serial line: " + file,
            "orvant-cli find: skipped --port " + fifo + ": Not a serial line: " + fifo,
            "orvant-cli find: skipped --port " + folder + ": Is a directory: " + folder,
            "orvant-cli find: skipped --port " + gone + ": No such file or directory: " + gone,
            "orvant-cli find: skipped --port " + sim.slave() + ": the same device as " +
                sim.link() + ", searched once",
        }));
    // Nothing found and every port skipped: status 1, the reasons all the same.
    const CliRun none = RunProgram(ORVANT_CLI_PROGRAM, {"find", "--listed-only", "--port", gone},
                                   Environment(config));
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains("skipped --port " + gone + ": No such file or directory"))
        << none.err.toStdString();
}

// The search starts at the rate found last, as the workbench's own file remembers it.
TEST(CliFind, StartsWithTheRememberedRate) {
    orvant::sim::K2207Simulator sim; // hears every rate, and logs the rate of each line
    std::string error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkpath("orvant"));
    QFile file(config.filePath("orvant/serial-ports.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[find]\nlast-rate=1200\n");
    file.close();
    const CliRun run =
        RunProgram(ORVANT_CLI_PROGRAM,
                   {"find", "--listed-only", "--port", QString::fromStdString(sim.SlavePath())},
                   Environment(config));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto log = sim.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().baud, 1200);
    EXPECT_TRUE(run.out.endsWith("\t1200 Bd\tK2207B\n")) << run.out.toStdString();
    sim.Stop();
}

// A settings file that is a FIFO (or otherwise no regular file) never holds the program: it
// is refused at once with the reason, and the channels fall back to their other devices.
TEST(CliFind, AHostileSettingsFileIsRefusedAtOnce) {
    QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkpath("orvant"));
    const QString path = config.filePath("orvant/serial-ports.conf");
    ASSERT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    for (const QStringList& args : {QStringList{"ports"}, QStringList{"find", "--listed-only"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun run = RunProgram(ORVANT_CLI_PROGRAM, args, Environment(config), 10000);
        EXPECT_NE(run.exitCode, -1) << "it hung";
        EXPECT_TRUE(run.err.contains("cannot read " + path +
                                     ": it is a FIFO, not a regular file; the devices chosen in "
                                     "Serial Setup are not used"))
            << run.err.toStdString();
    }
}

TEST(CliFind, UsageErrorsExitWithTwo) {
    const QStringList cases[] = {{"--port"}, {"--port", ""}, {"--bogus"}, {"/dev/ttyUSB0"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(args.join(" ").toStdString());
        const CliRun run = RunProgram(ORVANT_CLI_PROGRAM, QStringList{"find"} + args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains("usage: orvant-cli find")) << run.err.toStdString();
    }
}

TEST(CliPorts, ListsPortsThenTheChannelsWithTheirSource) {
    QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkpath("orvant"));
    QFile file(config.filePath("orvant/serial-ports.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[COM3]\ndevice=/dev/ttyACM0\n");
    file.close();
    std::map<QString, QString> env{{"XDG_CONFIG_HOME", config.path()},
                                   {"ORVANT_COM2", "/tmp/sim-com2"}};
    const CliRun run = RunProgram(ORVANT_CLI_PROGRAM, {"ports"}, env);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList lines = run.out.split('\n');
    ASSERT_EQ(lines.takeLast(), "");
    ASSERT_GE(lines.size(), 4);
    const QStringList channels = lines.mid(lines.size() - 4);
    EXPECT_EQ(channels,
              (QStringList{"COM1\t/dev/ttyS0\tdefault", "COM2\t/tmp/sim-com2\tenvironment",
                           "COM3\t/dev/ttyACM0\tchosen", "COM4\t/dev/ttyS3\tdefault"}));
    // Every port line has its five fields, the status first a word of the list.
    for (const QString& line : lines.mid(0, lines.size() - 4)) {
        SCOPED_TRACE(line.toStdString());
        const QStringList fields = line.split('\t');
        ASSERT_EQ(fields.size(), 5);
        EXPECT_TRUE(fields[0].startsWith("/dev/"));
        EXPECT_TRUE(fields[4] == "usable" || fields[4].startsWith("in use: ") ||
                    fields[4].startsWith("no permission: ") ||
                    fields[4].startsWith("unavailable: "));
    }
    EXPECT_EQ(RunProgram(ORVANT_CLI_PROGRAM, {"ports", "--bogus"}).exitCode, 2);
}

// Every empty field of a listed port or channel prints as "-", so that every line keeps its
// fields.
TEST(CliPorts, EmptyFieldsPrintAsADash) {
    orvant::SerialPortEntry bare;
    orvant::SerialPortEntry half;
    half.device = "/dev/ttyUSB0";
    half.vendorId = 0x0403; // no product id: no pair to show
    half.usability.status = orvant::PortStatus::InUse;
    orvant::SerialPortEntry tabs;
    tabs.device = "/dev/ttyACM0";
    tabs.description = "two\twords\n";
    std::array<orvant::ChannelDevice, orvant::kChannelCount> channels;
    channels[1].device = "/dev/ttyS1";
    EXPECT_EQ(orvant::cli::PortsListing({bare, half, tabs}, channels),
              "-\t-\t-\t-\tusable\n"
              "/dev/ttyUSB0\t-\t-\t-\tin use\n"
              "/dev/ttyACM0\ttwo words \t-\t-\tusable\n"
              "COM1\t-\tdefault\n"
              "COM2\t/dev/ttyS1\tdefault\n"
              "COM3\t-\tdefault\n"
              "COM4\t-\tdefault\n");
}

TEST(CliPort, IdentifySendAndUploadOpenTheNamedDevice) {
    SimProcess sim(ORVANT_SIM_PROGRAM, {"--baud", "1200"});
    QTemporaryDir config;
    const auto env = Environment(config);
    const CliRun identify =
        RunProgram(ORVANT_CLI_PROGRAM,
                   {"identify", "--no-reset", "--port", sim.link(), "--baud-index", "1"}, env);
    EXPECT_EQ(identify.exitCode, 0) << identify.err.toStdString();
    EXPECT_TRUE(identify.out.contains("panel0\t  Type of MCU : K2207B, 2032 bits\n"))
        << identify.out.toStdString();

    QFile script(config.filePath("one.tsf"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("V1500\r\n");
    script.close();
    const CliRun send = RunProgram(ORVANT_CLI_PROGRAM,
                                   {"send", "--no-reset", "--quiet", "--port", sim.slave(),
                                    "--baud-index", "1", script.fileName()},
                                   env);
    EXPECT_EQ(send.exitCode, 0) << send.err.toStdString();
    EXPECT_TRUE(send.out.contains("\nV1500\t\t;")) << send.out.toStdString();

    const CliRun upload =
        RunProgram(ORVANT_CLI_PROGRAM,
                   {"upload", "--no-reset", "--port", sim.link(), "--baud-index", "1", "U16"}, env);
    EXPECT_EQ(upload.exitCode, 0) << upload.err.toStdString();
    EXPECT_TRUE(upload.out.startsWith("name\tMCU Serial number\ndec\t        23\n"))
        << upload.out.toStdString();

    // A device that is not there is named in the message.
    const CliRun missing =
        RunProgram(ORVANT_CLI_PROGRAM, {"identify", "--port", config.filePath("none")}, env);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.startsWith("orvant-cli identify: cannot open " +
                                       config.filePath("none") + ": No such file or directory"))
        << missing.err.toStdString();
}

} // namespace
