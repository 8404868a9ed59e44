// k2207-sim: a K2207 controller on a pseudo-terminal, for working without hardware.
//   k2207-sim [--model BYTE] [--mode BYTE] [--baud RATE] [--link PATH] [--log FILE] [--silent]
//             [--wrong-link] [--answer-delay MS]
// Prints the slave path on the first line of its output and runs until interrupted.

#include "sim/k2207_simulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef ORVANT_VERSION
#define ORVANT_VERSION "unknown"
#endif

namespace {
constexpr const char* kUsage =
    "usage: k2207-sim [--model BYTE] [--mode BYTE] [--baud RATE] [--link PATH] [--log FILE]\n"
    "                 [--silent] [--wrong-link] [--answer-delay MS]\n"
    "       k2207-sim --help | --version\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int Help() {
    std::fputs(kUsage, stdout);
    std::fputs("\nA K2207 controller on a pseudo-terminal, for working without hardware. Prints\n"
               "the pseudo-terminal's slave path on the first line and runs until interrupted\n"
               "(SIGINT, SIGTERM or SIGHUP).\n"
               "\n"
               "  --model BYTE   the model letter answered to U20 (default 'B')\n"
               "  --mode BYTE    the mode byte answered to U15\n"
               "  --baud RATE    hear only what is sent while the line is set to RATE bit/s\n"
               "                 (300, 600, 1200, 2400, 4800 or 9600), like a controller's\n"
               "                 UART; by default every rate is heard\n"
               "  --link PATH    also make PATH a symbolic link to the slave path\n"
               "  --log FILE     log every received line with a monotonic timestamp\n"
               "  --silent       answer nothing\n"
               "  --wrong-link   answer the link check wrongly\n"
               "  --answer-delay MS\n"
               "                 start every answer MS milliseconds (0 to 10000) late\n"
               "\n"
               "BYTE: decimal, 0x.. hexadecimal or one character.\n"
               "Point the workbench at it with ORVANT_COM1=PATH, or choose PATH as a channel's\n"
               "device in its Serial Setup Dialog.\n",
               stdout);
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    using orvant::sim::K2207Simulator;
    orvant::sim::SimOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each call takes the next argument by advancing i, so the loop skips it; it gives nullptr
        // when the option is the last argument, and each caller treats that as a missing value.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        // Options are handled left to right, so an earlier bad argument fails before a later
        // --help is seen, and a repeated option keeps its last value.
        if (arg == "--help" || arg == "-h")
            return Help();
        if (arg == "--version") {
            std::printf("k2207-sim %s\n", ORVANT_VERSION);
            return 0;
        }
        if (arg == "--model" || arg == "--mode") {
            const char* text = value();
            // ParseByte takes decimal, 0x.. hexadecimal or one character; a missing value and an
            // unparsable one both give nullopt and the same error.
            const auto byte = text ? K2207Simulator::ParseByte(text) : std::nullopt;
            if (!byte) {
                std::fprintf(stderr, "k2207-sim: %s needs a byte\n", arg.c_str());
                return Usage();
            }
            (arg == "--model" ? options.modelByte : options.modeByte) = *byte;
        } else if (arg == "--baud") {
            const char* text = value();
            const std::string rate = text ? text : "";
            // Only these six exact strings pass, so "09600" or "9600bps" is refused, and std::stoi
            // below never sees text it could throw on.
            if (rate != "300" && rate != "600" && rate != "1200" && rate != "2400" &&
                rate != "4800" && rate != "9600") {
                std::fprintf(stderr, "k2207-sim: --baud needs 300, 600, 1200, 2400, 4800 or "
                                     "9600\n");
                return Usage();
            }
            options.baud = std::stoi(rate);
        } else if (arg == "--link" || arg == "--log") {
            const char* text = value();
            if (!text || !*text) {
                std::fprintf(stderr, "k2207-sim: %s needs a path\n", arg.c_str());
                return Usage();
            }
            (arg == "--link" ? options.linkPath : options.logFile) = text;
        } else if (arg == "--silent") {
            options.silent = true;
        } else if (arg == "--wrong-link") {
            options.wrongLink = true;
        } else if (arg == "--answer-delay") {
            const char* text = value();
            char* end = nullptr;
            // With the end check, "12ms" is refused because *end is 'm', and an empty value is
            // refused by !*text; ms is -1 only when no value was given, and !text is tested first
            // so end is never read then.
            const long ms = text ? std::strtol(text, &end, 10) : -1;
            if (!text || !*text || *end != '\0' || ms < 0 || ms > 10000) {
                std::fprintf(stderr, "k2207-sim: --answer-delay needs milliseconds from 0 to "
                                     "10000\n");
                return Usage();
            }
            options.answerDelayMs = static_cast<int>(ms);
        } else {
            std::fprintf(stderr, "k2207-sim: unknown argument '%s'\n", arg.c_str());
            return Usage();
        }
    }

    // Block the stop signals before the simulator's thread starts, then wait for one.
    sigset_t stopSignals;
    // Threads inherit the creating thread's signal mask, so the simulator's thread also keeps
    // these blocked; the signal then waits for sigwait in main instead of ending the process by
    // default, which would skip Stop and the log's closing.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Start fails, for example, when the pseudo-terminal cannot be opened or the --link symlink
    // cannot be made, and the exit status is then 1, apart from 2 for bad arguments.
    K2207Simulator sim(options);
    std::string error;
    if (!sim.Start(&error)) {
        std::fprintf(stderr, "k2207-sim: %s\n", error.c_str());
        return 1;
    }
    // The flush matters when stdout is a pipe: it is then fully buffered, and a script reading the
    // first line would otherwise wait until exit.
    std::printf("%s\n", sim.SlavePath().c_str());
    std::fflush(stdout);
    int signal = 0;
    // Which of the three signals arrived does not matter; any one leads to the same orderly stop.
    sigwait(&stopSignals, &signal);
    // Stop ends the simulator's thread before sim is destroyed at return.
    sim.Stop();
    return 0;
}
