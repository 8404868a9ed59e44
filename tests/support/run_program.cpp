/*
 * Runs a program as a forked child with its own environment, stdin on /dev/null and stdout and
 * stderr each on a pipe. Both pipes are read until they close or the deadline passes. On timeout
 * the child gets SIGKILL and err gets a note. The status is set only on a normal exit within time.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace orvant::test {

namespace {

bool IsChannelVariable(const std::string& entry) {
    return entry.rfind("ORVANT_COM", 0) == 0;
}

// Skips any inherited name that options.env sets and then appends options.env's pairs, so an
// override replaces the inherited value instead of appearing twice.
std::vector<std::string> ChildEnvironment(const ProgramOptions& options) {
    std::vector<std::string> out;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (options.withoutChannels && IsChannelVariable(name))
            continue;
        if (options.env.count(name))
            continue;
        out.push_back(entry);
    }
    for (const auto& [name, value] : options.env)
        out.push_back(name + "=" + value);
    return out;
}

// The pointers point into `strings`, which must outlive the execve call; the trailing nullptr ends
// the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

} // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options) {
    ProgramResult result;
    if (argv.empty())
        return result;
    std::vector<std::string> args = argv;
    std::vector<std::string> env = ChildEnvironment(options);
    std::vector<char*> argp = Pointers(args);
    std::vector<char*> envp = Pointers(env);

    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0)
        return result;
    if (::pipe(errPipe) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return result;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        ::close(outPipe[1]);
        ::close(errPipe[1]);
        const int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0)
            ::dup2(in, 0);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // The write ends are already closed here. The parent must not hold them, or end of file would
    // never come.
    if (pid < 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        return result;
    }

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    bool timedOut = false;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        // Each poll waits at most the time left; an interrupted or empty poll loops back to
        // recheck the deadline.
        const int ready = ::poll(fds, 2, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            // End of file, or any read error other than EINTR, closes that stream and counts it
            // off.
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // The kill comes before waitpid, which would otherwise block on a child that is still running.
    if (timedOut) {
        ::kill(pid, SIGKILL);
        result.err += "\n[" + argv[0] + " did not finish in time]";
    }
    for (const pollfd& f : fds)
        if (f.fd >= 0)
            ::close(f.fd);
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    // A killed or signalled child leaves status at its initial value.
    if (!timedOut && WIFEXITED(raw))
        result.status = WEXITSTATUS(raw);
    return result;
}

ProgramResult RunShell(const std::string& commandLine, const ProgramOptions& options) {
    // The whole command line is one argument to sh -c, so the shell does the splitting and
    // quoting.
    return RunProgram({"/bin/sh", "-c", commandLine}, options);
}

} // namespace orvant::test
