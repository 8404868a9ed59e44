/*
 * Converts file names between the system's raw bytes and QStrings, and passes whole-file reads and
 * writes to the regular-file helpers as bytes. PathFromBytes decodes each maximal run of valid
 * UTF-8 and turns every other byte b into the lone surrogate U+DC00 + b. PathBytes undoes exactly
 * that mapping, so a name that is not UTF-8 opens under the bytes it came from. For example,
 * "caf\xe9" becomes "caf" followed by U+DCE9, and that gives back the same four bytes. Refusal
 * reasons come back as local 8-bit text, and an empty reason means success.
 */
#include "workspace/file_io.h"

#include "workspace/document_recovery.h"

#include <sys/stat.h>

namespace orvant {

namespace {

// Bytes below 0x80 are always valid UTF-8, so only bytes 0x80..0xFF are ever escaped, as
// U+DC80..U+DCFF. PathBytes accepts only that range.
constexpr char16_t kEscapeBase = 0xDC00;

bool Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view s) {
    const auto at = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    // C0 and C1 are skipped because they could only start overlong two-byte forms. Leads
    // 0x80..0xBF (bare continuations) and F5..FF fall to the final else and are rejected.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The size test comes first and short-circuits, so at(1) is only read when the sequence can
    // fit. Each lead narrows only the second byte's range; the later bytes need only be
    // continuations.
    if (s.size() < length || at(1) < low || at(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!Continuation(at(i)))
            return 0;
    return length;
}

} // namespace

QString PathFromBytes(std::string_view bytes) {
    QString path;
    path.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t i = 0;
    while (i < bytes.size()) {
        // The longest run of valid UTF-8 is decoded at once.
        std::size_t end = i;
        // Each step adds one whole valid sequence, so the run never ends inside a character.
        while (end < bytes.size()) {
            const std::size_t n = Utf8SequenceLength(bytes.substr(end));
            if (n == 0)
                break;
            end += n;
        }
        // The run has already been validated, so fromUtf8 meets no malformed input here.
        if (end > i)
            path += QString::fromUtf8(bytes.data() + i, static_cast<qsizetype>(end - i));
        // Reached with at least one byte left only when that byte starts no valid sequence. It is
        // escaped and skipped, so every pass of the outer loop advances by at least one byte.
        if (end < bytes.size()) {
            path +=
                QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[end])));
            ++end;
        }
        i = end;
    }
    return path;
}

std::string PathBytes(const QString& path) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(path.size()));
    qsizetype runStart = 0;
    const auto flush = [&](qsizetype end) {
        if (end > runStart) {
            const QByteArray utf8 = QStringView(path).mid(runStart, end - runStart).toUtf8();
            bytes.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        }
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path.at(i).unicode();
        const bool lowSurrogate = c >= 0xDC00 && c <= 0xDFFF;
        // A low surrogate right after a high surrogate belongs to a real pair (a character above
        // U+FFFF) and stays in the run for toUtf8.
        const bool paired = i > 0 && path.at(i - 1).isHighSurrogate();
        if (lowSurrogate && !paired && c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
            // The unescaped characters before the escape are written out as UTF-8 first, so the
            // output keeps the original byte order.
            flush(i);
            bytes += static_cast<char>(c - kEscapeBase);
            runStart = i + 1;
        }
    }
    // Writes out the tail after the last escape, or the whole name when it has none.
    flush(path.size());
    return bytes;
}

bool FileEntryExists(const QString& path) {
    struct stat entry {};
    return ::lstat(PathBytes(path).c_str(), &entry) == 0;
}

FileReadResult ReadWholeFile(const QString& path, std::uint64_t maxBytes) {
    // The name goes through PathBytes, so a name read by PathFromBytes opens the exact file it
    // came from.
    return ReadRegularFile(PathBytes(path), maxBytes);
}

QString ReadProblemText(const FileReadResult& result, std::uint64_t maxBytes) {
    return QString::fromLocal8Bit(FileReadProblem(result, maxBytes));
}

QString WriteWholeFile(const QString& path, const std::string& bytes) {
    ReplaceOptions options;
    // A file saved in place in a folder the user cannot write to keeps its old text there
    // meanwhile.
    options.backupFolder = PathBytes(RecoveryFolderPath());
    // The helper's reason is converted from the local 8-bit encoding, and an empty reason gives
    // the empty QString that means success.
    return QString::fromLocal8Bit(ReplaceRegularFile(PathBytes(path), bytes, options));
}

} // namespace orvant
