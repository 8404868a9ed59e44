// orvant-cli find, ports and --port against k2207-sim processes: the programs as built.

#include "support/cli_runner.h"
#include "support/sim_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
