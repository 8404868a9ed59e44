/*
 * Parses the link options that the link commands share and builds the serial link they use.
 * ParseArguments walks the arguments, offering each first to ParseLinkOption and otherwise to the
 * command's own callback, and refuses --channel together with --port once all are read. CliLink's
 * constructor chooses an environment lookup that makes a --port device the channel's device,
 * starts a session log unless one is unwanted, builds the link stack and writes channel, baud
 * index and indexer type into the session. OpenAndIdentify then opens the port and identifies the
 * controller, refusing one whose model code stays 0.
 */
#include "cli_link.h"

#include "link/session_log_link.h"

#include <cstdlib>

#ifndef ORVANT_VERSION
// The version written into the session log when the build defines none.
#define ORVANT_VERSION "unknown"
#endif

namespace orvant::cli {

namespace {

// Accepts only a whole decimal number in [low, high]; null, empty, trailing characters ("2x") or a
// value out of range return false and leave out unchanged, so "5" for 1..4 fails. An overflowing
// text is clamped by strtol past high and refused too.
bool ParseInt(const char* text, int low, int high, int& out) {
    if (!text || !*text)
        return false;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < low || value > high)
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

std::string LinkOptions::Target() const {
    return port.empty() ? "COM" + std::to_string(channel) : port;
}

OptionParse ParseLinkOption(int argc, char** argv, int& i, LinkOptions& options,
                            std::string& error) {
    const std::string_view arg = argv[i];
    if (arg == "--channel") {
        // The value is consumed by advancing i even when it is refused; a missing value passes
        // null and gives the usage message.
        if (!ParseInt(i + 1 < argc ? argv[++i] : nullptr, 1, 4, options.channel)) {
            error = "--channel needs a number from 1 to 4";
            return OptionParse::Error;
        }
        options.channelGiven = true;
    } else if (arg == "--port") {
        const char* device = i + 1 < argc ? argv[++i] : nullptr;
        if (!device || !*device) {
            error = "--port needs a device";
            return OptionParse::Error;
        }
        options.port = device;
    } else if (arg == "--baud-index") {
        if (!ParseInt(i + 1 < argc ? argv[++i] : nullptr, 0, 3, options.baudIndex)) {
            error = "--baud-index needs a number from 0 to 3";
            return OptionParse::Error;
        }
    } else if (arg == "--fast") {
        options.fast = true;
    } else if (arg == "--no-reset") {
        options.reset = false;
    } else if (arg == "--no-log") {
        options.log = false;
    } else {
        // i is left as it was, so the caller hands this same argument to the command's callback.
        return OptionParse::NotALinkOption;
    }
    return OptionParse::Taken;
}

std::string ParseArguments(int argc, char** argv, LinkOptions& options,
                           const std::function<std::string(const std::string&)>& other) {
    for (int i = 1; i < argc; ++i) {
        std::string error;
        switch (ParseLinkOption(argc, argv, i, options, error)) {
        case OptionParse::Error:
            return error;
        case OptionParse::Taken:
            continue;
        case OptionParse::NotALinkOption:
            break;
        }
        // Only arguments that are not link options reach the callback; its first non-empty answer
        // ends the walk.
        error = other(argv[i]);
        if (!error.empty())
            return error;
    }
    // Checked after every argument, so the order of --channel and --port does not matter.
    if (options.channelGiven && !options.port.empty())
        return "--channel and --port exclude each other";
    return {};
}

namespace {
// Without --port the process environment is used as it is.
EnvironmentLookup EnvironmentFor(const LinkOptions& options) {
    if (options.port.empty())
        return ProcessEnvironment;
    // The lookup answers the chosen channel's variable with the --port device and passes every
    // other name on, so with the default channel 1 and --port /dev/ttyUSB0, COM1 resolves to
    // /dev/ttyUSB0.
    const std::string variable = ChannelVariable(options.channel - 1);
    return [variable, device = options.port](const std::string& name) {
        return name == variable ? std::optional<std::string>(device) : ProcessEnvironment(name);
    };
}
} // namespace

// Members are built in declaration order: environment_ exists before stack_ takes it, and log_ is
// declared before session and stack_, so it is destroyed after them.
CliLink::CliLink(const LinkOptions& options, std::FILE* boxes)
    : options_(options), environment_(EnvironmentFor(options)),
      log_(options.log && SessionLogWanted()
               ? std::make_unique<SessionLog>(
                     SessionLogFolder(), "orvant-cli", ORVANT_VERSION,
                     [](const std::string& problem) {
                         std::fprintf(stderr, "orvant-cli: %s; going on without a session log\n",
                                      problem.c_str());
                     })
               : nullptr),
      op(boxes),
      stack_(session, op, clock_, cancel_, environment_, deviceStore_, portList_, setupUi_),
      port(stack_.Port()), link(stack_.Link()), setup(stack_.Setup()) {
    // The session counts channels from 0, so --channel 3 becomes index 2.
    session.Link.ChannelIndex = static_cast<std::uint8_t>(options.channel - 1);
    session.Link.BaudIndex = static_cast<std::uint8_t>(options.baudIndex);
    session.Link.FastIndexer = options.fast ? 1 : 0;
    port.SetOutputTimeout(2000);
    if (log_)
        JoinSessionLog(stack_, session, *log_);
}

CliLink::~CliLink() = default;

bool CliLink::OpenAndIdentify(std::string_view command) {
    if (!setup.OpenPort()) {
        std::fprintf(stderr, "orvant-cli %.*s: cannot open %s: %s\n",
                     static_cast<int>(command.size()), command.data(), options_.Target().c_str(),
                     port.LastOpenFailure().c_str());
        return false;
    }
    setup.IdentifyController(options_.reset, 2.5);
    // A model code of 0 means the controller did not identify; false is returned with the port
    // left open.
    if (session.ModelCode() == 0) {
        std::fprintf(stderr,
                     "orvant-cli %.*s: the controller on %s did not identify; nothing is "
                     "sent to an unknown model\n",
                     static_cast<int>(command.size()), command.data(), options_.Target().c_str());
        return false;
    }
    return true;
}

} // namespace orvant::cli
