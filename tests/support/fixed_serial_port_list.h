#pragma once
// The serial ports of a test: a fixed list of entries, probed like the machine's.

#include "link/serial_port_list.h"

#include <vector>

namespace orvant {

class FixedSerialPortList : public SerialPortList {
public:
    explicit FixedSerialPortList(std::vector<SerialPortEntry> entries = {})
        : entries(std::move(entries)) {}
    std::vector<SerialPortEntry> Enumerate() const override { return entries; }

    std::vector<SerialPortEntry> entries;
};

} // namespace orvant
