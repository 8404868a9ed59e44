#pragma once
// orvant-cli sub-commands. Each command file defines its command:
//
//   const CliCommand kSendCommand{"send", kUsage, &RunSend, "one-line summary", kDetails};
//
// and the table in main.cpp lists it. The program's entry handles "--help" for every
// command (its usage line, summary and details on standard output), lists the commands in
// "orvant-cli --help", and dispatches.

#include <string_view>

namespace orvant::cli {

struct CliCommand {
    std::string_view name;  // "check", "identify", ...
    std::string_view usage; // one usage line without the program name
    // argv[0] is the command name; returns the process exit status.
    int (*run)(int argc, char** argv);
    std::string_view summary = {}; // one line for the command list
    std::string_view details = {}; // options, output and exit status, for --help
};

// The commands, one per cli_NAME.cpp.
extern const CliCommand kCheckCommand;
extern const CliCommand kFindCommand;
extern const CliCommand kIdentifyCommand;
extern const CliCommand kLogCommand;
extern const CliCommand kOutlineCommand;
extern const CliCommand kPortsCommand;
extern const CliCommand kSendCommand;
extern const CliCommand kStateCommand;
extern const CliCommand kUploadCommand;

} // namespace orvant::cli
