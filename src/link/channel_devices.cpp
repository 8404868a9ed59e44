/*
 * Decides which serial device each numbered channel opens, and keeps the operator's choices in a
 * small INI-style settings file. ResolveChannel applies a fixed precedence. First comes an
 * ORVANT_COM<n> environment variable, then a stored ChosenDevice matched against the listed ports,
 * then /dev/ttyS<n>. ChannelDeviceStore reads the whole file on every query, edits one section at
 * a time and rewrites the file. When the file cannot be read or written, it holds the change in
 * pending_ for the run. Values are stored with EncodeSettingsValue and read back through
 * DecodeSettingsValue.
 */
#include "channel_devices.h"

#include "files/regular_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace orvant {

namespace {
// The text is parsed as hexadecimal, so "ffff" is the largest accepted value; "10000" or any
// non-hex text gives no ID.
std::optional<std::uint16_t> IdFromText(const std::string& text) {
    bool ok = false;
    const uint value = QString::fromStdString(text).toUInt(&ok, 16);
    if (!ok || value > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// IDs become four lower-case hex digits, zero-padded, so 0x1a becomes "001a". No ID gives an empty
// text, which SetChosen then leaves out.
std::string IdText(std::optional<std::uint16_t> id) {
    return id ? QStringLiteral("%1").arg(*id, 4, 16, QLatin1Char('0')).toStdString()
              : std::string();
}

std::string Trimmed(std::string_view text) {
    // Newlines are not blanks here because ParseSettingsText splits on them first. '\r' is a
    // blank, so CRLF lines parse.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

bool ValidUtf8(const std::string& text) {
    // Text that does not survive a UTF-8 round trip through QString unchanged counts as invalid.
    return QString::fromUtf8(text).toUtf8() == QByteArray::fromStdString(text);
}

void AppendUtf8(std::string& out, char32_t code) {
    out += QString::fromUcs4(&code, 1).toStdString();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string GroupName(int channelIndex) {
    return "COM" + std::to_string(channelIndex + 1);
}

using Values = std::vector<std::pair<std::string, std::string>>;
} // namespace

// Default, and any value outside the enumeration, gives "default".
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
    // An identity is a by-id path, or a serial number together with both IDs; a bare path is not
    // one.
    return !byIdPath.empty() || (!serialNumber.empty() && vendorId && productId);
}

bool ChosenDevice::Matches(const SerialPortEntry& entry) const {
    // Checks run in order. A by-id match wins outright. With a full serial and ID set, those three
    // must all match. A stored by-id path that did not match fails. Only a bare path is compared
    // with the device path.
    if (!byIdPath.empty() && byIdPath == entry.byIdPath)
        return true;
    if (!serialNumber.empty() && vendorId && productId)
        return serialNumber == entry.serialNumber && vendorId == entry.vendorId &&
               productId == entry.productId;
    if (!byIdPath.empty())
        return false;
    return path == entry.device;
}

// The given path may be a device path or a by-id path. The first port matching either supplies the
// identity. With no match only the path is kept, so ResolveChannel later takes it as a free path.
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
    // A variable set to the empty text counts as unset.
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
    // The environment overrides everything, and its value is used as the device path without
    // checking the port list.
    if (auto value = environment ? environment(variable) : std::nullopt) {
        resolved.device = *value;
        resolved.source = DeviceSource::Environment;
        resolved.variable = variable;
        resolved.name = *value;
        return resolved;
    }
    if (chosen && !chosen->path.empty()) {
        resolved.source = DeviceSource::Chosen;
        // The first listed port the stored choice matches gives the current device path. That path
        // can differ from the stored one when the match was by by-id path or serial number.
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
    // With no choice, channel index 0 maps to /dev/ttyS0 and so on. A listed port at that path
    // lends its description, and the last such port wins.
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

std::string DecodeSettingsValue(const std::string& written) {
    const std::string_view text = written;
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Quotes only switch quoting on and off and are never copied, so a quoted ';' stays part
        // of the value.
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (c == ';' && !quoted) {
            // Blanks just before an unquoted ';' are removed from the value.
            while (!out.empty() && (out.back() == ' ' || out.back() == '\t'))
                out.pop_back();
            break; // the rest of the line is a comment
        }
        // A backslash as the last character is kept as it is.
        if (c != '\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const char e = text[++i];
        switch (e) {
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'v':
            out += '\v';
            break;
        case 'x': {
            char32_t code = 0;
            int digits = 0;
            // Up to four hex digits are taken, matching the \x%04x form the encoder writes;
            // "\x0041" gives "A".
            while (digits < 4 && i + 1 < text.size() && HexDigit(text[i + 1]) >= 0) {
                code = code * 16 + static_cast<char32_t>(HexDigit(text[++i]));
                ++digits;
            }
            AppendUtf8(out, code);
            break;
        }
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7': {
            char32_t code = static_cast<char32_t>(e - '0');
            // Up to three octal digits are taken in all, so "\101" gives "A".
            for (int digits = 1;
                 digits < 3 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7';
                 ++digits)
                code = code * 8 + static_cast<char32_t>(text[++i] - '0');
            AppendUtf8(out, code);
            break;
        }
        default: // \" \' \\ \? and anything else: the character itself
            out += e;
            break;
        }
    }
    // A text that starts with "@" is written with a second one, so that it is never taken
    // for a typed value.
    if (out.starts_with("@@"))
        out.erase(0, 1);
    // The '@' check runs after unescaping. So "@x", stored as the quoted "@@x", comes back here as
    // "@x".
    return out;
}

std::string EncodeSettingsValue(const std::string& original) {
    // A leading '@' is doubled before anything else, and the '@' test below then always quotes
    // such text.
    const std::string text = original.starts_with('@') ? "@" + original : original;
    const bool plain =
        !text.empty() && text.front() != '@' && std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '/' || c == '_' || c == '-' || c == '.' || c == ':' || c == '+';
        });
    // Plain text and the empty text are written bare; everything else is quoted.
    if (plain || text.empty())
        return text;
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (u < 0x20 || u == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%04x", u);
            out += escaped;
        } else {
            out += c; // UTF-8 as it is
        }
    }
    return out + "\"";
}

std::optional<std::vector<ChannelDeviceStore::Section>> ParseSettingsText(const std::string& text,
                                                                          std::string* problem) {
    auto refuse = [problem](std::string why) {
        if (problem)
            *problem = std::move(why);
        return std::nullopt;
    };
    // A NUL byte or invalid UTF-8 refuses the whole file, not just a line.
    if (text.find('\0') != std::string::npos || !ValidUtf8(text))
        return refuse("it is not a text file");
    std::vector<ChannelDeviceStore::Section> sections;
    std::size_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // Line numbers count from 1 and include blank and comment lines, so a refusal names the
        // line as an editor shows it.
        const std::string line = Trimmed(std::string_view(text).substr(start, end - start));
        start = end + 1;
        ++number;
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // A header needs at least one character between the brackets, so "[]" and "[x" are
            // refused. "General" is held as the unnamed section.
            if (line.back() != ']' || line.size() < 3)
                return refuse("line " + std::to_string(number) + " is damaged");
            std::string name = line.substr(1, line.size() - 2);
            sections.push_back({name == "General" ? std::string() : name, {}});
            continue;
        }
        const std::size_t equals = line.find('=');
        // A line needs '=' after at least one character. Values before any header go into an
        // unnamed section, the same as [General]. Values stay in their written, encoded form.
        if (equals == std::string::npos || equals == 0)
            return refuse("line " + std::to_string(number) + " is damaged");
        if (sections.empty())
            sections.push_back({});
        sections.back().values.emplace_back(Trimmed(std::string_view(line).substr(0, equals)),
                                            Trimmed(std::string_view(line).substr(equals + 1)));
    }
    return sections;
}

namespace {

// Sections without values are not written, so removing a section's keys also removes its header.
// The unnamed section is written as [General].
std::string SettingsText(const std::vector<ChannelDeviceStore::Section>& sections) {
    std::string out;
    for (const auto& section : sections) {
        if (section.values.empty())
            continue;
        if (!out.empty())
            out += '\n';
        out += "[" + (section.name.empty() ? std::string("General") : section.name) + "]\n";
        for (const auto& [key, value] : section.values)
            out += key + "=" + value + "\n";
    }
    return out;
}

// Replaces (or, with nullopt, removes) a section; a section that appears twice is one.
void PutSection(std::vector<ChannelDeviceStore::Section>& sections, const std::string& name,
                const std::optional<Values>& values) {
    // The first section with the name stays in place. Later ones are erased, losing their values,
    // and erasing only after `it` does not move it.
    auto it = std::find_if(sections.begin(), sections.end(),
                           [&name](const auto& s) { return s.name == name; });
    sections.erase(std::remove_if(it == sections.end() ? it : std::next(it), sections.end(),
                                  [&name](const auto& s) { return s.name == name; }),
                   sections.end());
    if (!values) {
        if (it != sections.end())
            sections.erase(it);
        return;
    }
    if (it == sections.end())
        sections.push_back({name, *values});
    else
        it->values = *values;
}

} // namespace

bool ChannelDeviceStore::Load(std::vector<Section>& sections, std::string& problem) const {
    sections.clear();
    const std::string path = filePath_.toStdString();
    const FileReadResult read = ReadRegularFile(path, kMaxSettingsFileBytes);
    // A missing file is an empty store, not a failure.
    if (read.status == FileStatus::Missing) {
        readProblem_.clear();
        return true;
    }
    if (read.status != FileStatus::Ok) {
        problem = "cannot read " + path + ": " + FileReadProblem(read, kMaxSettingsFileBytes);
        readProblem_ = problem;
        return false;
    }
    std::string why;
    auto parsed = ParseSettingsText(read.bytes, &why);
    if (!parsed) {
        problem = "cannot read " + path + ": " + why;
        readProblem_ = problem;
        return false;
    }
    readProblem_.clear();
    sections = std::move(*parsed);
    return true;
}

// Reads the file again and returns its problem, or an empty text when the file reads or is
// missing.
std::string ChannelDeviceStore::ReadProblem() const {
    std::vector<Section> sections;
    std::string problem;
    Load(sections, problem);
    return problem;
}

std::optional<std::string> ChannelDeviceStore::Value(const std::string& section,
                                                     const std::string& key) const {
    auto find = [&key](const Values& values) -> std::optional<std::string> {
        for (auto it = values.rbegin(); it != values.rend(); ++it)
            if (it->first == key)
                return DecodeSettingsValue(it->second);
        return std::nullopt;
    };
    // A change kept for the run decides the section entirely, newest first. A removal answers
    // nothing even if the file still holds the key.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
        if (it->first == section)
            return it->second ? find(*it->second) : std::nullopt;
    std::vector<Section> sections;
    std::string problem;
    if (!Load(sections, problem))
        return std::nullopt;
    std::optional<std::string> value;
    // Within a section the last occurrence of a key wins, and across repeated sections the last
    // section holding it wins.
    for (const auto& s : sections)
        if (s.name == section)
            if (auto v = find(s.values))
                value = v;
    return value;
}

bool ChannelDeviceStore::Change(const std::string& section, const std::optional<Values>& values,
                                std::string* error) {
    std::vector<Section> sections;
    std::string problem;
    // A file that exists but cannot be read or parsed is not overwritten, so keys it may hold are
    // not lost. The change is then kept only in pending_.
    if (Load(sections, problem)) {
        PutSection(sections, section, values);
        const std::string path = filePath_.toStdString();
        // The settings directory is created first, since the file may be the first one there.
        QDir().mkpath(QFileInfo(filePath_).absolutePath());
        problem = ReplaceRegularFile(path, SettingsText(sections));
        if (problem.empty()) {
            // A successful write supersedes any earlier run-only change to this section.
            std::erase_if(pending_, [&section](const auto& p) { return p.first == section; });
            return true;
        }
        problem = "cannot write " + path + ": " + problem;
    } else {
        problem += "; it is left as it is";
    }
    // Kept for this run: what the operator chose still applies until the program ends.
    pending_.emplace_back(section, values);
    if (error)
        *error = problem;
    return false;
}

std::optional<ChosenDevice> ChannelDeviceStore::Chosen(int channelIndex) const {
    const std::string group = GroupName(channelIndex);
    auto get = [&](const char* key) { return Value(group, key).value_or(std::string()); };
    ChosenDevice device;
    device.path = get("device");
    // A section without a "device" key, or with an empty one, is no choice at all.
    if (device.path.empty())
        return std::nullopt;
    device.byIdPath = get("by-id");
    device.serialNumber = get("serial");
    // An unparsable ID reads back as no ID, which takes away the serial-number identity.
    device.vendorId = IdFromText(get("vid"));
    device.productId = IdFromText(get("pid"));
    device.description = get("description");
    return device;
}

bool ChannelDeviceStore::SetChosen(int channelIndex, const std::optional<ChosenDevice>& device,
                                   std::string* error) {
    // No device, or one with an empty path, removes the channel's section.
    if (!device || device->path.empty())
        return Change(GroupName(channelIndex), std::nullopt, error);
    // Empty fields are left out rather than written as empty values.
    Values values{{"device", EncodeSettingsValue(device->path)}};
    auto setOrSkip = [&values](const char* key, const std::string& value) {
        if (!value.empty())
            values.emplace_back(key, EncodeSettingsValue(value));
    };
    setOrSkip("by-id", device->byIdPath);
    setOrSkip("serial", device->serialNumber);
    setOrSkip("vid", IdText(device->vendorId));
    setOrSkip("pid", IdText(device->productId));
    setOrSkip("description", device->description);
    return Change(GroupName(channelIndex), values, error);
}

std::optional<int> ChannelDeviceStore::LastFoundRate() const {
    const auto text = Value("find", "last-rate");
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int rate = QString::fromStdString(*text).toInt(&ok);
    // The rate is parsed as decimal only; zero, negative or unparsable values give no rate.
    return ok && rate > 0 ? std::optional<int>(rate) : std::nullopt;
}

bool ChannelDeviceStore::SetLastFoundRate(int rate, std::string* error) {
    // The section holds only this key today; keys a later version adds there are kept.
    std::vector<Section> sections;
    std::string problem;
    Values values;
    // Other keys in the file's "find" sections are copied over, since Change replaces the section
    // whole. An unreadable file contributes none.
    if (Load(sections, problem))
        for (const auto& s : sections)
            if (s.name == "find")
                for (const auto& kv : s.values)
                    if (kv.first != "last-rate")
                        values.push_back(kv);
    values.emplace_back("last-rate", std::to_string(rate));
    return Change("find", values, error);
}

ChannelDevices::ChannelDevices(ChannelDeviceStore& store, const SerialPortList& ports,
                               EnvironmentLookup environment)
    : store_(store), ports_(ports), environment_(std::move(environment)) {}

ChannelDevice ChannelDevices::Resolve(int channelIndex) const {
    // The environment decides first; the stored choice is then not even read.
    if (environment_ && environment_(ChannelVariable(channelIndex)))
        return ResolveChannel(channelIndex, environment_, std::nullopt, {});
    return ResolveChannel(channelIndex, environment_, store_.Chosen(channelIndex),
                          ports_.Enumerate());
}

std::array<ChannelDevice, kChannelCount> ChannelDevices::ResolveAll() const {
    std::array<ChannelDevice, kChannelCount> all;
    // Ports are listed at most once, and only when some channel is not set by the environment.
    std::optional<std::vector<SerialPortEntry>> ports; // listed once, when a channel needs it
    for (int i = 0; i < kChannelCount; ++i) {
        if (environment_ && environment_(ChannelVariable(i))) {
            all[static_cast<std::size_t>(i)] = ResolveChannel(i, environment_, std::nullopt, {});
            continue;
        }
        const auto chosen = store_.Chosen(i);
        if (!ports)
            ports = ports_.Enumerate();
        all[static_cast<std::size_t>(i)] = ResolveChannel(i, environment_, chosen, *ports);
    }
    return all;
}

std::array<std::optional<ChosenDevice>, kChannelCount> ChannelDevices::ChosenAll() const {
    std::array<std::optional<ChosenDevice>, kChannelCount> all;
    // Stored choices are read for every channel, including those the environment overrides.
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
