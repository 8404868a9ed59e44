// Where a download stopped: an edit above the stop point is seen, an edit below is not, and
// the line numbers and ranges of the command line.

#include "language/download_resume.h"

#include <gtest/gtest.h>

namespace orvant {
namespace {

TEST(DownloadResume, AnEditAboveTheStopIsSeenAndOneBelowIsNot) {
    const std::vector<std::string> script = {"X1", "S200", "", "V1000", "K"};
    const DownloadStop stop = MakeDownloadStop(script, 4, 5, DownloadStopKind::Cancelled, false);
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool edited;
    };
    const Case cases[] = {
        {"unchanged", script, false},
        {"the stop line changed", {"X1", "S200", "", "V1200", "K"}, false},
        {"a line added at the end", {"X1", "S200", "", "V1000", "K", "R"}, false},
        {"a line above changed", {"X1", "S300", "", "V1000", "K"}, true},
        {"a blank line above filled", {"X1", "S200", ";", "V1000", "K"}, true},
        {"a line inserted above", {"X0", "X1", "S200", "", "V1000", "K"}, true},
        {"a line above removed", {"X1", "", "V1000", "K"}, true},
        {"cut off before the stop line", {"X1", "S200", ""}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditedAbove(stop, c.lines), c.edited);
    }
}

TEST(DownloadResume, LineNumbersAndRanges) {
    // Only plain digits with a positive value are accepted. Zero, a sign, a blank, any stray
    // character and the ten-digit value all give 0.
    EXPECT_EQ(ParseLineNumber("412"), 412u);
    for (const char* bad : {"", "0", "-3", "+3", "3x", " 3", "1234567890"})
        EXPECT_EQ(ParseLineNumber(bad), 0u) << bad;
    // A range is two accepted numbers joined by one dash, with the start not above the end, and
    // 5-5 is a one-line range. Anything else gives {0, 0}.
    EXPECT_EQ(ParseLineRange("3-7"), (std::pair<std::size_t, std::size_t>{3, 7}));
    EXPECT_EQ(ParseLineRange("5-5"), (std::pair<std::size_t, std::size_t>{5, 5}));
    for (const char* bad : {"7-3", "0-3", "3", "3-", "-3", "a-b", "3--7", "3-7-9"})
        EXPECT_EQ(ParseLineRange(bad), (std::pair<std::size_t, std::size_t>{0, 0})) << bad;
}

} // namespace
} // namespace orvant
