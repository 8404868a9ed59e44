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

#include "cli/ports_listing.h"
#include "link/channel_devices.h"
#include "link/serial_port_list.h"

#include <cstdio>
#include <string>

namespace orvant::cli {

namespace {

constexpr std::string_view kUsage = "ports";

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
    if (const std::string problem = store.ReadProblem(); !problem.empty())
        std::fprintf(stderr,
                     "orvant-cli ports: %s; the devices chosen in Serial Setup are not "
                     "used\n",
                     problem.c_str());
    const std::string listing = PortsListing(list.Ports(), channels.ResolveAll());
    std::fwrite(listing.data(), 1, listing.size(), stdout);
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
