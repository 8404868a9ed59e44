// The outline panel's per-user state: what a file says, and what a damaged one gives.

#include "language/outline_panel_state.h"

#include <gtest/gtest.h>

namespace orvant {
namespace {

// Each case parses a whole file text and compares all three fields. A value the parser does not
// accept leaves only its own key at the default; the other keys still count. In the "unknown"
// case, shown=yes, side=middle and floating=2 all fall back, to false, Right and false.
TEST(OutlinePanelStateTest, ReadsWhatTheFileSaysAndPassesOverTheRest) {
    struct Case {
        const char* name;
        const char* text;
        OutlinePanelState state;
    };
    const Case cases[] = {
        {"empty: the defaults", "", {false, PanelSide::Right, false}},
        {"as written", "shown=1\nside=left\nfloating=1\n", {true, PanelSide::Left, true}},
        {"CR LF and blanks", "shown = 1\r\nside= bottom \r\n", {true, PanelSide::Bottom, false}},
        {"unknown keys, values and lines",
         "shown=yes\nside=middle\nwidth=300\ngarbage\n\xff\xfe=\x01\nfloating=2",
         {false, PanelSide::Right, false}},
        {"no final line end", "side=top", {false, PanelSide::Top, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseOutlinePanelState(c.text), c.state);
    }
}

// Every combination of the four sides and both flags is formatted and parsed back. The literal
// check pins the written form: one key per line, booleans as 0 or 1, lower-case side names, and a
// line end after each line.
TEST(OutlinePanelStateTest, WhatIsWrittenReadsBackTheSame) {
    for (const PanelSide side :
         {PanelSide::Left, PanelSide::Right, PanelSide::Top, PanelSide::Bottom})
        for (const bool shown : {false, true})
            for (const bool floating : {false, true}) {
                const OutlinePanelState state{shown, side, floating};
                EXPECT_EQ(ParseOutlinePanelState(FormatOutlinePanelState(state)), state);
            }
    EXPECT_EQ(FormatOutlinePanelState({true, PanelSide::Left, false}),
              "shown=1\nside=left\nfloating=0\n");
}

} // namespace
} // namespace orvant
