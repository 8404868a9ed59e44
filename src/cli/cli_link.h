#pragma once
// The link end that orvant-cli send and upload share: the link options, and a session,
// port, controller link and serial setup opened and identified as `identify` does it.

#include "language/session.h"
#include "link/cancel_request.h"
#include "link/channel_devices.h"
#include "link/console_operator.h"
#include "link/headless_setup_ui.h"
#include "link/link_stack.h"
#include "link/monotonic_clock.h"
#include "link/serial_port_list.h"
#include "link/session_log.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace orvant::cli {

struct LinkOptions {
    int channel = 1;   // COM1..COM4
    int baudIndex = 3; // index into the baud items
    bool fast = false; // Fast Indexer type
    bool reset = true; // reset the controller before identifying it
    bool log = true;   // write a session log (--no-log: none)
    std::string port;  // --port DEVICE: this device in place of the channel's
    bool channelGiven = false;

    // What the messages call the link end: "COM1", or the device of --port.
    std::string Target() const;
};

// The usage text of the link options.
inline constexpr std::string_view kLinkOptionsUsage =
    "[--channel N | --port DEVICE] [--baud-index I] [--fast] [--no-reset] [--no-log]";

// The help text of the link options.
inline constexpr std::string_view kLinkOptionsHelp =
    "  --channel N       COM channel 1 to 4 (default 1); COMn opens $ORVANT_COMn when set,\n"
    "                    else the device chosen for it in Serial Setup, else /dev/ttyS(n-1)\n"
    "                    (see orvant-cli ports)\n"
    "  --port DEVICE     open DEVICE (for example /dev/ttyUSB0) in place of a channel\n"
    "  --baud-index I    0 to 3: 300, 1200, 2400, 4800 bit/s, or 600, 2400, 4800, 9600 with\n"
    "                    --fast (default 3)\n"
    "  --fast            Fast Indexer type rates\n"
    "  --no-reset        identify without resetting the controller first\n"
    "  --no-log          write no session log (see orvant-cli log)\n";

enum class OptionParse { NotALinkOption, Taken, Error };

// Takes the link option at argv[i] (and its value, advancing i); on Error `error` says why.
OptionParse ParseLinkOption(int argc, char** argv, int& i, LinkOptions& options,
                            std::string& error);

// Walks the arguments after the command name: link options go into `options`, every other
// argument to `other`, which returns an empty text to go on or a usage message. Returns the
// first usage message, or an empty text.
std::string ParseArguments(int argc, char** argv, LinkOptions& options,
                           const std::function<std::string(const std::string&)>& other);

// A QCoreApplication must exist while a CliLink lives. Boxes are printed as one line each to
// `boxes`.
class CliLink {
public:
    CliLink(const LinkOptions& options, std::FILE* boxes);
    ~CliLink();
    CliLink(const CliLink&) = delete;
    CliLink& operator=(const CliLink&) = delete;

    // Opens the port and identifies the controller; false (with a line on standard error)
    // when the port did not open or the controller did not identify.
    bool OpenAndIdentify(std::string_view command);

private:
    LinkOptions options_;
    // With --port, the channel's device is that device, as if its variable named it.
    EnvironmentLookup environment_;
    ChannelDeviceStore deviceStore_;
    SystemSerialPortList portList_;
    SteadyClock clock_;
    CancelRequest cancel_;
    HeadlessSetupUi setupUi_;
    // The session log of this run (none with --no-log); outlives the link it records.
    std::unique_ptr<SessionLog> log_;

public:
    Session session;
    ConsoleOperator op;

private:
    LinkStack stack_;

public:
    TCommPortDriver& port;
    ControllerLink& link;
    SerialSetup& setup;
};

} // namespace orvant::cli
