// The example program: sends its line to the port and prints the far end's reply.

#include "support/pty_pair.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include <sys/wait.h>

namespace orvant::test {
namespace {

using namespace std::chrono_literals;

struct ExampleRun {
    int exitCode;
    std::string output;
};

ExampleRun RunExample(const std::string& arguments) {
    // Standard error is folded into the captured output, so the usage and error messages can be
    // searched for.
    const std::string command = std::string(SIMPLE_COMM_EXAMPLE) + " " + arguments + " 2>&1";
    const ProgramResult r = RunShell(command);
    return {r.status, r.out};
}

TEST(SimpleCommExample, SendsTheLineAndPrintsWhatComesBack) {
    struct Case {
        const char* name;
        const char* line;
        std::string sent;
        std::string reply;
        std::string printed;
    };
    // A reply with control bytes is printed in angle-bracketed hex, one byte at a time, and a
    // reply that never comes prints nothing after "received:".
    const Case cases[] = {
        {"identification", "U20", "U20\r", "B", "sent U20, received: B\n"},
        {"reply with control bytes", "U1", "U1\r", std::string("\x03\r\0", 3),
         "sent U1, received: <03><0d><00>\n"},
        {"no reply", "V1500", "V1500\r", "", "sent V1500, received: \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        std::string sent;
        // The far end runs alongside the program, reading exactly the bytes the line should make,
        // with a carriage return added, within 5 s before it answers.
        std::thread farEnd([&] {
            sent = pty.Receive(c.sent.size(), 5s);
            pty.Send(c.reply);
        });
        // The arguments are the port, the line to send and how many seconds to wait for a reply.
        const ExampleRun run = RunExample(pty.slavePath() + " " + c.line + " 0.5");
        // The far end is joined before its received bytes are compared.
        farEnd.join();
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(sent, c.sent);
        EXPECT_NE(run.output.find(c.printed), std::string::npos) << run.output;
    }
}

TEST(SimpleCommExample, ReportsWhatGoesWrong) {
    struct Case {
        const char* name;
        const char* arguments;
        int exitCode;
        const char* message;
    };
    // A missing device reports status 2 with the system's message; /dev/null opens but is refused
    // as not a serial device; bad arguments exit with 1.
    const Case cases[] = {
        {"no port", "", 1, "usage:"},
        {"missing device", "/nonexistent/orvant-tty", 2,
         "cannot open /nonexistent/orvant-tty: status 2, No such file or directory"},
        {"not a serial device", "/dev/null", 2, "status 25"},
        {"bad time", "/dev/null U20 -1", 1, "SECONDS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExampleRun run = RunExample(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

} // namespace
} // namespace orvant::test
