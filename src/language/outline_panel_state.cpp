/*
 * Reads and writes the outline panel's state as "key=value" lines. Parsing starts from the
 * struct's defaults and changes a field only for a known key with a known value, so a later line
 * for the same key overrides an earlier one. Formatting writes all three keys in the forms the
 * parser accepts, so its text parses back to an equal state.
 */
#include "language/outline_panel_state.h"

namespace orvant {

namespace {

// Indexed by PanelSide's numeric value: the order must match the enumerators, since parsing casts
// the index to the enum and formatting indexes by the cast.
constexpr std::string_view kSides[] = {"left", "right", "top", "bottom"};

std::string_view Trimmed(std::string_view s) {
    // Bytes up to 32 include spaces, tabs and the '\r' of a CRLF line end.
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32)
        s.remove_suffix(1);
    return s;
}

void ReadFlag(std::string_view value, bool& flag) {
    if (value == "0")
        flag = false;
    else if (value == "1")
        flag = true;
}

} // namespace

OutlinePanelState ParseOutlinePanelState(std::string_view text) {
    OutlinePanelState state;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        if (key == "shown") {
            ReadFlag(value, state.shown);
        } else if (key == "floating") {
            ReadFlag(value, state.floating);
        } else if (key == "side") {
            for (std::size_t i = 0; i < std::size(kSides); ++i)
                if (value == kSides[i])
                    state.side = static_cast<PanelSide>(i);
        }
    }
    return state;
}

std::string FormatOutlinePanelState(const OutlinePanelState& state) {
    std::string out = "shown=";
    out += state.shown ? '1' : '0';
    out += "\nside=";
    out += kSides[static_cast<std::size_t>(state.side)];
    out += "\nfloating=";
    out += state.floating ? '1' : '0';
    out += '\n';
    return out;
}

} // namespace orvant
