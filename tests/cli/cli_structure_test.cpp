// The structure warnings of orvant-cli check (with and without --strict, --no-warnings and
// --table) and the rows of orvant-cli outline, run as a program on fixture scripts.

#include "support/run_program.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CliResult = orvant::test::ProgramResult;

// Runs the command through a shell from the fixtures folder, so file names in the arguments and in
// the printed "structure.tsf:N:" prefixes stay relative. ORVANT_CLI_FIXTURES and ORVANT_CLI_PATH
// are string literals joined at compile time and sit inside single quotes. args is appended
// unquoted, so the shell splits it into words.
CliResult RunCli(const std::string& args) {
    return orvant::test::RunShell("cd '" ORVANT_CLI_FIXTURES "' && '" ORVANT_CLI_PATH "' " + args);
}

// structure.tsf passes the check and gives every kind of warning.
const std::string kWarnings =
    "structure.tsf:1: warning: A100 is checked against the start/stop velocity S, which the "
    "script has not set before it: it can check differently from one run to the next\n"
    "structure.tsf:5: warning: Jump to label 12, which no line defines\n"
    "structure.tsf:6: warning: No path from the first line reaches lines 6 to 7\n"
    "structure.tsf:8: warning: Subroutine 7 reaches the end of the script without an end of "
    "subroutine (.)\n"
    "structure.tsf:9: warning: End of loop (E) without a loop (L) before it\n"
    "structure.tsf:10: warning: Loop (L) without its end of loop (E)\n"
    "structure.tsf:12: warning: Label 7 is defined again: jumps and calls go to its first "
    "definition on line 8\n";
// Closing text of a passing check. The bit count belongs to structure.tsf: nested.tsf gives 256,
// and the table form of empty.tsf gives 0.
const std::string kPassed = "Check is OK - 0 ERRORS\nLength of command file :   184 bits\n";

// Warnings never change the check's own result box. --strict turns the same output into exit
// status 1, and it still does when --no-warnings hides the lines. nested.tsf passes --strict with
// 0 because it gives no warnings.
TEST(CliStructureTest, CheckPrintsTheWarningsAfterTheErrors) {
    struct Case {
        const char* args;
        int status;
        std::string out;
    };
    // With two files, one failing file (labels.tsf on model 1) sets status 1 even though
    // structure.tsf passes. In the --table form, each script line is a tab-separated row, followed
    // by the warning rows and then the bits and status rows. On empty.tsf the status row shows
    // R=200 while every other value is '?'.
    const Case cases[] = {
        {"check structure.tsf", 0, kWarnings + kPassed},
        {"check --strict structure.tsf", 1, kWarnings + kPassed},
        {"check --no-warnings structure.tsf", 0, kPassed},
        {"check --no-warnings --strict structure.tsf", 1, kPassed},
        {"check --strict nested.tsf", 0,
         "Check is OK - 0 ERRORS\nLength of command file :   256 bits\n"},
        // Errors first, then the warnings, then the closing box; one failing file fails.
        {"check --model 1 labels.tsf structure.tsf", 1,
         "labels.tsf:1: error: Number Out Of Range\n"
         "labels.tsf:2: warning: Jump to label 15, which no line defines\n"
         "1 ERROR \n\nLine     1\t Number Out Of Range\n" +
             kWarnings + kPassed},
        {"check --table --strict structure.tsf", 1,
         "1\t0\tA100\n2\t0\tS200\n3\t0\tM4\n4\t0\t'7\n5\t0\tJ12\n6\t0\t@3\n7\t0\tF6400\n"
         "8\t0\t@7\n9\t0\tE\n10\t0\tL5\n11\t0\tW500\n12\t0\t@7\n"
         "warning\t1\tA100 is checked against the start/stop velocity S, which the script has "
         "not set before it: it can check differently from one run to the next\n"
         "warning\t5\tJump to label 12, which no line defines\n"
         "warning\t6\tNo path from the first line reaches lines 6 to 7\n"
         "warning\t8\tSubroutine 7 reaches the end of the script without an end of subroutine "
         "(.)\n"
         "warning\t9\tEnd of loop (E) without a loop (L) before it\n"
         "warning\t10\tLoop (L) without its end of loop (E)\n"
         "warning\t12\tLabel 7 is defined again: jumps and calls go to its first definition on "
         "line 8\n"
         "bits\t184\n"
         "status\tX=All;  M=4;  Q=?;  S=200;  V=?;  A=100;  R=200;  \n"},
        {"check --table --no-warnings empty.tsf", 0,
         "bits\t0\nstatus\tX=All;  M=?;  Q=?;  S=?;  V=?;  A=?;  R=200;  \n"},
    };
    // Errors and warnings are both expected on standard output. Standard error must stay empty in
    // every case, the failing ones included.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

// Rows come grouped as labels, then loops, then subroutines, then warnings. Empty fields keep
// their tab, as in "label\t3\t6\t" and "loop\t10\t\t5".
TEST(CliStructureTest, OutlineRowsOfTwoScripts) {
    struct Case {
        const char* args;
        std::string out;
    };
    const Case cases[] = {
        {"outline nested.tsf", "label\t10\t10\t4,17\n"
                               "label\t11\t13\t11\n"
                               "label\t20\t16\t6\n"
                               "label\t30\t18\t9\n"
                               "loop\t3\t8\t3\n"
                               "loop\t5\t7\t2\n"
                               "subroutine\t10\t12,15\n"},
        {"outline structure.tsf",
         "label\t3\t6\t\n"
         "label\t7\t8\t4\n"
         "loop\t10\t\t5\n"
         "subroutine\t7\t\n"
         "warning\t1\tA100 is checked against the start/stop velocity S, which the script has "
         "not set before it: it can check differently from one run to the next\n"
         "warning\t5\tJump to label 12, which no line defines\n"
         "warning\t6\tNo path from the first line reaches lines 6 to 7\n"
         "warning\t8\tSubroutine 7 reaches the end of the script without an end of subroutine "
         "(.)\n"
         "warning\t9\tEnd of loop (E) without a loop (L) before it\n"
         "warning\t10\tLoop (L) without its end of loop (E)\n"
         "warning\t12\tLabel 7 is defined again: jumps and calls go to its first definition on "
         "line 8\n"},
        // Label 16 is beyond the range of model 1: the line is the check's error, no label.
        {"outline --model 1 labels.tsf", "warning\t2\tJump to label 15, which no line defines\n"},
        {"outline labels.tsf", "warning\t1\tJump to label 16, which no line defines\n"
                               "warning\t2\tJump to label 15, which no line defines\n"
                               "warning\t2\tNo path from the first line reaches line 2\n"},
        {"outline empty.tsf", ""},
    };
    // outline exits 0 whatever the script holds: warnings, a check error (labels.tsf on model 1)
    // or an empty script.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

// Usage mistakes (no file, two files, model 11, an unknown option) and read failures (a missing
// file, a device, a directory) each give status 2. Standard output stays empty and standard error
// is not empty.
TEST(CliStructureTest, OutlineUsageAndReadErrors) {
    for (const char* args : {"outline", "outline empty.tsf nested.tsf", "outline --model 11 a.tsf",
                             "outline --bogus empty.tsf", "outline no-such-file.tsf",
                             "outline /dev/zero", "outline ."}) {
        SCOPED_TRACE(args);
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }
}

} // namespace
