/*
 * Pure rectangle arithmetic for the workspace layouts, with fixed pixel margins.
 */
#include "language/window_geometry.h"

namespace orvant {

WindowRect DockedTraceRect(int clientWidth, int clientHeight, int traceWidth) {
    return {clientWidth - traceWidth - 5, 1, traceWidth, clientHeight - 55};
}

WindowRect MaximizedTraceRect(int clientHeight, int traceLeft, int traceWidth) {
    return {traceLeft, 1, traceWidth, clientHeight - 55};
}

WindowRect TiledRect(int index, int childCount, int traceLeft, int traceHeight) {
    // The trace window is one of childCount, so documents share childCount - 1 columns. Three
    // children in 600 pixels give width 300 at lefts 1 and 301.
    const int column = childCount > 1 ? traceLeft / (childCount - 1) : traceLeft;
    return {1 + index * column, 1, column, traceHeight};
}

WindowRect CascadedRect(int index, int childCount, int traceLeft, int traceHeight) {
    // Four children give d 40: index 0 sits at 41,41 and index 2 at 1,1, each 40 pixels smaller
    // both ways.
    const int d = (childCount - 2) * 20;
    const int p = d + 1 - index * 20;
    return {p, p, traceLeft - d, traceHeight - d};
}

WindowRect MaximizedDocumentRect(int clientWidth, int traceWidth, int traceHeight) {
    return {1, 1, clientWidth - traceWidth - 5, traceHeight};
}

std::vector<WindowPosition> ArrangedIconPositions(const std::vector<WindowSize>& sizes,
                                                  int areaWidth, int areaBottom) {
    std::vector<WindowPosition> out;
    out.reserve(sizes.size());
    int x = 0;
    int y = areaBottom + 1;
    int rowHeight = 0;
    for (const WindowSize& s : sizes) {
        // Each row is as tall as its first icon. An icon wider than the area still starts its own
        // row at x 0.
        if (x > 0 && x + s.width > areaWidth) {
            x = 0;
            y -= rowHeight;
            rowHeight = 0;
        }
        if (rowHeight == 0)
            rowHeight = s.height;
        out.push_back({x, y - s.height});
        x += s.width;
    }
    return out;
}

} // namespace orvant
