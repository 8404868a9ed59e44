/*
 * Lists the machine's serial ports through Qt and gives each one its by-id link by matching
 * canonical paths. Ports() takes whatever Enumerate() returns and fills in each usability through
 * the replaceable probe. The default probe opens the device and tries an exclusive flock. The text
 * helpers turn entries and statuses into labels.
 */
#include "serial_port_list.h"

#include "link/comm_port_driver.h"

#include <QSerialPortInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace orvant {

std::string CanonicalDevicePath(const std::string& path) {
    std::error_code ec;
    const auto canonical = std::filesystem::canonical(path, ec);
    // When resolution fails (a missing path, reported in ec), the path comes back unchanged, so a
    // missing device still compares by its own text.
    return ec ? path : canonical.string();
}

std::string VidPidText(const SerialPortEntry& entry) {
    if (!entry.vendorId || !entry.productId)
        return "-";
    char text[16];
    // Lowercase hex with four digits each: ids 0x403 and 0x6001 give "0403:6001".
    std::snprintf(text, sizeof text, "%04x:%04x", *entry.vendorId, *entry.productId);
    return text;
}

std::string PortStatusText(PortStatus status) {
    switch (status) {
    case PortStatus::Usable:
        return "usable";
    case PortStatus::InUse:
        return "in use";
    case PortStatus::NoPermission:
        return "no permission";
    case PortStatus::Unavailable:
        break;
    }
    // Unavailable, and any value outside the enumerators, end here.
    return "unavailable";
}

std::string PortShortName(const SerialPortEntry& entry) {
    if (!entry.description.empty())
        return entry.description;
    if (!entry.manufacturer.empty())
        return entry.manufacturer;
    return entry.device;
}

PortUsability ClassifyOpenResult(const std::string& device, int openError, bool lockRefused) {
    // Zero means the open succeeded. The lock result alone then decides between InUse and the
    // default, which is Usable with no reason.
    if (openError == 0)
        return lockRefused
                   ? PortUsability{PortStatus::InUse, "In use by another program: " + device}
                   : PortUsability{};
    switch (openError) {
    case EACCES:
    case EPERM:
        return {PortStatus::NoPermission, TCommPortDriver::OpenFailureReason(device, openError)};
    case EBUSY: // held exclusively (TIOCEXCL) by another program
        return {PortStatus::InUse, "In use by another program: " + device};
    default:
        return {PortStatus::Unavailable, TCommPortDriver::OpenFailureReason(device, openError)};
    }
}

PortUsability ProbePortUsability(const std::string& device) {
    // O_NONBLOCK keeps the open from waiting on the line, and O_NOCTTY keeps the probe from
    // becoming the terminal's controller. No port setting is changed.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ClassifyOpenResult(device, errno, false);
    // A refused non-blocking exclusive lock means another holder has it. A granted lock is
    // released at once, so the probe leaves nothing behind.
    const bool lockRefused = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!lockRefused)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return ClassifyOpenResult(device, 0, lockRefused);
}

std::vector<std::pair<std::string, std::string>> ByIdLinks(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> links;
    std::error_code ec;
    // On an error, such as a missing folder, ec makes the iterator an end iterator, so the result
    // is empty.
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        const std::string path = item.path().string();
        links.emplace_back(CanonicalDevicePath(path), path);
    }
    // Sorting by canonical target, then by link path, makes the first link in path order win when
    // several links name one device.
    std::sort(links.begin(), links.end());
    return links;
}

std::vector<SerialPortEntry> SerialPortList::Ports() const {
    std::vector<SerialPortEntry> ports = Enumerate();
    for (auto& port : ports)
        port.usability = probe ? probe(port.device) : PortUsability{};
    return ports;
}

SystemSerialPortList::SystemSerialPortList(std::string byIdFolder)
    : byIdFolder_(std::move(byIdFolder)) {}

std::vector<SerialPortEntry> SystemSerialPortList::Enumerate() const {
    const auto links = ByIdLinks(byIdFolder_);
    std::vector<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry entry;
        entry.device = info.systemLocation().toStdString();
        entry.description = info.description().toStdString();
        entry.manufacturer = info.manufacturer().toStdString();
        entry.serialNumber = info.serialNumber().toStdString();
        // An id stays empty unless Qt reports one.
        if (info.hasVendorIdentifier())
            entry.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            entry.productId = info.productIdentifier();
        // Canonical paths on both sides let "/dev/ttyUSB0" match a by-id link that resolves to it.
        // Only the first match is kept.
        const std::string canonical = CanonicalDevicePath(entry.device);
        for (const auto& [target, link] : links)
            if (target == canonical) {
                entry.byIdPath = link;
                break;
            }
        ports.push_back(std::move(entry));
    }
    // Ordering by device path makes the list independent of Qt's enumeration order.
    std::sort(ports.begin(), ports.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) {
        return a.device < b.device;
    });
    return ports;
}

} // namespace orvant
