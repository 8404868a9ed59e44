/*
 * Checks the arithmetic that places the trace window, tiled, cascaded and maximized documents, and
 * minimised icons. Each function's rectangle is compared with hand-worked values in a case table.
 */
#include "language/window_geometry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace orvant {

// PrintTo lets gtest show a failing WindowRect as its four numbers.
void PrintTo(const WindowRect& r, std::ostream* os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}

namespace {

// As the case names show, the count passed to TiledRect and CascadedRect is one more than the
// number of documents. With 3, each document takes half of 640, starting at 1 and at 321; with 2,
// the single document takes all of it. Three cascaded documents are each 40 smaller than the area.
// The active one, index 0, sits 40 further in than the last.
TEST(WindowGeometry, LayoutRectangles) {
    struct Case {
        const char* name;
        WindowRect got;
        WindowRect expected;
    };
    const Case cases[] = {
        {"trace docked at the right edge", DockedTraceRect(800, 560, 155), {640, 1, 155, 505}},
        {"trace as tall as the workspace", MaximizedTraceRect(560, 300, 155), {300, 1, 155, 505}},
        {"tile: first of two documents", TiledRect(0, 3, 640, 505), {1, 1, 320, 505}},
        {"tile: second of two documents", TiledRect(1, 3, 640, 505), {321, 1, 320, 505}},
        {"tile: one document takes it all", TiledRect(0, 2, 640, 505), {1, 1, 640, 505}},
        {"cascade: one document", CascadedRect(0, 2, 640, 505), {1, 1, 640, 505}},
        {"cascade: active of three", CascadedRect(0, 4, 640, 505), {41, 41, 600, 465}},
        {"cascade: last of three", CascadedRect(2, 4, 640, 505), {1, 1, 600, 465}},
        {"maximize: left of the trace", MaximizedDocumentRect(800, 155, 505), {1, 1, 640, 505}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

// Icons of 160x30 fill a row from the left edge, with the bottom row at 270. Two fit in a width of
// 400, and the third starts a row 30 higher. No windows give no positions.
TEST(WindowGeometry, MinimisedWindowsRowUpFromTheBottomEdge) {
    const std::vector<WindowPosition> got =
        ArrangedIconPositions({{160, 30}, {160, 30}, {160, 30}}, 400, 299);
    const std::vector<WindowPosition> expected = {{0, 270}, {160, 270}, {0, 240}};
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(ArrangedIconPositions({}, 400, 299).empty());
}

} // namespace
} // namespace orvant
