#pragma once
// The one program runner of the tests: runs a program (orvant-cli, k2207-sim, the example)
// with its arguments and an environment of its own, standard input empty, and captures its
// exit status, standard output and standard error. No Qt, so the plain test programs use it
// as well.

#include <map>
#include <string>
#include <vector>

namespace orvant::test {

struct ProgramResult {
    int status = -1; // exit status, -1 when the program did not exit normally or in time
    std::string out;
    std::string err;
};

struct ProgramOptions {
    // Variables set for the child on top of this process's environment.
    std::map<std::string, std::string> env;
    // Leaves out every ORVANT_COMn of this process, so that only `env` points channels.
    bool withoutChannels = false;
    int timeoutMs = 30000;
};

// Runs argv[0] (a path) with the rest as its arguments.
ProgramResult RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options = {});

// Runs a command line through /bin/sh.
ProgramResult RunShell(const std::string& commandLine, const ProgramOptions& options = {});

} // namespace orvant::test
