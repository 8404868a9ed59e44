/*
 * Encodes and decodes the workbench state file. It opens with a 93-byte head: the 7-byte link
 * block, the 80-byte move record, then three 16-bit values for main window width, height and child
 * count. Window records follow, the trace window's first and then one per document. Every
 * multi-byte value is written byte by byte, lowest first. Decoding always returns a result: it
 * reads what the size allows, replaces some out-of-range settings with defaults, and lists each
 * problem found, with Has flags telling which parts were read.
 */
#include "language/state_file.h"

#include <algorithm>
#include <cstring>

namespace orvant {

namespace {

// Values go out little-endian, byte by byte, so the layout does not depend on the host; 800 is
// written as 20 03.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutI32(std::vector<std::uint8_t>& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF));
}

// The double's bit pattern is copied rather than converted, so GetF64 gives back every value bit
// for bit, NaNs included.
void PutF64(std::vector<std::uint8_t>& out, double v) {
    std::uint64_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF));
}

std::uint16_t GetU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::int32_t GetI32(const std::uint8_t* p) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

double GetF64(const std::uint8_t* p) {
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    double v = 0;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

constexpr std::int32_t kMaxMicrostepsPerUnit = 8000000;

std::string RectangleText(const WindowRecord& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width) +
           "x" + std::to_string(r.Height);
}

} // namespace

std::vector<std::uint8_t> EncodeLinkBlock(const LinkSettings& link) {
    return {link.ModelCode,    link.FastIndexer, link.BaudIndex, link.Reserved3,
            link.ChannelIndex, link.Reserved5,   link.AutoInit};
}

LinkSettings DecodeLinkBlock(const std::uint8_t* b) {
    LinkSettings l;
    l.ModelCode = b[0];
    l.FastIndexer = b[1];
    l.BaudIndex = b[2];
    l.Reserved3 = b[3];
    l.ChannelIndex = b[4];
    l.Reserved5 = b[5];
    l.AutoInit = b[6];
    return l;
}

// Fields are laid out in declaration order at offsets 0, 32, 64, 68, 72 and 76..79, the same
// offsets DecodeMoveRecord reads.
std::vector<std::uint8_t> EncodeMoveRecord(const MoveExchangeRecord& m) {
    std::vector<std::uint8_t> out;
    out.reserve(kMoveRecordSize);
    for (double d : m.RelDistance)
        PutF64(out, d);
    for (double d : m.AbsPosition)
        PutF64(out, d);
    PutI32(out, m.StepsPerUnit);
    PutI32(out, m.DecimalDigits);
    PutI32(out, m.UploadedPosition);
    out.push_back(m.UploadDone);
    out.push_back(m.UploadAnswered);
    out.push_back(m.Padding[0]);
    out.push_back(m.Padding[1]);
    return out;
}

MoveExchangeRecord DecodeMoveRecord(const std::uint8_t* b) {
    MoveExchangeRecord m;
    for (int i = 0; i < 4; ++i)
        m.RelDistance[i] = GetF64(b + 8 * i);
    for (int i = 0; i < 4; ++i)
        m.AbsPosition[i] = GetF64(b + 32 + 8 * i);
    m.StepsPerUnit = GetI32(b + 64);
    m.DecimalDigits = GetI32(b + 68);
    m.UploadedPosition = GetI32(b + 72);
    m.UploadDone = b[76];
    m.UploadAnswered = b[77];
    m.Padding[0] = b[78];
    m.Padding[1] = b[79];
    return m;
}

std::vector<std::uint8_t> EncodeWindowRecord(const WindowRecord& r) {
    // The name field starts zeroed: a length byte, then the name truncated to 255 bytes, with the
    // rest left at zero. The five 32-bit values follow the field.
    std::vector<std::uint8_t> out(kWindowNameField, 0);
    const std::size_t len = std::min<std::size_t>(r.FileName.size(), 255);
    out[0] = static_cast<std::uint8_t>(len);
    std::memcpy(out.data() + 1, r.FileName.data(), len);
    PutI32(out, r.Left);
    PutI32(out, r.Top);
    PutI32(out, r.Width);
    PutI32(out, r.Height);
    PutI32(out, r.Caret);
    return out;
}

WindowRecord DecodeWindowRecord(const std::uint8_t* b) {
    WindowRecord r;
    // The length byte bounds the name, so bytes after it in the field are never read. The caller
    // must supply a whole record at `b`.
    r.FileName.assign(reinterpret_cast<const char*>(b + 1), b[0]);
    r.Left = GetI32(b + 256);
    r.Top = GetI32(b + 260);
    r.Width = GetI32(b + 264);
    r.Height = GetI32(b + 268);
    r.Caret = GetI32(b + 272);
    return r;
}

std::vector<std::uint8_t> EncodeStateFile(const StateFileContent& c) {
    std::vector<std::uint8_t> out = EncodeLinkBlock(c.Link);
    out.reserve(kStateHeadSize + kWindowRecordSize * (1 + c.Documents.size()));
    const auto move = EncodeMoveRecord(c.Move);
    out.insert(out.end(), move.begin(), move.end());
    PutU16(out, c.Width);
    PutU16(out, c.Height);
    // ChildCount is written as given, not derived from Documents. The decoder reads ChildCount - 1
    // document records after the trace record.
    PutU16(out, c.ChildCount);
    WindowRecord trace = c.Trace;
    trace.FileName.clear(); // the trace window's name field carries nothing
    const auto t = EncodeWindowRecord(trace);
    out.insert(out.end(), t.begin(), t.end());
    for (const auto& d : c.Documents) {
        const auto r = EncodeWindowRecord(d);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// Width and height must lie in 1..kMaxWindowExtent, and Left and Top strictly between
// -kMaxWindowExtent and kMaxWindowExtent.
bool PlausibleRectangle(const WindowRecord& r) {
    return r.Width > 0 && r.Height > 0 && r.Width <= kMaxWindowExtent &&
           r.Height <= kMaxWindowExtent && r.Left > -kMaxWindowExtent &&
           r.Left < kMaxWindowExtent && r.Top > -kMaxWindowExtent && r.Top < kMaxWindowExtent;
}

WindowRecord ClampToArea(const WindowRecord& record, int areaWidth, int areaHeight) {
    WindowRecord r = record;
    if (areaWidth > 0) {
        // Width is clamped first so that areaWidth - r.Width is never negative, which keeps
        // std::clamp's bounds ordered. An area of zero or less leaves that axis as read. Example:
        // with area 800, width 300 and left 600, left becomes 500; a width of 1000 becomes 800 at
        // left 0.
        r.Width = std::clamp(r.Width, 1, areaWidth);
        r.Left = std::clamp(r.Left, 0, areaWidth - r.Width);
    }
    if (areaHeight > 0) {
        r.Height = std::clamp(r.Height, 1, areaHeight);
        r.Top = std::clamp(r.Top, 0, areaHeight - r.Height);
    }
    return r;
}

StateFileRead DecodeStateFile(const std::vector<std::uint8_t>& bytes) {
    StateFileRead read;
    StateFileContent& c = read.Content;
    const std::size_t size = bytes.size();
    const std::uint8_t* p = bytes.data();

    // A short file is still decoded as far as its bytes go. Each stage below needs only its own
    // bytes, and the Has flags say which stages were reached.
    if (size < kStateHeadSize)
        read.Problems.push_back("the file is shorter than its 93-byte head");

    if (size >= kLinkBlockSize) {
        const LinkSettings defaults;
        LinkSettings l = DecodeLinkBlock(p);
        // Each out-of-range link value is reported and replaced by its LinkSettings default on its
        // own; the other fields keep what the file holds.
        if (l.ModelCode > 10) {
            read.Problems.push_back("model code out of range");
            l.ModelCode = defaults.ModelCode;
        }
        if (l.FastIndexer > 1) {
            read.Problems.push_back("Fast Indexer flag out of range");
            l.FastIndexer = defaults.FastIndexer;
        }
        if (l.BaudIndex > 3) {
            read.Problems.push_back("baud index out of range");
            l.BaudIndex = defaults.BaudIndex;
        }
        if (l.ChannelIndex > 3) {
            read.Problems.push_back("channel index out of range");
            l.ChannelIndex = defaults.ChannelIndex;
        }
        c.Link = l;
        read.HasLink = true;
    }
    if (size >= kLinkBlockSize + kMoveRecordSize) {
        MoveExchangeRecord m = DecodeMoveRecord(p + kLinkBlockSize);
        // StepsPerUnit is the only move field checked, and an out-of-range value falls back to the
        // record's default of 10.
        if (m.StepsPerUnit < 1 || m.StepsPerUnit > kMaxMicrostepsPerUnit) {
            read.Problems.push_back("microsteps per unit out of range");
            m.StepsPerUnit = MoveExchangeRecord{}.StepsPerUnit;
        }
        c.Move = m;
        read.HasMove = true;
    }
    // Width and height sit at offsets 87 and 89, right after the 87 bytes of link block and move
    // record.
    if (size >= kLinkBlockSize + kMoveRecordSize + 4) {
        c.Width = GetU16(p + 87);
        c.Height = GetU16(p + 89);
        // A zero width or height means no size was stored. An oversized one is reported but kept.
        read.HasSize = c.Width > 0 && c.Height > 0;
        if (c.Width > kMaxWindowExtent || c.Height > kMaxWindowExtent)
            read.Problems.push_back("main window size " + std::to_string(c.Width) + "x" +
                                    std::to_string(c.Height) + " is larger than any screen");
    }
    if (size < kStateHeadSize)
        return read;

    c.ChildCount = GetU16(p + 91);
    read.HasCount = true;

    std::size_t at = kStateHeadSize;
    if (size - at >= kWindowRecordSize) {
        c.Trace = DecodeWindowRecord(p + at);
        c.Trace.FileName.clear();
        read.HasTrace = true;
        // A record with all four values at zero is not reported as unusable.
        const bool unset = c.Trace.Left == 0 && c.Trace.Top == 0 && c.Trace.Width == 0 &&
                           c.Trace.Height == 0; // written without a trace window
        if (!unset && !PlausibleRectangle(c.Trace))
            read.Problems.push_back("the trace window's rectangle " + RectangleText(c.Trace) +
                                    " is unusable");
        at += kWindowRecordSize;
    } else {
        read.Problems.push_back("the trace window's record is cut short");
        return read;
    }

    // The child count includes the trace window, so a count of 4 wants 3 document records, and 0
    // or 1 wants none.
    const std::size_t wanted = c.ChildCount > 1 ? c.ChildCount - 1u : 0u;
    const std::size_t present = (size - at) / kWindowRecordSize;
    // One whole record fewer than announced is the motion calculator, which writes none;
    // a record cut short is damage whatever the count, and its document would be lost.
    const bool cutShort = (size - at) % kWindowRecordSize != 0;
    // Example with a count of 4, so 3 records are wanted. Two whole records pass silently. One
    // whole record is reported as too few. A partial record after too few whole ones is reported
    // as cut short.
    if (present < wanted && cutShort)
        read.Problems.push_back("the last document record is cut short");
    else if (present < wanted && wanted - present > 1)
        read.Problems.push_back("fewer document records than the child count announces");
    for (std::size_t i = 0; i < std::min(wanted, present); ++i, at += kWindowRecordSize) {
        WindowRecord r = DecodeWindowRecord(p + at);
        // A nameless record is dropped. A document with an implausible rectangle is kept and only
        // reported.
        if (r.FileName.empty() || r.FileName.find('\0') != std::string::npos) {
            read.Problems.push_back("a document record without a usable name");
            continue;
        }
        if (!PlausibleRectangle(r))
            read.Problems.push_back("a document's window rectangle " + RectangleText(r) +
                                    " is unusable");
        c.Documents.push_back(std::move(r));
    }
    return read;
}

} // namespace orvant
