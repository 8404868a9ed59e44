#pragma once
// The serial ports that exist on this machine: the device path, what the adapter says about
// itself (description, maker, serial number, USB vendor and product id), the stable name under
// /dev/serial/by-id where udev made one, and whether the port can be used now.
//
// SerialPortList is the seam: the workbench asks Qt's serial module (SystemSerialPortList),
// tests hand in their own entries. The usability of each entry is found
// by really opening the device, the way the port driver would, without changing its settings.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvant {

enum class PortStatus {
    Usable,
    InUse,        // another program (or this one) holds the port
    NoPermission, // the user may not open the device
    Unavailable,  // the device cannot be opened for another reason
};

struct PortUsability {
    PortStatus status = PortStatus::Usable;
    std::string reason; // the system's words, with the group hint for a refused permission

    bool operator==(const PortUsability&) const = default;
};

struct SerialPortEntry {
    std::string device;       // "/dev/ttyUSB0"
    std::string description;  // the adapter's own name, "FT232R USB UART"
    std::string manufacturer; // "FTDI"
    std::string serialNumber;
    std::optional<std::uint16_t> vendorId;
    std::optional<std::uint16_t> productId;
    std::string byIdPath; // "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0"
    PortUsability usability;
};

// The device a path leads to (symbolic links resolved); the path itself when it does not exist.
std::string CanonicalDevicePath(const std::string& path);

// "0403:6001", or "-" without ids.
std::string VidPidText(const SerialPortEntry& entry);
// "usable", "in use", "no permission" or "unavailable".
std::string PortStatusText(PortStatus status);
// What a short label of the port says: the adapter's description, else its maker, else the path.
std::string PortShortName(const SerialPortEntry& entry);

// The usability of a device that open() refused with `openError` (0: it opened) or whose
// exclusive lock was refused (`lockRefused`).
PortUsability ClassifyOpenResult(const std::string& device, int openError, bool lockRefused);
// Opens the device without blocking and without becoming its controlling terminal, tries the
// same exclusive lock the port driver takes, and closes it again.
PortUsability ProbePortUsability(const std::string& device);

// The by-id links of a folder, keyed by the canonical device they point to.
std::vector<std::pair<std::string, std::string>> ByIdLinks(const std::string& folder);

class SerialPortList {
public:
    virtual ~SerialPortList() = default;
    // The ports as they are found, without probing them.
    virtual std::vector<SerialPortEntry> Enumerate() const = 0;
    // The ports with the usability of each, probed now.
    std::vector<SerialPortEntry> Ports() const;

    // How a device's usability is found; tests replace it to simulate refusals.
    std::function<PortUsability(const std::string& device)> probe = ProbePortUsability;
};

// Qt's serial module's view of the machine, with the by-id names of `byIdFolder`.
class SystemSerialPortList : public SerialPortList {
public:
    explicit SystemSerialPortList(std::string byIdFolder = "/dev/serial/by-id");
    std::vector<SerialPortEntry> Enumerate() const override;

private:
    std::string byIdFolder_;
};

} // namespace orvant
