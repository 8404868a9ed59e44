/*
 * Turns a RecoveryRecord into bytes and back. The bytes are a fixed header line, then a "name"
 * field and a "text" field. Each field is its label, a space, its decimal byte length and a
 * newline, followed by exactly that many bytes. The decoder walks one cursor through the bytes
 * with ReadField and refuses any deviation, including trailing bytes and an empty name or a name
 * holding a NUL. It then fills `problem` instead of `record`. Example: name "a.txt" with text "hi"
 * encodes as the header, then "name 5\na.txt\ntext 2\nhi".
 */
#include "language/recovery_record.h"

#include <cstdint>

namespace orvant {

namespace {

constexpr char kHeader[] = "ORVANT RECOVERY 1\n";
constexpr std::size_t kMaxNameBytes = 4096;

// Reads "<label> <decimal length>\n" at `at`, then that many bytes.
bool ReadField(const std::string& bytes, std::size_t& at, const std::string& label,
               std::size_t maxLength, std::string& out, std::string& problem) {
    const std::string prefix = label + " ";
    if (bytes.compare(at, prefix.size(), prefix) != 0) {
        problem = "the " + label + " field is missing";
        return false;
    }
    at += prefix.size();
    std::uint64_t length = 0;
    std::size_t digits = 0;
    // At most 19 digits are taken, which keeps `length` below 2^64. A twentieth digit stops the
    // loop, and the check below refuses it.
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && digits < 20) {
        length = length * 10 + static_cast<std::uint64_t>(bytes[at] - '0');
        ++at;
        ++digits;
    }
    if (digits == 0 || digits >= 20 || at >= bytes.size() || bytes[at] != '\n') {
        problem = "the length of the " + label + " is damaged";
        return false;
    }
    ++at;
    // `at` is at most the size here, so the subtraction cannot wrap, and the length must fit in
    // what is left of the bytes.
    if (length > maxLength || length > bytes.size() - at) {
        problem = "the " + label + " is cut short or too long";
        return false;
    }
    out = bytes.substr(at, static_cast<std::size_t>(length));
    at += static_cast<std::size_t>(length);
    return true;
}

} // namespace

std::string EncodeRecoveryRecord(const RecoveryRecord& record) {
    std::string out = kHeader;
    out += "name " + std::to_string(record.name.size()) + "\n" + record.name;
    out += "\ntext " + std::to_string(record.text.size()) + "\n" + record.text;
    return out;
}

RecoveryRecordRead DecodeRecoveryRecord(const std::string& bytes) {
    RecoveryRecordRead read;
    const std::string header = kHeader;
    if (bytes.compare(0, header.size(), header) != 0) {
        read.problem = "it is not a recovery file";
        return read;
    }
    std::size_t at = header.size();
    RecoveryRecord record;
    if (!ReadField(bytes, at, "name", kMaxNameBytes, record.name, read.problem))
        return read;
    // This is the newline the encoder puts between the name's bytes and "text".
    if (at >= bytes.size() || bytes[at] != '\n') {
        read.problem = "the name is not followed by the text";
        return read;
    }
    ++at;
    if (!ReadField(bytes, at, "text", bytes.size(), record.text, read.problem))
        return read;
    if (at != bytes.size()) {
        read.problem = "it holds more than one record";
        return read;
    }
    if (record.name.empty() || record.name.find('\0') != std::string::npos) {
        read.problem = "the name is not a file name";
        return read;
    }
    read.record = std::move(record);
    return read;
}

} // namespace orvant
