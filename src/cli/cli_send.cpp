// orvant-cli send: downloads a script file to the controller as "Execute Active Win" does,
// after opening and identifying the link as `identify` does.
//
//   orvant-cli send [--channel N | --port DEVICE] [--baud-index I] [--fast] [--no-reset]
//                   [--quiet] FILE
//
// Standard output: every trace line, exactly as the trace window shows it, so the output is
// itself a script whose times are comments. Standard error: the boxes of the link set-up,
// "FILE:LINE: error: MESSAGE" for each line the program check refuses (the first 100, then
// a count of the rest) and the check's error count, a refused line of the
// sending pass as its box (line breaks as " / "), and, on a terminal and without --quiet, a
// one-line progress display. Exit status: 0 every line was sent; 1 the port did not open, the
// controller did not identify, the check failed, a line was refused or a write failed; 2 a
// usage or read error.

#include "cli_application.h"
#include "cli_command.h"
#include "cli_link.h"

#include "files/regular_file.h"

#include "language/command_errors.h"
#include "language/controller_models.h"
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

constexpr std::string_view kUsage = "send [--channel N | --port DEVICE] [--baud-index I] [--fast] "
                                    "[--no-reset] [--no-log] [--quiet] FILE";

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

int RunSend(int argc, char** argv) {
    LinkOptions options;
    bool quiet = false;
    std::string file;
    const std::string usage =
        ParseArguments(argc, argv, options, [&](const std::string& arg) -> std::string {
            if (arg == "--quiet")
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
        showProgress ? &terminal : nullptr);
    cli.link.RecordForLog(
        DownloadLogRecordOf(file, result, static_cast<double>(took.elapsed()) / 1000.0));
    switch (result.end) {
    case DownloadResult::WriteFailed:
        std::fprintf(stderr, "%s\n",
                     OneLine(WriteFailedText(result.failedLine, result.failReason)).c_str());
        return 1;
    case DownloadResult::PortNotReady:
    case DownloadResult::Cancelled:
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
    "--port DEVICE opens DEVICE in place of the channel's device. The run's trace and the\n"
    "download's end go to a session log too (see orvant-cli log), unless --no-log.";
} // namespace

const CliCommand kSendCommand{"send", kUsage, &RunSend,
                              "check a script and download it to the controller", kSendDetails};

} // namespace orvant::cli
