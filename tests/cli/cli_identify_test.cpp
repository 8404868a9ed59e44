// orvant-cli identify against a k2207-sim process: both programs as built.

#include "support/cli_runner.h"
#include "support/sim_process.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Status line that panel2 is expected to show whenever the device could be opened, whether the
// controller answered, stayed silent or gave an unknown model code; only a device that cannot be
// opened gets question marks instead.
const QString kDefaults = "X=All;  M=4;  Q=1;  S=200;  V=1000;  A=64;  R=200;  ";

// A k2207-sim process with a link in a temporary folder.
class SimProcess : public orvant::test::SimProcess {
public:
    // Fixes the program to the simulator built with the tests, so each test passes only the
    // simulator's own arguments; the same name lets the tests write SimProcess sim(args).
    explicit SimProcess(const QStringList& args)
        : orvant::test::SimProcess(ORVANT_SIM_PROGRAM, args) {}
};

using orvant::test::CliRun;

// Puts the identify subcommand before `args`; `env` names the device of each channel through
// variables such as ORVANT_COM1.
CliRun Identify(const QStringList& args, const std::map<QString, QString>& env) {
    return orvant::test::RunProgram(ORVANT_CLI_PROGRAM, QStringList{"identify"} + args, env);
}

TEST(CliIdentify, IdentifiesTheSimulatedController) {
    // Model h is expected to report as K2207E4-2x with 8000 bits; no --baud-index is given, so the
    // output shows channel COM1 at the default 4800 Bd.
    SimProcess sim({"--model", "h"});
    const CliRun run = Identify({"--no-reset"}, {{"ORVANT_COM1", sim.link()}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Succesful connection\n"
                       "panel0\t  Type of MCU : K2207E4-2x, 8000 bits\n"
                       "panel1\tSerial: COM1, 4800 Bd\n"
                       "panel2\t" +
                           kDefaults + "\n");
}

// Each failure is reported in the printed text, not in the exit status: a silent controller, a
// wrong answer and an unknown model code all exit with 0.
TEST(CliIdentify, ReportsFailuresLineByLine) {
    struct Case {
        QStringList simArgs;
        QStringList cliArgs;
        QString expected;
    };
    const Case cases[] = {
        {{"--silent"},
         {"--no-reset"},
         "Serial Setup Failed - no answer from MCU / Please check communication cable "
         "connection and Baud rate setting\n"
         "panel0\t  Type of MCU : unknown\npanel1\tSerial: COM1, 4800 Bd\npanel2\t" +
             kDefaults + "\n"},
        {{"--wrong-link"},
         {"--no-reset", "--channel", "2", "--fast", "--baud-index", "0"},
         "Serial Setup Failed - wrong answer from MCU / Please check Baud rate setting and "
         "communiocation cable connection\n"
         "panel0\t  Type of MCU : unknown\npanel1\tSerial: COM2, 600 Bd\npanel2\t" +
             kDefaults + "\n"},
        {{"--model", "0x5A"},
         {"--no-reset", "--baud-index", "1"},
         "Succesful connection\npanel0\t  Type of MCU : unknown\npanel1\tSerial: COM1, "
         "1200 Bd\npanel2\t" +
             kDefaults + "\n"},
    };
    for (const auto& c : cases) {
        SimProcess sim(c.simArgs);
        // COM1 reaches the simulator through its link and COM2 through its slave, so the case with
        // --channel 2 and --baud-index 0 talks to it as COM2 at 600 Bd.
        const CliRun run =
            Identify(c.cliArgs, {{"ORVANT_COM1", sim.link()}, {"ORVANT_COM2", sim.slave()}});
        EXPECT_EQ(run.exitCode, 0) << c.simArgs.join(" ").toStdString();
        EXPECT_EQ(run.out, c.expected) << c.simArgs.join(" ").toStdString();
    }
}

// The channel names a path in an empty temporary folder, so the open fails: exit status 1, panels
// showing no init and question marks, and standard error naming both the channel and the path.
TEST(CliIdentify, MissingDeviceExitsWithOne) {
    QTemporaryDir dir;
    const CliRun run = Identify({"--channel", "3"}, {{"ORVANT_COM3", dir.filePath("none")}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "COM port initiation not possible with this parameters: /  / COM3 4800 Bd\n"
                       "panel0\t  Type of MCU : unknown\n"
                       "panel1\tSerial: no init\n"
                       "panel2\tX=?;  M=?;  Q=?;  S=?;  V=?;  A=?; R=?\n");
    EXPECT_EQ(run.err, "orvant-cli identify: cannot open COM3: No such file or directory: " +
                           dir.filePath("none") + "\n");
}

// Channels 0 and 5, baud index 4, a non-numeric index, a flag without its value and --port
// together with --channel are all refused as usage, with status 2 and nothing on standard output.
TEST(CliIdentify, UsageErrorsExitWithTwo) {
    const QStringList cases[] = {{"--channel", "5"},
                                 {"--channel", "0"},
                                 {"--channel"},
                                 {"--baud-index", "4"},
                                 {"--baud-index", "x"},
                                 {"--bogus"},
                                 {"--port"},
                                 {"--port", ""},
                                 {"--port", "/dev/ttyUSB0", "--channel", "2"}};
    for (const auto& args : cases) {
        const CliRun run = Identify(args, {});
        EXPECT_EQ(run.exitCode, 2) << args.join(" ").toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << args.join(" ").toStdString();
    }
}

} // namespace
