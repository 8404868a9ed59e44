/*
 * Checks the functions that map between stored serial settings and port speeds. RateForIndex turns
 * a baud index and the fast-indexer flag into a port speed and its display text, and ChannelText
 * and BaudItems give the names offered for channels and rates. BaudChoiceForRate goes the other
 * way, from a rate found on the wire to an index and flag. The last test feeds each choice back
 * through RateForIndex, so the two directions must agree.
 */
#include "link/serial_rates.h"

#include <gtest/gtest.h>

namespace orvant {
namespace {

// The two rate lists overlap at 2400 and 4800 but at different indices, so index 2 gives 2400
// without the flag and 4800 with it. Out-of-range indices (4, 255 and -1) land on index 3 of their
// own list, so 255 with the flag gives 9600.
TEST(SerialRates, RateByBaudIndexAndFastIndexer) {
    struct Case {
        int baudIndex;
        bool fast;
        TComPortBaudRate speed;
        const char* text;
    };
    const Case cases[] = {
        {0, false, br300, "300 Bd"},
        {1, false, br1200, "1200 Bd"},
        {2, false, br2400, "2400 Bd"},
        {3, false, br4800, "4800 Bd"},
        {0, true, br600, "600 Bd"},
        {1, true, br2400, "2400 Bd"},
        {2, true, br4800, "4800 Bd"},
        {3, true, br9600, "9600 Bd"},
        // Indices from a damaged state file fall back to the default index 3.
        {4, false, br4800, "4800 Bd"},
        {255, true, br9600, "9600 Bd"},
        {-1, false, br4800, "4800 Bd"},
    };
    for (const auto& c : cases) {
        const SerialRate r = RateForIndex(c.baudIndex, c.fast);
        // The streamed index and flag name the failing row, since this loop has no SCOPED_TRACE.
        EXPECT_EQ(r.speed, c.speed) << c.baudIndex << (c.fast ? " fast" : "");
        EXPECT_EQ(r.text, c.text) << c.baudIndex << (c.fast ? " fast" : "");
    }
}

TEST(SerialRates, ChannelTextsAndBaudItems) {
    EXPECT_EQ(ChannelText(0), "COM1");
    EXPECT_EQ(ChannelText(3), "COM4");
    // Index 9 lies outside the four channels and falls back to COM1, like index 0.
    EXPECT_EQ(ChannelText(9), "COM1");
    EXPECT_EQ(BaudItems(false), QStringList({"300", "1200", "2400", "4800"}));
    EXPECT_EQ(BaudItems(true), QStringList({"600", "2400", "4800", "9600"}));
}

} // namespace
} // namespace orvant

namespace orvant {
namespace {

// preferFast only chooses when a rate is in both lists. Where it is in one list, that list wins
// whatever is asked: 300 with preferFast true still gives {0, false}. A rate in neither list gives
// nullopt.
TEST(SerialRates, BaudChoiceOfAFoundRate) {
    struct Case {
        const char* name;
        int rate;
        bool preferFast;
        std::optional<BaudChoice> expected;
    };
    const Case cases[] = {
        {"300 exists only without Fast", 300, true, BaudChoice{0, false}},
        {"600 exists only with Fast", 600, false, BaudChoice{0, true}},
        {"1200 without Fast", 1200, true, BaudChoice{1, false}},
        {"2400 keeps the normal rates", 2400, false, BaudChoice{2, false}},
        {"2400 keeps the Fast rates", 2400, true, BaudChoice{1, true}},
        {"4800 keeps the normal rates", 4800, false, BaudChoice{3, false}},
        {"4800 keeps the Fast rates", 4800, true, BaudChoice{2, true}},
        {"9600 exists only with Fast", 9600, false, BaudChoice{3, true}},
        {"19200 is no controller rate", 19200, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BaudChoiceForRate(c.rate, c.preferFast), c.expected);
        if (c.expected) { // the choice gives back the rate
            const SerialRate back = RateForIndex(c.expected->baudIndex, c.expected->fastIndexer);
            EXPECT_EQ(BaudRateValue(back.speed), c.rate);
        }
    }
}

} // namespace
} // namespace orvant
