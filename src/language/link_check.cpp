/*
 * Draws link check numbers, forms the "^n" command, looks up in SineCheckTable the byte the
 * controller must answer, and judges a search's answer. Each path passes the number through
 * CheckNumberOfDraw, so the table index is 1 to 127.
 */
#include "language/link_check.h"

#include "language/controller_models.h"
#include "language/sine_check_table.h"

#include <chrono>

namespace orvant {

int CheckNumberOfDraw(int draw) {
    return draw >= 1 && draw <= 127 ? draw : 1;
}

namespace {
std::uint32_t ClockSeed() {
    return static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count() ^
                                      std::chrono::steady_clock::now().time_since_epoch().count());
}
} // namespace

CheckNumbers::CheckNumbers() : engine_(ClockSeed()) {}

CheckNumbers::CheckNumbers(std::uint32_t seed) : engine_(seed) {}

int CheckNumbers::Draw() {
    // Draws of 0 and 1 both become 1, so 1 comes twice as often as any other number.
    std::uniform_int_distribution<int> draw(0, 127);
    return CheckNumberOfDraw(draw(engine_));
}

std::string LinkCheckCommand(int checkNumber) {
    std::string command = "^";
    command += std::to_string(CheckNumberOfDraw(checkNumber));
    return command;
}

std::uint8_t ExpectedCheckByte(int checkNumber) {
    return SineCheckTable[static_cast<std::size_t>(CheckNumberOfDraw(checkNumber))];
}

SearchVerdict JudgeSearchAnswer(const std::vector<std::uint8_t>& answer,
                                std::optional<std::uint8_t> expected) {
    // More than one byte is noise before any byte is looked at; an empty answer is NotHere.
    if (answer.size() > 1)
        return SearchVerdict::Noise;
    if (answer.size() != 1)
        return SearchVerdict::NotHere;
    const bool right =
        expected ? answer.front() == *expected : ModelByAnswer(answer.front()).has_value();
    return right ? SearchVerdict::Passed : SearchVerdict::NotHere;
}

} // namespace orvant
