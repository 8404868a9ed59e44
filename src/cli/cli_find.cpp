// orvant-cli find: searches the channels' devices, the usable serial ports and every
// --port DEVICE for a K2207 controller, at every rate the controllers use, sending only the
// link check and U20. One line per device where a controller answered:
//
//   CHANNEL<TAB>DEVICE<TAB>RATE Bd<TAB>MODEL
//
// CHANNEL is the channel whose device it is (COMn) or "-", MODEL the model's name. A device
// that sends bytes nobody asked for gets a row of its own, "-" for the rate and "answers with
// noise" for the model. Every --port that was not searched is named on standard error with
// the reason, one line each. Exit status: 0 at least one found, 1 none, 2 usage error.

#include "cli_application.h"
#include "cli_command.h"

#include "link/channel_devices.h"
#include "link/controller_finder.h"
#include "link/monotonic_clock.h"
#include "link/serial_port_list.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace orvant::cli {

namespace {

constexpr std::string_view kUsage = "find [--listed-only] [--port DEVICE]...";

int UsageError(const std::string& message) {
    std::fprintf(stderr, "orvant-cli find: %s\nusage: orvant-cli %.*s\n", message.c_str(),
                 static_cast<int>(kUsage.size()), kUsage.data());
    return 2;
}

int RunFind(int argc, char** argv) {
    std::vector<std::string> extra;
    bool scanPorts = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--listed-only") {
            scanPorts = false;
            continue;
        }
        if (arg != "--port")
            return UsageError("unknown argument '" + arg + "'");
        if (i + 1 >= argc || !*argv[i + 1])
            return UsageError("--port needs a device");
        extra.emplace_back(argv[++i]);
    }
    CliApplication app;

    SystemSerialPortList list;
    ChannelDeviceStore store;
    ChannelDevices channels(store, list, ProcessEnvironment);
    // With --listed-only no other device of the machine is opened or sent a byte.
    const auto candidates = FindCandidates(
        channels.ResolveAll(), scanPorts ? list.Ports() : std::vector<SerialPortEntry>{}, 0, extra);

    if (const std::string problem = store.ReadProblem(); !problem.empty())
        std::fprintf(stderr,
                     "orvant-cli find: %s; the devices chosen in Serial Setup are not "
                     "used\n",
                     problem.c_str());
    SteadyClock clock;
    ControllerFinder finder(clock);
    finder.lastFoundRate = store.LastFoundRate();
    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    finder.progress = [terminal](const FindProgress& p) {
        if (terminal)
            std::fprintf(stderr, "\r\033[Ksearching %s at %d Bd (%d/%d)", p.device.c_str(), p.rate,
                         p.step, p.steps);
        return true;
    };
    const auto found = finder.Find(candidates, false);
    if (terminal)
        std::fputs("\r\033[K", stderr);
    auto channelText = [](int index) {
        return index >= 0 ? "COM" + std::to_string(index + 1) : std::string("-");
    };
    std::size_t next = 0;
    for (const ProbeReport& report : finder.Reports()) {
        if (report.outcome == ProbeOutcome::Found && next < found.size()) {
            const FoundController& controller = found[next++];
            std::printf("%s\t%s\t%d Bd\t%s\n", channelText(controller.channelIndex).c_str(),
                        controller.device.c_str(), controller.rate, controller.ModelName().c_str());
        } else if (report.outcome == ProbeOutcome::Noise) {
            std::printf("%s\t%s\t-\t%s\n", channelText(report.candidate.channelIndex).c_str(),
                        report.candidate.device.c_str(), ProbeOutcomeText(report.outcome).c_str());
        }
    }
    std::fflush(stdout);
    // Every --port that was not searched, and why.
    for (const std::string& device : extra) {
        const auto probed =
            std::find_if(finder.Reports().begin(), finder.Reports().end(),
                         [&device](const ProbeReport& r) { return r.candidate.device == device; });
        std::string why;
        if (probed == finder.Reports().end()) {
            const auto same = std::find_if(
                candidates.begin(), candidates.end(), [&device](const FindCandidate& c) {
                    return DeviceIdentity(c.device) == DeviceIdentity(device);
                });
            if (same == candidates.end() || same->device == device)
                continue;
            why = "the same device as " + same->device + ", searched once";
        } else if (probed->outcome == ProbeOutcome::NotOpened) {
            why = probed->reason;
        } else {
            continue;
        }
        std::fprintf(stderr, "orvant-cli find: skipped --port %s: %s\n", device.c_str(),
                     why.c_str());
    }
    if (!found.empty()) {
        std::string error;
        if (!store.SetLastFoundRate(found.back().rate, &error))
            std::fprintf(stderr, "orvant-cli find: the rate found is not remembered: %s\n",
                         error.c_str());
    }
    return found.empty() ? 1 : 0;
}

constexpr std::string_view kDetails =
    "Searches for K2207 controllers on the devices of COM1 to COM4, on the usable ports that\n"
    "orvant-cli ports lists and on every --port DEVICE. Each device is tried at 300, 600,\n"
    "1200, 2400, 4800 and 9600 Bd (the rate found last first) with the link check only; where\n"
    "the right answer comes, U20 asks for the model. No reset and no motion is sent.\n"
    "Prints one line per device where a controller answered:\n"
    "  CHANNEL<TAB>DEVICE<TAB>RATE Bd<TAB>MODEL\n"
    "CHANNEL is COMn when the device is that channel's device, else \"-\"; MODEL is the\n"
    "model's name (K2207B). Only a controller counts: the link check must be answered with\n"
    "exactly the right byte and U20 with a model letter. A device that sends bytes nobody\n"
    "asked for gets the line CHANNEL<TAB>DEVICE<TAB>-<TAB>answers with noise.\n"
    "Every --port that could not be searched is named on standard error with the reason.\n"
    "With --listed-only, only the channels' devices and the --port devices are searched: no\n"
    "other port of the machine is opened.\n"
    "Exit status: 0 at least one controller found, 1 none, 2 usage error.";

} // namespace

const CliCommand kFindCommand{"find", kUsage, &RunFind, "search the serial ports for a controller",
                              kDetails};

} // namespace orvant::cli
