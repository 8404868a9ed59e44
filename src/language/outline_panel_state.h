#pragma once
// What the workbench keeps per user about its outline panel: whether it is shown, at which
// side of the main window it is docked, and whether it floats. Kept as "key=value" lines; a
// file from another version, or a damaged one, gives the defaults for what it does not say.

#include <cstdint>
#include <string>
#include <string_view>

namespace orvant {

enum class PanelSide : std::uint8_t { Left, Right, Top, Bottom };

struct OutlinePanelState {
    bool shown = false;
    PanelSide side = PanelSide::Right;
    bool floating = false;
    bool operator==(const OutlinePanelState&) const = default;
};

// Reads the lines "shown=0|1", "side=left|right|top|bottom", "floating=0|1"; other lines and
// values are passed over.
OutlinePanelState ParseOutlinePanelState(std::string_view text);
std::string FormatOutlinePanelState(const OutlinePanelState& state);

} // namespace orvant
