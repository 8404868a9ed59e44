// The link check's pure part: the check number, its command, the byte expected, and the
// random source of the numbers.

#include "language/link_check.h"
#include "language/sine_check_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

namespace orvant {
namespace {

// Spot values first, then a symmetry check: for i from 1 to 127, entry 128-i equals entry i. So
// entries 59 and 69 match, and entries 1 and 127 both hold 3.
TEST(SineCheckTable, ExpectedAnswers) {
    struct Case {
        int n;
        int expected;
    };
    const Case cases[] = {{0, 0},    {1, 3},    {9, 28},   {37, 100}, {59, 127},
                          {64, 127}, {69, 127}, {100, 81}, {127, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(SineCheckTable[static_cast<std::size_t>(c.n)], c.expected) << "n=" << c.n;
    for (int i = 1; i <= 127; ++i)
        EXPECT_EQ(SineCheckTable[static_cast<std::size_t>(128 - i)],
                  SineCheckTable[static_cast<std::size_t>(i)])
            << i;
}

// Any number outside 1 to 127, such as 0, 128 or -5, becomes check number 1. The command is a
// caret followed by the check number, and the expected byte is the table entry for that check
// number.
TEST(LinkCheck, NumberCommandAndExpectedByte) {
    struct Case {
        const char* name;
        int number;
        int checkNumber;
        const char* command;
        int expected;
    };
    const Case cases[] = {
        {"the first number", 1, 1, "^1", 3},
        {"the middle of the table", 37, 37, "^37", 100},
        {"the top of the wave", 64, 64, "^64", 127},
        {"the falling half", 100, 100, "^100", 81},
        {"the last number", 127, 127, "^127", 3},
        {"a draw of 0 is 1", 0, 1, "^1", 3},
        {"past the table is 1", 128, 1, "^1", 3},
        {"a negative number is 1", -5, 1, "^1", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckNumberOfDraw(c.number), c.checkNumber);
        EXPECT_EQ(LinkCheckCommand(c.number), c.command);
        EXPECT_EQ(ExpectedCheckByte(c.number), c.expected);
    }
}

// Each of 2000 draws stays in 1 to 127, and more than 100 distinct values appear. Seeding again
// with 12345 must replay the first 20 draws in the same order.
TEST(LinkCheck, DrawsStayWithin1To127AndASeedRepeatsThem) {
    CheckNumbers numbers(12345);
    std::vector<int> first;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int n = numbers.Draw();
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 127);
        seen.insert(n);
        if (i < 20)
            first.push_back(n);
    }
    EXPECT_GT(seen.size(), 100u) << "the draws cover the range";
    numbers.Seed(12345);
    for (int n : first)
        EXPECT_EQ(numbers.Draw(), n);
}

// A search believes only a controller: one byte, and the right one.
TEST(LinkCheck, ASearchJudgesTheWholeAnswer) {
    using Bytes = std::vector<std::uint8_t>;
    // A search passes only on exactly one byte that is right: the expected byte when one is given,
    // otherwise a model letter. An empty answer or a single wrong byte is NotHere. The right byte
    // with another before or after it is Noise, and so are two model letters.
    struct Case {
        const char* name;
        Bytes answer;
        std::optional<std::uint8_t> expected; // none: any model letter
        SearchVerdict verdict;
    };
    const Case cases[] = {
        {"the expected byte alone", {100}, 100, SearchVerdict::Passed},
        {"nothing came", {}, 100, SearchVerdict::NotHere},
        {"one wrong byte", {99}, 100, SearchVerdict::NotHere},
        {"the expected byte after another", {7, 100}, 100, SearchVerdict::Noise},
        {"the expected byte before another", {100, 7}, 100, SearchVerdict::Noise},
        {"a model letter", {'H'}, std::nullopt, SearchVerdict::Passed},
        {"a letter of no model", {'Z'}, std::nullopt, SearchVerdict::NotHere},
        {"two model letters", {'B', 'B'}, std::nullopt, SearchVerdict::Noise},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JudgeSearchAnswer(c.answer, c.expected), c.verdict);
    }
}

} // namespace
} // namespace orvant
