/*
 * Builds the text that orvant-cli ports prints: a tab-separated line for each serial port in the
 * given order, then a line for each channel. Every field passes through Field, so that no value
 * can break the line layout. The result is the whole listing, with each line ending in a newline.
 */
#include "cli/ports_listing.h"

namespace orvant::cli {

namespace {

// Turns an empty text into "-", and replaces each TAB, CR or LF with a space.
std::string Field(const std::string& text) {
    std::string out = text.empty() ? "-" : text;
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return out;
}

} // namespace

std::string PortsListing(const std::vector<SerialPortEntry>& ports,
                         const std::array<ChannelDevice, kChannelCount>& channels) {
    std::string out;
    for (const SerialPortEntry& port : ports) {
        std::string status = PortStatusText(port.usability.status);
        // The reason is added after ": " only for a port that is not usable and only when it has a
        // reason.
        if (port.usability.status != PortStatus::Usable && !port.usability.reason.empty())
            status += ": " + port.usability.reason;
        out += Field(port.device) + "\t" + Field(port.description) + "\t" +
               Field(port.serialNumber) + "\t" + Field(VidPidText(port)) + "\t" + Field(status) +
               "\n";
    }
    for (int i = 0; i < kChannelCount; ++i) {
        const ChannelDevice& channel = channels[static_cast<std::size_t>(i)];
        // Channel index 0 prints as "COM1", so the channels print from COM1 upwards.
        out += "COM" + std::to_string(i + 1) + "\t" + Field(channel.device) + "\t" +
               Field(DeviceSourceText(channel.source)) + "\n";
    }
    return out;
}

} // namespace orvant::cli
