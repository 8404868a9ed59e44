// orvant-cli ports: the serial ports that exist and the device of each channel.
//
//   DEVICE<TAB>DESCRIPTION<TAB>SERIAL<TAB>VID:PID<TAB>STATUS     one line per port
//   COMn<TAB>DEVICE<TAB>SOURCE                                   one line per channel
//
// STATUS is "usable", or "in use", "no permission" or "unavailable" followed by ": " and the
// system's reason. SOURCE is "environment" (ORVANT_COMn), "chosen" (in Serial Setup) or
// "default" (/dev/ttyS(n-1)). Empty texts print as "-". Exit status: 0, or 2 usage error.

#include "cli_application.h"
#include "cli_command.h"

#include "link/channel_devices.h"
#include "link/serial_port_list.h"

#include <cstdio>
#include <string>

namespace orvant::cli {

namespace {

constexpr std::string_view kUsage = "ports";

std::string Field(const std::string& text) {
    std::string out = text.empty() ? "-" : text;
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return out;
}

int RunPorts(int argc, char** argv) {
    if (argc > 1) {
        std::fprintf(stderr, "orvant-cli ports: unknown argument '%s'\nusage: orvant-cli %.*s\n",
                     argv[1], static_cast<int>(kUsage.size()), kUsage.data());
        return 2;
    }
    CliApplication app;

    SystemSerialPortList list;
    ChannelDeviceStore store;
    ChannelDevices channels(store, list, ProcessEnvironment);
    for (const SerialPortEntry& port : list.Ports()) {
        std::string status = PortStatusText(port.usability.status);
        if (port.usability.status != PortStatus::Usable && !port.usability.reason.empty())
            status += ": " + port.usability.reason;
        std::printf("%s\t%s\t%s\t%s\t%s\n", Field(port.device).c_str(),
                    Field(port.description).c_str(), Field(port.serialNumber).c_str(),
                    VidPidText(port).c_str(), Field(status).c_str());
    }
    const auto resolved = channels.ResolveAll();
    for (int i = 0; i < kChannelCount; ++i) {
        const ChannelDevice& channel = resolved[static_cast<std::size_t>(i)];
        std::printf("COM%d\t%s\t%s\n", i + 1, Field(channel.device).c_str(),
                    DeviceSourceText(channel.source).c_str());
    }
    std::fflush(stdout);
    return 0;
}

constexpr std::string_view kDetails =
    "Lists the serial ports that exist, one line per port:\n"
    "  DEVICE<TAB>DESCRIPTION<TAB>SERIAL<TAB>VID:PID<TAB>STATUS\n"
    "STATUS: usable, or in use / no permission / unavailable with the reason after \": \".\n"
    "Then one line per channel: COMn<TAB>DEVICE<TAB>SOURCE, SOURCE being environment\n"
    "(ORVANT_COMn is set), chosen (the device chosen in Serial Setup) or default\n"
    "(/dev/ttyS(n-1)). Empty texts print as \"-\".\n"
    "Exit status: 0; 2 usage error.";

} // namespace

const CliCommand kPortsCommand{"ports", kUsage, &RunPorts,
                               "list the serial ports and the device of each channel", kDetails};

} // namespace orvant::cli
