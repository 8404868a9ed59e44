#pragma once
// The rectangle arithmetic of the workspace's window layouts: where tile, cascade and
// maximize put the documents, where the trace window docks, and where minimised windows
// line up. Plain numbers in the workspace's pixels, no windows.

#include <vector>

namespace orvant {

struct WindowRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect&) const = default;
};

struct WindowSize {
    int width = 0;
    int height = 0;
};

struct WindowPosition {
    int left = 0;
    int top = 0;
    bool operator==(const WindowPosition&) const = default;
};

// The trace window along the right edge of the workspace, 5 pixels in from it.
WindowRect DockedTraceRect(int clientWidth, int clientHeight, int traceWidth);

// The trace window kept where it is sideways, as tall as the workspace allows.
WindowRect MaximizedTraceRect(int clientHeight, int traceLeft, int traceWidth);

// The `index`th document (in visit order) when `childCount` windows, the trace window among
// them, are tiled side by side in the space left of the trace window.
WindowRect TiledRect(int index, int childCount, int traceLeft, int traceHeight);

// The `index`th document (in visit order) when `childCount` windows are cascaded: the active
// one lowest and furthest right, each next one 20 pixels up and left.
WindowRect CascadedRect(int index, int childCount, int traceLeft, int traceHeight);

// The active document filling the space left of the trace window.
WindowRect MaximizedDocumentRect(int clientWidth, int traceWidth, int traceHeight);

// Minimised windows in a row along the bottom edge of an area, wrapping upwards.
std::vector<WindowPosition> ArrangedIconPositions(const std::vector<WindowSize>& sizes,
                                                  int areaWidth, int areaBottom);

} // namespace orvant
