#pragma once
// The link check and the model query, the pure part: the check number drawn at random in
// 1..127, the command that carries it, the byte the controller must answer, and the model
// that an answer to U20 names. The serial setup and the controller search both use it; the
// exchange on the wire is the controller link's; the model from the reply is ModelByAnswer.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace orvant {

// The link check number for a draw of 0..127: 0 becomes 1, anything outside 1..127 becomes 1.
int CheckNumberOfDraw(int draw);

// The check numbers of the link: uniform draws of 0..127 with 0 replaced by 1. Seeded from the
// clock unless a seed is given, so that a test can repeat a run.
class CheckNumbers {
public:
    CheckNumbers();
    explicit CheckNumbers(std::uint32_t seed);
    void Seed(std::uint32_t seed) { engine_.seed(seed); }
    // The next check number, 1..127.
    int Draw();

private:
    std::mt19937 engine_;
};

// "^n".
std::string LinkCheckCommand(int checkNumber);
// The byte the controller answers to the link check with `checkNumber` (1..127; any other
// number is taken as 1).
std::uint8_t ExpectedCheckByte(int checkNumber);

// The outcome of one link check exchange.
enum class LinkCheckResult {
    Matched,     // the expected byte came (bytes after it are still in the receive ring)
    NoAnswer,    // no byte within the wait
    WrongAnswer, // bytes came, none of them the expected one
    Cancelled,   // the running command was asked to end during the wait
};

// What a search makes of the answer to one of its requests. It believes only a controller:
// exactly one byte, and that byte the one `expected` (for the link check) or a model letter
// (for U20, `expected` none). More than one byte is noise, whatever they are.
enum class SearchVerdict {
    NotHere, // nothing, or one byte that is not the right one
    Passed,
    Noise,
};
SearchVerdict JudgeSearchAnswer(const std::vector<std::uint8_t>& answer,
                                std::optional<std::uint8_t> expected);

} // namespace orvant
