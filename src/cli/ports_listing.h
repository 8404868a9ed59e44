#pragma once
// The lines of orvant-cli ports: one per serial port, then one per channel.
//
//   DEVICE<TAB>DESCRIPTION<TAB>SERIAL<TAB>VID:PID<TAB>STATUS
//   COMn<TAB>DEVICE<TAB>SOURCE
//
// Every empty field prints as "-", and no field holds a TAB or a line break, so that each
// line always splits into its fields.

#include "link/channel_devices.h"
#include "link/serial_port_list.h"

#include <array>
#include <string>
#include <vector>

namespace orvant::cli {

std::string PortsListing(const std::vector<SerialPortEntry>& ports,
                         const std::array<ChannelDevice, kChannelCount>& channels);

} // namespace orvant::cli
