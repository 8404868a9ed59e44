#pragma once
// Which device each channel COM1..COM4 opens. In this order: the environment variable
// ORVANT_COMn when it is set; else the device the operator chose for the channel; else
// /dev/ttyS(n-1).
//
// A chosen adapter is remembered by its stable identity (its /dev/serial/by-id name, or its
// serial number with vendor and product id), so that an adapter that comes back under another
// path after re-plugging is still the channel's device. The choices are kept per user in a
// settings file of the workbench's own, apart from the session's state file.

#include "link/comm_port_driver.h"
#include "link/serial_port_list.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvant {

inline constexpr int kChannelCount = 4;

enum class DeviceSource { Environment, Chosen, Default };

// "environment", "chosen" or "default".
std::string DeviceSourceText(DeviceSource source);

// A device the operator chose for a channel: the path it had and, for an adapter that has
// one, its stable identity.
struct ChosenDevice {
    std::string path;
    std::string byIdPath;
    std::string serialNumber;
    std::optional<std::uint16_t> vendorId;
    std::optional<std::uint16_t> productId;
    std::string description; // the adapter's name when it was chosen

    bool HasIdentity() const;
    // Whether `entry` is this adapter (by identity when there is one, else by path).
    bool Matches(const SerialPortEntry& entry) const;
    bool operator==(const ChosenDevice&) const = default;
};

// The choice for `path`: with the identity of the listed port that path names, if any.
ChosenDevice ChooseDevice(const std::string& path, const std::vector<SerialPortEntry>& ports);

struct ChannelDevice {
    std::string device; // the path that Open uses
    DeviceSource source = DeviceSource::Default;
    std::string variable; // "ORVANT_COM2" for DeviceSource::Environment
    std::string name;     // short: the adapter's name, else the path
    bool absent = false;  // a chosen adapter that is not plugged in now
};

// Reads an environment variable; nullopt when it is unset or empty.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
std::optional<std::string> ProcessEnvironment(const std::string& name);

// The environment variable that names the device of channel `channelIndex` (0 = COM1):
// "ORVANT_COM1".
std::string ChannelVariable(int channelIndex);

// Resolves channel `channelIndex` (0 = COM1): the one place where "COMn" becomes a device.
ChannelDevice ResolveChannel(int channelIndex, const EnvironmentLookup& environment,
                             const std::optional<ChosenDevice>& chosen,
                             const std::vector<SerialPortEntry>& ports);

// The per-user settings file: the chosen device of each channel and the rate at which a
// controller answered last. An INI file ("[COM1]", "device=/dev/ttyUSB0", ...), read through
// the bounded regular-file reader: a FIFO, a directory, a device or a file over
// kMaxSettingsFileBytes is refused at once with its reason, never opened to wait. A file that
// could not be read and understood whole is never written over: a choice made meanwhile is
// kept for the life of this store only, and the setter says why it could not be kept.
inline constexpr std::uint64_t kMaxSettingsFileBytes = 1024 * 1024;

class ChannelDeviceStore {
public:
    // The file in the platform's per-user configuration folder.
    ChannelDeviceStore();
    explicit ChannelDeviceStore(QString filePath);

    static QString DefaultFilePath();
    const QString& FilePath() const { return filePath_; }

    std::optional<ChosenDevice> Chosen(int channelIndex) const;
    // Stores (or, with nullopt, forgets) a channel's device; false with `error` set when the
    // file could not be read whole or written (the choice then holds for this store's life).
    bool SetChosen(int channelIndex, const std::optional<ChosenDevice>& device,
                   std::string* error = nullptr);
    std::optional<int> LastFoundRate() const;
    bool SetLastFoundRate(int rate, std::string* error = nullptr);
    // Why the file could not be read at the last look, for example "cannot read
    // /home/u/.config/orvant/serial-ports.conf: it is a FIFO, not a regular file"; empty
    // when it was read (or does not exist).
    std::string ReadProblem() const;

    // The file's sections, in order, each with its keys and their values as written.
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values; // key, value text as written
    };

private:
    // Reads and parses the file now; false with `problem` set when that failed.
    bool Load(std::vector<Section>& sections, std::string& problem) const;
    // Changes `section` (nullopt removes it) and writes the file, or keeps the change in
    // memory and says why.
    bool Change(const std::string& section,
                const std::optional<std::vector<std::pair<std::string, std::string>>>& values,
                std::string* error);
    std::optional<std::string> Value(const std::string& section, const std::string& key) const;

    QString filePath_;
    // Changes the file did not take, newest last; they override what the file says.
    std::vector<
        std::pair<std::string, std::optional<std::vector<std::pair<std::string, std::string>>>>>
        pending_;
    mutable std::string readProblem_;
};

// Parses the text of an INI file as the settings file holds it; nullopt when a line is not
// understood (`problem` then names it).
std::optional<std::vector<ChannelDeviceStore::Section>> ParseSettingsText(const std::string& text,
                                                                          std::string* problem);
// The value of a key as written in the file ("/dev/ttyUSB0", or quoted with escapes) as text.
std::string DecodeSettingsValue(const std::string& written);
// A text as a value the file can hold and read back unchanged.
std::string EncodeSettingsValue(const std::string& text);

// The four channels as the workbench and orvant-cli see them.
class ChannelDevices final : public ChannelDeviceSource {
public:
    ChannelDevices(ChannelDeviceStore& store, const SerialPortList& ports,
                   EnvironmentLookup environment);

    ChannelDevice Resolve(int channelIndex) const;
    // The device that the port opens for the channel.
    std::string DeviceOf(int channelIndex) const override { return Resolve(channelIndex).device; }
    std::array<ChannelDevice, kChannelCount> ResolveAll() const;
    std::array<std::optional<ChosenDevice>, kChannelCount> ChosenAll() const;
    // The environment's device of each channel; empty where the variable is not set.
    std::array<std::string, kChannelCount> EnvironmentAll() const;

    ChannelDeviceStore& Store() { return store_; }
    const SerialPortList& PortList() const { return ports_; }

private:
    ChannelDeviceStore& store_;
    const SerialPortList& ports_;
    EnvironmentLookup environment_;
};

} // namespace orvant
