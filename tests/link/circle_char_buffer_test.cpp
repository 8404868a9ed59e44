#include "link/circle_char_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvant {
namespace {

std::vector<int> Drain(TCircleCharBuffer& b) {
    std::vector<int> out;
    while (!b.IsEmpty())
        out.push_back(b.GetByte());
    return out;
}

TEST(CircleCharBuffer, EmptyRingGivesZeroAndStaysEmpty) {
    TCircleCharBuffer b;
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.GetByte(), 0);
    EXPECT_TRUE(b.IsEmpty());
}

TEST(CircleCharBuffer, BytesComeOutInOrderAndClearEmpties) {
    TCircleCharBuffer b;
    const char block[] = {'\x41', '\x00', '\xff', '\x0d'};
    b.PutBlock(block, 4);
    b.PutByte(7);
    EXPECT_EQ(Drain(b), (std::vector<int>{0x41, 0x00, 0xff, 0x0d, 7}));
    b.PutByte(1);
    b.Clear();
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.GetByte(), 0);
}

// The ring has 8-bit indices and no full check: what a caller sees after n puts without a
// take.
TEST(CircleCharBuffer, WrapsAfter256Bytes) {
    struct Case {
        int puts;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {255, {}},  // filled below: 0..254
        {256, {}},  // looks empty again
        {257, {0}}, // only the newest byte (256 & 0xff) is readable
        {258, {0, 1}},
    };
    for (const auto& c : cases) {
        TCircleCharBuffer b;
        for (int i = 0; i < c.puts; ++i)
            b.PutByte(static_cast<std::uint8_t>(i));
        std::vector<int> expected = c.expected;
        if (c.puts == 255)
            for (int i = 0; i < 255; ++i)
                expected.push_back(i);
        EXPECT_EQ(Drain(b), expected) << c.puts << " puts";
    }
}

// One delivery of the port (up to 2048 bytes a poll) never leaves the ring looking empty:
// the newest 255 bytes are kept, also on top of bytes not taken yet.
TEST(CircleCharBuffer, ABlockKeepsItsNewestBytes) {
    struct Case {
        const char* name;
        int unread; // bytes put, not taken, before the block
        int block;  // bytes of the block, valued 1000 + i (cut to 8 bits)
        int first;  // index in the block of the first byte read, or -1 for the unread ones
        int count;  // bytes readable afterwards
    };
    const Case cases[] = {
        {"one poll of 2048 bytes", 0, 2048, 2048 - 255, 255},
        {"256 bytes", 0, 256, 1, 255},
        {"255 bytes", 0, 255, 0, 255},
        {"fits beside unread bytes", 10, 200, -1, 210},
        {"overflows unread bytes", 100, 200, -1, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCircleCharBuffer b;
        for (int i = 0; i < c.unread; ++i)
            b.PutByte(static_cast<std::uint8_t>(i));
        std::vector<char> block(static_cast<std::size_t>(c.block));
        for (int i = 0; i < c.block; ++i)
            block[static_cast<std::size_t>(i)] = static_cast<char>((1000 + i) & 0xff);
        b.PutBlock(block.data(), c.block);
        ASSERT_FALSE(b.IsEmpty());
        const std::vector<int> got = Drain(b);
        ASSERT_EQ(got.size(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(got.back(), (1000 + c.block - 1) & 0xff) << "the newest byte is last";
        if (c.first >= 0) {
            EXPECT_EQ(got.front(), (1000 + c.first) & 0xff);
        }
    }
}

TEST(CircleCharBuffer, KeepsWorkingAcrossTheIndexWrap) {
    TCircleCharBuffer b;
    for (int round = 0; round < 600; ++round) {
        b.PutByte(static_cast<std::uint8_t>(round));
        b.PutByte(static_cast<std::uint8_t>(round + 1));
        ASSERT_EQ(b.GetByte(), static_cast<std::uint8_t>(round));
        ASSERT_EQ(b.GetByte(), static_cast<std::uint8_t>(round + 1));
        ASSERT_TRUE(b.IsEmpty());
    }
}

} // namespace
} // namespace orvant
