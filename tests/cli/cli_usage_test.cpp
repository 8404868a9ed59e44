// The command-line conventions of orvant-cli and k2207-sim: help on standard output with exit
// status 0, the version, help for every sub-command, and usage errors on standard error
// with exit status 2.

#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using orvant::test::ProgramResult;

// The program path is quoted, and args is left unquoted so the shell splits it into words.
ProgramResult RunWith(const std::string& program, const std::string& args) {
    return orvant::test::RunShell("'" + program + "' " + args);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each command must appear in the general help as a line indented by two spaces and followed by a
// space.
const std::vector<std::string> kCommands = {"check",   "find",  "identify", "log",
                                            "outline", "ports", "state"};

TEST(CliUsageTest, HelpGoesToStandardOutputWithStatusZero) {
    for (const char* args : {"--help", "-h", "help"}) {
        SCOPED_TRACE(args);
        const ProgramResult r = RunWith(ORVANT_CLI_PATH, args);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.err.empty()) << r.err;
        // rfind with position 0 only matches at the start, so the usage line must be the first
        // text on standard output.
        EXPECT_EQ(r.out.rfind("usage: orvant-cli COMMAND", 0), 0u) << r.out;
        for (const std::string& command : kCommands)
            EXPECT_TRUE(Contains(r.out, "\n  " + command + " ")) << command << " not listed";
    }
}

// A result that could not be written (standard output on a full device) is a failure with
// the reason, never status 0.
TEST(CliUsageTest, AnUnwritableResultIsStatusTwoWithTheReason) {
    // An empty state file gives the state command something valid to read, so only the write can
    // fail.
    const std::string state = testing::TempDir() + "cli_usage_empty.ini";
    {
        std::FILE* f = std::fopen(state.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    for (const std::string& args :
         {std::string("--version"), std::string("--help"), "state '" + state + "'"}) {
        SCOPED_TRACE(args);
        const ProgramResult r =
            orvant::test::RunShell("{ '" ORVANT_CLI_PATH "' " + args + " >/dev/full; }");
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(Contains(r.err, "cannot write the result: No space left on device")) << r.err;
    }
    std::remove(state.c_str());
}

// The reason names the real cause: standard output closed, or a full device also when the
// output was so long that the write failed long before the end.
TEST(CliUsageTest, AnUnwritableResultNamesTheRealCause) {
    const std::string longScript = testing::TempDir() + "cli_usage_long.tsf";
    {
        std::FILE* f = std::fopen(longScript.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // 4000 lines of V1500 make the --table output long enough that a write fails well before
        // the end.
        for (int i = 0; i < 4000; ++i)
            std::fputs("V1500\r\n", f);
        std::fclose(f);
    }
    orvant::test::ProgramOptions noPorts;
    // Every channel from COM1 to COM4 names a missing path, and XDG_CONFIG_HOME is the test's
    // temporary folder.
    noPorts.withoutChannels = true;
    noPorts.env = {{"XDG_CONFIG_HOME", testing::TempDir()}};
    for (int n = 1; n <= 4; ++n)
        noPorts.env["ORVANT_COM" + std::to_string(n)] = "/nonexistent/orvant-com";
    struct Case {
        const char* name;
        std::string command;
        std::string reason;
    };
    const Case cases[] = {
        {"standard output closed", "--version >&-", "standard output is closed"},
        {"standard output closed, a command with the Qt core", "ports >&-",
         "standard output is closed"},
        {"standard output closed, long output", "check --table '" + longScript + "' >&-",
         "standard output is closed"},
        {"full device, long output", "check --table '" + longScript + "' >/dev/full",
         "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramResult r =
            orvant::test::RunShell("'" ORVANT_CLI_PATH "' " + c.command, noPorts);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(Contains(r.err, "cannot write the result: " + c.reason)) << r.err;
        // The named reason replaces a generic "Input/output error", which must not appear.
        EXPECT_FALSE(Contains(r.err, "Input/output error")) << r.err;
    }
    // Nothing to write: a closed standard output is no failure.
    const ProgramResult quiet = orvant::test::RunShell(
        "'" ORVANT_CLI_PATH "' find --listed-only --port '" + longScript + "' >&-", noPorts);
    // find writes nothing here, so it expects status 1, not the 2 of a failed write.
    EXPECT_EQ(quiet.status, 1) << quiet.err;
    std::remove(longScript.c_str());
}

TEST(CliUsageTest, VersionIsTheProjectVersion) {
    const ProgramResult r = RunWith(ORVANT_CLI_PATH, "--version");
    EXPECT_EQ(r.status, 0);
    // ORVANT_VERSION is a string literal joined into the expected line at compile time.
    EXPECT_EQ(r.out, "orvant-cli " ORVANT_VERSION "\n");
}

TEST(CliUsageTest, EverySubcommandTakesHelp) {
    for (const std::string& command : kCommands) {
        for (const std::string& args :
             {command + " --help", "help " + command, command + " --table --help"}) {
            SCOPED_TRACE(args);
            const ProgramResult r = RunWith(ORVANT_CLI_PATH, args);
            EXPECT_EQ(r.status, 0);
            EXPECT_TRUE(r.err.empty()) << r.err;
            // The usage line names the command, then its arguments, if it takes any.
            const std::string usage = "usage: orvant-cli " + command;
            EXPECT_EQ(r.out.rfind(usage, 0), 0u) << r.out;
            // The character after the command name must be a space or a newline. This keeps a
            // longer word that starts with the name from passing.
            EXPECT_TRUE(r.out.size() > usage.size() &&
                        (r.out[usage.size()] == ' ' || r.out[usage.size()] == '\n'))
                << r.out;
            EXPECT_TRUE(Contains(r.out, "Exit status:")) << r.out;
        }
    }
}

TEST(CliUsageTest, UsageErrorsGoToStandardErrorWithStatusTwo) {
    struct Case {
        const char* name;
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"no command", "", "usage: orvant-cli COMMAND"},
        {"unknown command", "frobnicate", "unknown command 'frobnicate'"},
        {"help for an unknown command", "help frobnicate", "no command 'frobnicate'"},
        {"help with two commands", "help check state", "usage: orvant-cli COMMAND"},
        // After "--" a "--help" is an argument of the command, not a request for help.
        {"help after --", "state -- --help", "usage: orvant-cli state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramResult r = RunWith(ORVANT_CLI_PATH, c.args);
        // Every usage error gives status 2 and leaves standard output empty.
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
    }
}

#ifdef ORVANT_SIM_PATH
TEST(SimUsageTest, HelpVersionAndUsageError) {
    const ProgramResult help = RunWith(ORVANT_SIM_PATH, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: k2207-sim ", 0), 0u) << help.out;
    EXPECT_TRUE(help.err.empty()) << help.err;

    const ProgramResult version = RunWith(ORVANT_SIM_PATH, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "k2207-sim " ORVANT_VERSION "\n");

    // An unknown option, an unaccepted baud value, --baud without a value and "--baud 115200" are
    // each refused with status 2 and the simulator's usage.
    for (const char* args : {"--frobnicate", "--baud 2401", "--baud", "--baud 115200"}) {
        SCOPED_TRACE(args);
        const ProgramResult wrong = RunWith(ORVANT_SIM_PATH, args);
        EXPECT_EQ(wrong.status, 2);
        EXPECT_TRUE(wrong.out.empty()) << wrong.out;
        EXPECT_TRUE(Contains(wrong.err, "usage: k2207-sim")) << wrong.err;
    }
}
#endif

} // namespace
