#include "channel_devices.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>

namespace orvant {

namespace {
QString ChannelGroup(int channelIndex) {
    return QStringLiteral("COM%1").arg(channelIndex + 1);
}

std::optional<std::uint16_t> IdFromText(const QString& text) {
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (!ok || value > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

QString IdText(std::optional<std::uint16_t> id) {
    return id ? QStringLiteral("%1").arg(*id, 4, 16, QLatin1Char('0')) : QString();
}

// A file that could not be read is never written over.
bool Readable(const QSettings& settings, const QString& path, std::string* error) {
    if (settings.status() == QSettings::NoError)
        return true;
    if (error)
        *error = "cannot read " + path.toStdString() + "; it is left as it is";
    return false;
}

std::string Std(const QVariant& value) {
    return value.toString().toStdString();
}
} // namespace

std::string DeviceSourceText(DeviceSource source) {
    switch (source) {
    case DeviceSource::Environment:
        return "environment";
    case DeviceSource::Chosen:
        return "chosen";
    case DeviceSource::Default:
        break;
    }
    return "default";
}

bool ChosenDevice::HasIdentity() const {
    return !byIdPath.empty() || (!serialNumber.empty() && vendorId && productId);
}

bool ChosenDevice::Matches(const SerialPortEntry& entry) const {
    if (!byIdPath.empty() && byIdPath == entry.byIdPath)
        return true;
    if (!serialNumber.empty() && vendorId && productId)
        return serialNumber == entry.serialNumber && vendorId == entry.vendorId &&
               productId == entry.productId;
    if (!byIdPath.empty())
        return false;
    return path == entry.device;
}

ChosenDevice ChooseDevice(const std::string& path, const std::vector<SerialPortEntry>& ports) {
    ChosenDevice chosen;
    chosen.path = path;
    for (const auto& port : ports) {
        if (port.device != path && port.byIdPath != path)
            continue;
        chosen.path = port.device;
        chosen.byIdPath = port.byIdPath;
        chosen.serialNumber = port.serialNumber;
        chosen.vendorId = port.vendorId;
        chosen.productId = port.productId;
        chosen.description = PortShortName(port);
        break;
    }
    return chosen;
}

std::optional<std::string> ProcessEnvironment(const std::string& name) {
    if (const char* value = std::getenv(name.c_str()); value && *value)
        return std::string(value);
    return std::nullopt;
}

std::string ChannelVariable(int channelIndex) {
    return "ORVANT_COM" + std::to_string(channelIndex + 1);
}

ChannelDevice ResolveChannel(int channelIndex, const EnvironmentLookup& environment,
                             const std::optional<ChosenDevice>& chosen,
                             const std::vector<SerialPortEntry>& ports) {
    ChannelDevice resolved;
    const std::string variable = ChannelVariable(channelIndex);
    if (auto value = environment ? environment(variable) : std::nullopt) {
        resolved.device = *value;
        resolved.source = DeviceSource::Environment;
        resolved.variable = variable;
        resolved.name = *value;
        return resolved;
    }
    if (chosen && !chosen->path.empty()) {
        resolved.source = DeviceSource::Chosen;
        for (const auto& port : ports) {
            if (chosen->Matches(port)) {
                resolved.device = port.device;
                resolved.name = PortShortName(port);
                return resolved;
            }
        }
        if (chosen->HasIdentity()) {
            // The adapter is not plugged in. Its by-id name (or its last path) keeps the
            // channel from opening whatever other adapter took that path meanwhile.
            resolved.absent = true;
            resolved.device = chosen->byIdPath.empty() ? chosen->path : chosen->byIdPath;
            resolved.name = chosen->description.empty() ? chosen->path : chosen->description;
            return resolved;
        }
        // A free path (a device Qt does not list, a pseudo-terminal): taken as it is.
        resolved.device = chosen->path;
        resolved.name = chosen->path;
        return resolved;
    }
    resolved.device = "/dev/ttyS" + std::to_string(channelIndex);
    resolved.name = resolved.device;
    for (const auto& port : ports)
        if (port.device == resolved.device && !port.description.empty())
            resolved.name = port.description;
    return resolved;
}

ChannelDeviceStore::ChannelDeviceStore() : filePath_(DefaultFilePath()) {}

ChannelDeviceStore::ChannelDeviceStore(QString filePath) : filePath_(std::move(filePath)) {}

QString ChannelDeviceStore::DefaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/orvant/serial-ports.conf");
}

std::optional<ChosenDevice> ChannelDeviceStore::Chosen(int channelIndex) const {
    QSettings settings(filePath_, QSettings::IniFormat);
    settings.beginGroup(ChannelGroup(channelIndex));
    ChosenDevice device;
    device.path = Std(settings.value("device"));
    if (device.path.empty())
        return std::nullopt;
    device.byIdPath = Std(settings.value("by-id"));
    device.serialNumber = Std(settings.value("serial"));
    device.vendorId = IdFromText(settings.value("vid").toString());
    device.productId = IdFromText(settings.value("pid").toString());
    device.description = Std(settings.value("description"));
    return device;
}

bool ChannelDeviceStore::SetChosen(int channelIndex, const std::optional<ChosenDevice>& device,
                                   std::string* error) {
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    QSettings settings(filePath_, QSettings::IniFormat);
    if (!Readable(settings, filePath_, error))
        return false;
    settings.remove(ChannelGroup(channelIndex));
    if (device && !device->path.empty()) {
        settings.beginGroup(ChannelGroup(channelIndex));
        settings.setValue("device", QString::fromStdString(device->path));
        auto setOrSkip = [&settings](const char* key, const QString& value) {
            if (!value.isEmpty())
                settings.setValue(key, value);
        };
        setOrSkip("by-id", QString::fromStdString(device->byIdPath));
        setOrSkip("serial", QString::fromStdString(device->serialNumber));
        setOrSkip("vid", IdText(device->vendorId));
        setOrSkip("pid", IdText(device->productId));
        setOrSkip("description", QString::fromStdString(device->description));
        settings.endGroup();
    }
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        if (error)
            *error = "cannot write " + filePath_.toStdString();
        return false;
    }
    return true;
}

std::optional<int> ChannelDeviceStore::LastFoundRate() const {
    QSettings settings(filePath_, QSettings::IniFormat);
    bool ok = false;
    const int rate = settings.value("find/last-rate").toInt(&ok);
    return ok && rate > 0 ? std::optional<int>(rate) : std::nullopt;
}

bool ChannelDeviceStore::SetLastFoundRate(int rate, std::string* error) {
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    QSettings settings(filePath_, QSettings::IniFormat);
    if (!Readable(settings, filePath_, error))
        return false;
    settings.setValue("find/last-rate", rate);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        if (error)
            *error = "cannot write " + filePath_.toStdString();
        return false;
    }
    return true;
}

ChannelDevices::ChannelDevices(ChannelDeviceStore& store, const SerialPortList& ports,
                               EnvironmentLookup environment)
    : store_(store), ports_(ports), environment_(std::move(environment)) {}

ChannelDevice ChannelDevices::Resolve(int channelIndex) const {
    return ResolveChannel(channelIndex, environment_, store_.Chosen(channelIndex),
                          ports_.Enumerate());
}

std::array<ChannelDevice, kChannelCount> ChannelDevices::ResolveAll() const {
    const auto ports = ports_.Enumerate();
    std::array<ChannelDevice, kChannelCount> all;
    for (int i = 0; i < kChannelCount; ++i)
        all[static_cast<std::size_t>(i)] = ResolveChannel(i, environment_, store_.Chosen(i), ports);
    return all;
}

std::array<std::optional<ChosenDevice>, kChannelCount> ChannelDevices::ChosenAll() const {
    std::array<std::optional<ChosenDevice>, kChannelCount> all;
    for (int i = 0; i < kChannelCount; ++i)
        all[static_cast<std::size_t>(i)] = store_.Chosen(i);
    return all;
}

std::array<std::string, kChannelCount> ChannelDevices::EnvironmentAll() const {
    std::array<std::string, kChannelCount> all;
    for (int i = 0; i < kChannelCount; ++i)
        if (auto value = environment_ ? environment_(ChannelVariable(i)) : std::nullopt)
            all[static_cast<std::size_t>(i)] = *value;
    return all;
}

} // namespace orvant
