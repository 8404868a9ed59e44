// orvant-cli: the workbench's logic for scripts and CI.

#include "cli_command.h"

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#ifndef ORVANT_VERSION
#define ORVANT_VERSION "unknown"
#endif

namespace orvant::cli {

namespace {

// Every command of orvant-cli, in name order: the order of the command list.
const std::vector<CliCommand>& Commands() {
    static const std::vector<CliCommand> commands = {
        kCheckCommand, kFindCommand, kIdentifyCommand, kLogCommand,    kOutlineCommand,
        kPortsCommand, kSendCommand, kStateCommand,    kUploadCommand,
    };
    return commands;
}

const CliCommand* FindCommand(std::string_view name) {
    for (const auto& c : Commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

void Print(std::FILE* to, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), to);
}

void PrintUsageLines(std::FILE* to) {
    Print(to, "usage: orvant-cli COMMAND [ARGUMENTS]\n"
              "       orvant-cli COMMAND --help\n"
              "       orvant-cli help [COMMAND]\n"
              "       orvant-cli --version\n");
}

// The full usage: what "orvant-cli --help" and "orvant-cli help" print.
int Help() {
    PrintUsageLines(stdout);
    Print(stdout, "\nThe ORVANT PC Utilities workbench's logic for scripts and CI.\n\ncommands:\n");
    std::size_t width = 0;
    for (const auto& c : Commands())
        width = std::max(width, c.name.size());
    for (const auto& c : Commands()) {
        std::printf("  %-*.*s  ", static_cast<int>(width), static_cast<int>(c.name.size()),
                    c.name.data());
        Print(stdout, c.summary.empty() ? c.usage : c.summary);
        Print(stdout, "\n");
    }
    Print(stdout, "\nExit status 2 means a usage error. See orvant-cli(1) for the output of "
                  "each command.\n");
    return 0;
}

int CommandHelp(const CliCommand& c) {
    Print(stdout, "usage: orvant-cli ");
    Print(stdout, c.usage);
    Print(stdout, "\n");
    if (!c.summary.empty()) {
        Print(stdout, "\n");
        Print(stdout, c.summary);
        Print(stdout, "\n");
    }
    if (!c.details.empty()) {
        Print(stdout, "\n");
        Print(stdout, c.details);
        if (c.details.back() != '\n')
            Print(stdout, "\n");
    }
    return 0;
}

// A usage error: the short usage on standard error, exit status 2.
int UsageError() {
    PrintUsageLines(stderr);
    Print(stderr, "commands:");
    for (const auto& c : Commands()) {
        Print(stderr, " ");
        Print(stderr, c.name);
    }
    Print(stderr, "\n");
    return 2;
}

// True when the command's arguments ask for its help ("--help" before any "--").
bool AsksForHelp(int argc, char** argv) {
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            return false;
        if (arg == "--help")
            return true;
    }
    return false;
}

int RunCommandLine(int argc, char** argv) {
    if (argc < 2)
        return UsageError();
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h")
        return Help();
    if (name == "--version") {
        std::printf("orvant-cli %s\n", ORVANT_VERSION);
        return 0;
    }
    if (name == "help") {
        if (argc == 2)
            return Help();
        const CliCommand* c = FindCommand(argv[2]);
        if (c == nullptr)
            std::fprintf(stderr, "orvant-cli: no command '%s'\n", argv[2]);
        return c != nullptr && argc == 3 ? CommandHelp(*c) : UsageError();
    }
    const CliCommand* c = FindCommand(name);
    if (c == nullptr) {
        std::fprintf(stderr, "orvant-cli: unknown command '%s'\n", argv[1]);
        return UsageError();
    }
    if (AsksForHelp(argc, argv))
        return CommandHelp(*c);
    // A command reports its own failures; anything it did not foresee (memory, a library's
    // exception) still ends in a message and status 2, never an abort.
    try {
        return c->run(argc - 1, argv + 1);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvant-cli %s: %s\n", argv[1], e.what());
    } catch (...) {
        std::fprintf(stderr, "orvant-cli %s: unexpected failure\n", argv[1]);
    }
    return 2;
}

// Why writes to `fd` fail, found out after the fact (the error of an earlier buffered write is
// gone by now): a write of nothing tells a closed or wrong descriptor, a full file system shows
// no free blocks.
std::string WriteProblemOf(int fd) {
    if (::write(fd, "", 0) < 0)
        return std::strerror(errno);
    struct statvfs fs {};
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) &&
        ::fstatvfs(fd, &fs) == 0 && fs.f_bavail == 0)
        return std::strerror(ENOSPC);
    return std::strerror(EIO);
}

// Runs the command line, then makes sure that what went to standard output got there: a
// result lost on a full disk or a closed pipe is a failure with its reason, never status 0.
int Main(int argc, char** argv) {
    // Started with standard output closed: its descriptor is held by a read-only /dev/null,
    // so that no file this program opens takes its number and gets the output written into
    // it; every write then fails, and the reason is told below.
    const bool outputClosed = ::fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF;
    if (outputClosed) {
        const int held = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (held >= 0 && held != STDOUT_FILENO) {
            ::dup2(held, STDOUT_FILENO);
            ::close(held);
        }
    }
    const int status = RunCommandLine(argc, argv);
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int flushError = errno;
    if (flushed && !std::ferror(stdout))
        return status;
    const std::string reason = outputClosed ? std::string("standard output is closed")
                               : !flushed && flushError != 0 ? std::strerror(flushError)
                                                             : WriteProblemOf(STDOUT_FILENO);
    std::fprintf(stderr, "orvant-cli%s%s: cannot write the result: %s\n", argc > 1 ? " " : "",
                 argc > 1 ? argv[1] : "", reason.c_str());
    return 2;
}

} // namespace

} // namespace orvant::cli

int main(int argc, char** argv) {
    // A write past the user's file size limit fails with EFBIG, which the command reports;
    // the limit's signal would end it without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    return orvant::cli::Main(argc, argv);
}
