// orvant-cli send: downloads a script file to the controller as "Execute Active Win" does,
// after opening and identifying the link as `identify` does.
//
//   orvant-cli send [--channel N | --port DEVICE] [--baud-index I] [--fast] [--no-reset]
//                   [--quiet] [--from-line N | --lines A-B] FILE
//
// Standard output: every trace line, exactly as the trace window shows it, so the output is
// itself a script whose times are comments. Standard error: the boxes of the link set-up,
// "FILE:LINE: error: MESSAGE" for each line the program check refuses (the first 100, then
// a count of the rest) and the check's error count, a refused line of the
// sending pass as its box (line breaks as " / "), and, on a terminal and without --quiet, a
// one-line progress display. --from-line N sends from line N to the end, --lines A-B lines A
// to B; the whole script is checked all the same, and the lines above the first one sent
// only set the session's settings. A download that stops early says on standard error which
// line to go on from and the command that does it. Exit status: 0 every line was sent; 1 the port
// did not open, the controller did not identify, the check failed, a line was refused or a write
// failed; 2 a usage or read error.

#include "cli_application.h"
#include "cli_command.h"
#include "cli_link.h"

#include "files/regular_file.h"

#include "language/command_errors.h"
#include "language/controller_models.h"
#include "language/download_resume.h"
#include "language/download_texts.h"
#include "language/program_checker.h"
#include "language/script_text.h"
#include "transfer/download_log.h"
#include "transfer/program_download.h"

#include <QElapsedTimer>

#include <cstdio>
#include <unistd.h>

namespace orvant::cli {

namespace {

constexpr std::string_view kUsage =
    "send [--channel N | --port DEVICE] [--baud-index I] [--fast] "
    "[--no-reset] [--no-log] [--quiet] [--from-line N | --lines A-B] FILE";

// Faulty lines printed one by one; the rest are counted.
constexpr std::size_t kFaultyLinesShown = 100;

int UsageError(const std::string& message) {
    std::fprintf(stderr, "orvant-cli send: %s\nusage: orvant-cli %.*s\n", message.c_str(),
                 static_cast<int>(kUsage.size()), kUsage.data());
    return 2;
}

std::string OneLine(std::string text) {
    std::string out;
    for (char c : text)
        out += c == '\r' ? std::string(" / ") : std::string(1, c);
    return out;
}

// The progress line on a terminal, rewritten in place after every line.
class TerminalProgress : public DownloadProgress {
public:
    void Begin(std::size_t total, double gapSeconds) override {
        gap_ = gapSeconds;
        clock_.start();
        Show(0, total);
    }
    bool LineSent(std::size_t sent, std::size_t total) override {
        Show(sent, total);
        return true;
    }
    void End() override { std::fputs("\r\033[K", stderr); }

private:
    void Show(std::size_t sent, std::size_t total) {
        const double elapsed = static_cast<double>(clock_.elapsed()) / 1000.0;
        const std::string text =
            DownloadProgressText(sent, total, elapsed, static_cast<double>(total - sent) * gap_);
        std::fprintf(stderr, "\r\033[K%s", text.c_str());
        std::fflush(stderr);
    }
    QElapsedTimer clock_;
    double gap_ = 0;
};

// The part of the script to send, as the options gave it; checked against the script once
// it has been read.
struct PartOption {
    std::string fromLine; // --from-line
    std::string lines;    // --lines
    std::string pending;  // an option still waiting for its value
};

// Takes --from-line and --lines, with their value as the next argument or after "=".
// Returns true when `arg` belonged to them.
bool TakePartOption(PartOption& part, const std::string& arg) {
    if (!part.pending.empty()) {
        (part.pending == "--from-line" ? part.fromLine : part.lines) = arg;
        part.pending.clear();
        return true;
    }
    for (const char* name : {"--from-line", "--lines"}) {
        const std::string option(name);
        std::string& value = option == "--from-line" ? part.fromLine : part.lines;
        if (arg == option) {
            part.pending = option;
            value = "";
            return true;
        }
        if (arg.rfind(option + "=", 0) == 0) {
            value = arg.substr(option.size() + 1);
            return true;
        }
    }
    return false;
}

// The range the options ask for in a script of `count` lines, or the usage error.
std::string PartRange(const PartOption& part, bool fromGiven, bool linesGiven, std::size_t count,
                      DownloadRange& range) {
    if (fromGiven && linesGiven)
        return "--from-line and --lines exclude each other";
    if (fromGiven) {
        const std::size_t n = ParseLineNumber(part.fromLine);
        if (n == 0)
            return "--from-line needs a line number from 1, not '" + part.fromLine + "'";
        if (n > count)
            return "--from-line " + part.fromLine + " is past the end of the script (" +
                   std::to_string(count) + " lines)";
        range.first = n;
    }
    if (linesGiven) {
        const auto [a, b] = ParseLineRange(part.lines);
        if (a == 0)
            return "--lines needs A-B with line numbers 1 <= A <= B, not '" + part.lines + "'";
        if (b > count)
            return "--lines " + part.lines + " goes past the end of the script (" +
                   std::to_string(count) + " lines)";
        range.first = a;
        range.last = b;
    }
    return {};
}

// After a download that stopped early: the line to go on from and the command that does it,
// or, when the device took a part of a line, that only a whole download sets it right.
void PrintHowToGoOn(const DownloadResult& result, const DownloadRange& range,
                    const std::string& file) {
    if (result.stopLine == 0)
        return;
    if (result.insideLine) {
        std::fprintf(stderr,
                     "orvant-cli send: stopped inside line %zu: the controller may hold a broken "
                     "line; start over with: orvant-cli send %s\n",
                     result.stopLine, file.c_str());
        return;
    }
    const std::string part =
        range.last == DownloadRange{}.last
            ? "--from-line " + std::to_string(result.stopLine)
            : "--lines " + std::to_string(result.stopLine) + "-" + std::to_string(range.last);
    std::fprintf(stderr,
                 "orvant-cli send: stopped before line %zu; to go on from there: orvant-cli "
                 "send %s %s\n",
                 result.stopLine, part.c_str(), file.c_str());
}

int RunSend(int argc, char** argv) {
    LinkOptions options;
    bool quiet = false;
    std::string file;
    PartOption part;
    bool fromGiven = false;
    bool linesGiven = false;
    const std::string usage =
        ParseArguments(argc, argv, options, [&](const std::string& arg) -> std::string {
            if (TakePartOption(part, arg)) {
                fromGiven = fromGiven || arg.rfind("--from-line", 0) == 0;
                linesGiven = linesGiven || arg.rfind("--lines", 0) == 0;
            } else if (arg == "--quiet")
                quiet = true;
            else if (arg.size() > 1 && arg[0] == '-')
                return "unknown option '" + arg + "'";
            else if (!file.empty())
                return "one script file only";
            else
                file = arg;
            return {};
        });
    if (!usage.empty())
        return UsageError(usage);
    if (!part.pending.empty())
        return UsageError(part.pending + " needs a value");
    if (file.empty())
        return UsageError("no script file given");

    // The script is read whole, within the bound that check keeps, before the port opens:
    // nothing reaches the controller from a script that cannot be read in full.
    std::vector<std::string> lines;
    {
        const FileReadResult read = ReadRegularFile(file);
        if (read.status != FileStatus::Ok) {
            std::fprintf(stderr, "orvant-cli send: cannot read '%s': %s\n", file.c_str(),
                         FileReadProblem(read, kMaxScriptFileBytes).c_str());
            return 2;
        }
        lines = SplitScriptText(read.bytes);
    }
    // A part that does not fit the script is refused before the port opens.
    DownloadRange range;
    {
        const std::string problem = PartRange(part, fromGiven, linesGiven, lines.size(), range);
        if (!problem.empty())
            return UsageError(problem);
    }

    CliApplication app;

    CliLink cli(options, stderr);
    QObject::connect(&cli.link, &ControllerLink::traceLine, [](const QString& line) {
        std::printf("%s\n", line.toLocal8Bit().constData());
        std::fflush(stdout);
    });
    if (!cli.OpenAndIdentify("send"))
        return 1;

    std::size_t faulty = 0;
    const ProgramCheckReport report =
        CheckProgram(lines, cli.session, false, [&file, &faulty](const CheckedLine& line) {
            if (PassesProgramCheck(line.code))
                return;
            if (++faulty > kFaultyLinesShown)
                return;
            std::fprintf(stderr, "%s:%zu: error: %.*s\n", file.c_str(), line.number,
                         static_cast<int>(CommandErrorMessage(line.code).size()),
                         CommandErrorMessage(line.code).data());
        });
    if (!report.passed) {
        if (faulty > kFaultyLinesShown)
            std::fprintf(stderr, "%s: %zu more faulty lines not shown\n", file.c_str(),
                         faulty - kFaultyLinesShown);
        // The closing box lists every faulty line again; its first line has the count.
        if (!report.boxes.empty()) {
            const std::string& box = report.boxes.back().text;
            std::fprintf(stderr, "%s\n",
                         OneLine(report.errors > 0 ? box.substr(0, box.find('\r')) : box).c_str());
        }
        return 1;
    }

    TerminalProgress terminal;
    const bool showProgress = !quiet && ::isatty(STDERR_FILENO);
    QElapsedTimer took;
    took.start();
    const DownloadResult result = SendProgramLines(
        lines, cli.session, cli.link,
        [](std::size_t number, const std::string& written, std::uint16_t code) {
            std::fprintf(stderr, "%s\n", OneLine(RefusedLineText(number, written, code)).c_str());
        },
        showProgress ? &terminal : nullptr, range);
    cli.link.RecordForLog(
        DownloadLogRecordOf(file, result, static_cast<double>(took.elapsed()) / 1000.0, range));
    switch (result.end) {
    case DownloadResult::WriteFailed:
        std::fprintf(stderr, "%s\n",
                     OneLine(WriteFailedText(result.failedLine, result.failReason)).c_str());
        PrintHowToGoOn(result, range, file);
        return 1;
    case DownloadResult::PortNotReady:
    case DownloadResult::Cancelled:
        PrintHowToGoOn(result, range, file);
        return 1;
    case DownloadResult::Completed:
        break;
    }
    return result.linesRefused == 0 ? 0 : 1;
}

const char kSendDetails[] =
    "Opens and identifies the link as identify does (its boxes on standard error); refuses\n"
    "an unidentified controller. FILE is read first, as check reads it (a regular file of\n"
    "at most 64 MiB); checks it (FILE:LINE: error: MESSAGE on standard error, the first 100\n"
    "faulty lines, then a count of the rest) and downloads it with the model's pacing; a\n"
    "line the device does not take whole stops the download. Standard output: every\n"
    "trace line, so the output is itself a script. Progress on standard error when it is\n"
    "a terminal, none with --quiet.\n"
    "Exit status: 0 every line sent; 1 no port, no identification, a failed check, a\n"
    "refused line or a failed write; 2 usage or read error.\n"
    "--from-line N sends lines N to the end, --lines A-B lines A to B (from 1); the whole\n"
    "FILE is checked all the same and the lines above the first one sent only rebuild the\n"
    "settings (S, V, A, M, Q, the address, the program size). A bad value (0, past the\n"
    "end, A > B, not a number) exits 2 before the port opens. A download that stops\n"
    "early prints the line to go on from and the command that does it, for example\n"
    "'orvant-cli send --from-line 412 FILE', and exits 1.\n"
    "--port DEVICE opens DEVICE in place of the channel's device. The run's trace and the\n"
    "download's end go to a session log too (see orvant-cli log), unless --no-log.";
} // namespace

const CliCommand kSendCommand{"send", kUsage, &RunSend,
                              "check a script and download it to the controller", kSendDetails};

} // namespace orvant::cli
