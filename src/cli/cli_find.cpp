// orvant-cli find: searches the channels' devices, the usable serial ports and every
// --port DEVICE for a K2207 controller, at every rate the controllers use, sending only the
// link check and U20. One line per device where a controller answered:
//
//   CHANNEL<TAB>DEVICE<TAB>RATE Bd<TAB>MODEL
//
// CHANNEL is the channel whose device it is (COMn) or "-", MODEL the model's name or
// "unknown". Exit status: 0 at least one found, 1 none, 2 usage error.

#include "cli_application.h"
#include "cli_command.h"

#include "link/channel_devices.h"
#include "link/controller_finder.h"
#include "link/monotonic_clock.h"
#include "link/serial_port_list.h"

#include <unistd.h>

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
    for (const FoundController& controller : found) {
        const std::string channel = controller.channelIndex >= 0
                                        ? "COM" + std::to_string(controller.channelIndex + 1)
                                        : std::string("-");
        std::printf("%s\t%s\t%d Bd\t%s\n", channel.c_str(), controller.device.c_str(),
                    controller.rate, controller.ModelName().c_str());
    }
    std::fflush(stdout);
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
    "model's name (K2207B) or unknown.\n"
    "With --listed-only, only the channels' devices and the --port devices are searched: no\n"
    "other port of the machine is opened.\n"
    "Exit status: 0 at least one controller found, 1 none, 2 usage error.";

} // namespace

const CliCommand kFindCommand{"find", kUsage, &RunFind, "search the serial ports for a controller",
                              kDetails};

} // namespace orvant::cli
