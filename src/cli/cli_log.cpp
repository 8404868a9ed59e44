// orvant-cli log: the session logs that the workbench and orvant-cli wrote, newest first.
//
//   orvant-cli log [--path]
//
// Standard output: one line per log, "STARTED<TAB>SIZE<TAB>MODEL<TAB>FILE" (the start time to
// the millisecond, the size in bytes, the model its link records name or "unknown"); with
// --path only the folder. Exit status: 0; 2 a usage error.

#include "cli_command.h"

#include "link/session_log.h"

#include <cstdio>
#include <string>

namespace orvant::cli {

namespace {

constexpr std::string_view kUsage = "log [--path]";

int RunLog(int argc, char** argv) {
    bool pathOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--path") {
            pathOnly = true;
            continue;
        }
        std::fprintf(stderr, "orvant-cli log: unknown argument '%s'\nusage: orvant-cli %.*s\n",
                     arg.c_str(), static_cast<int>(kUsage.size()), kUsage.data());
        return 2;
    }
    const std::string folder = SessionLogFolder();
    if (pathOnly) {
        std::printf("%s\n", folder.c_str());
        return 0;
    }
    for (const SessionLogEntry& log : ListSessionLogs(folder))
        std::printf("%s\t%llu\t%s\t%s\n", log.started.c_str(),
                    static_cast<unsigned long long>(log.size), log.model.c_str(), log.path.c_str());
    std::fflush(stdout);
    return 0;
}

const char kLogDetails[] =
    "Lists the session logs, newest first: one line each with the start time, the size in\n"
    "bytes, the controller model identified in it and the file, separated by TABs.\n"
    "The workbench and orvant-cli send, identify and upload write one log per run (unless\n"
    "--no-log, or the line \"log=off\" in ~/.config/orvant/session-log.conf); the 20 newest\n"
    "are kept, at most 100 MB together.\n"
    "  --path   print the folder of the logs ($XDG_STATE_HOME/orvant, else\n"
    "           ~/.local/state/orvant) and nothing else\n"
    "Exit status: 0; 2 usage error.";

} // namespace

const CliCommand kLogCommand{"log", kUsage, &RunLog, "list the session logs, newest first",
                             kLogDetails};

} // namespace orvant::cli
