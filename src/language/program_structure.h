#pragma once
// The structure of a whole script: its labels and the lines that jump to them, call them or
// branch to them, its loops, its subroutines, and the mistakes that every line passes the
// check with but that show only when the controller runs the program (a jump to a label no
// line defines, a label defined twice, an unbalanced loop, a subroutine that never returns,
// lines no path reaches, a line whose check depends on a setting the script has not made).
//
// Each line is read by the command checker itself, on a session of the analysis' own (the
// model decides the label range), so that a line means here what it means to the check.
// Warnings never change a check's result. The analysis takes time linear in the number of
// lines and keeps, beyond its result, only a few numbers per label.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "language/session.h"

namespace orvant {

// The highest label number of any model.
inline constexpr std::int32_t kHighestAnyLabel = 80;

enum class LabelReferenceKind : std::uint8_t {
    Jump,   // "J"
    Call,   // "'"
    Branch, // "I": a jump when an input has a value
};

struct LabelReference {
    std::size_t line = 0;   // from 1
    std::int32_t label = 0; // 1..80
    LabelReferenceKind kind = LabelReferenceKind::Jump;
    bool operator==(const LabelReference&) const = default;
};

// A label as the controller finds it: its first definition.
struct LabelDefinition {
    std::int32_t number = 0;
    std::size_t line = 0;
    bool operator==(const LabelDefinition&) const = default;
};

struct ProgramLoop {
    std::size_t line = 0;    // the "L" line
    std::size_t endLine = 0; // the matching "E" line; 0 when none comes
    std::int32_t count = -1; // the repeat count; -1 for an "L" without a number
    std::size_t depth = 0;   // 0 for a loop inside no other loop
    bool operator==(const ProgramLoop&) const = default;
};

struct Subroutine {
    std::int32_t label = 0;
    std::size_t line = 0;              // the label's definition
    std::vector<std::size_t> endLines; // the "." lines that end it, in line order
    bool operator==(const Subroutine&) const = default;
};

enum class StructureWarningKind : std::uint8_t {
    UndefinedLabel, // a jump, call or branch to a label no line defines
    DuplicateLabel, // a label defined again
    LoopEndWithoutLoop,
    LoopWithoutEnd,
    SubroutineWithoutEnd, // reaches the end of the script or a loop of jumps without "."
    UnreachableLines,     // the first line of a run no path from the first line reaches
    UnsetSetting,         // checked against a setting the script has not made yet
};

struct StructureWarning {
    std::size_t line = 0;
    StructureWarningKind kind = StructureWarningKind::UndefinedLabel;
    std::string text;
    bool operator==(const StructureWarning&) const = default;
};

struct ProgramStructure {
    std::vector<LabelDefinition> labels;    // first definitions, in line order
    std::vector<LabelReference> references; // in line order
    std::vector<ProgramLoop> loops;         // by their "L" line
    std::vector<Subroutine> subroutines;    // by their label's line
    std::vector<StructureWarning> warnings; // by line, then in the order found
    bool operator==(const ProgramStructure&) const = default;
};

// The lines of a script, fed in order from the first; Finish gives the structure.
class StructureAnalysis {
public:
    explicit StructureAnalysis(std::uint8_t modelCode);

    // The next line of the script as written (without its line end).
    void Feed(std::string_view written);
    // The structure of the lines fed so far. Call it once.
    ProgramStructure Finish();

    std::size_t LinesFed() const { return line_; }

private:
    // A stretch of lines from a label's first definition (or from line 1) to the line before
    // the next one. The controller enters it at its first line only; it leaves at its first
    // "J" or "." (the stop), or runs on into the next stretch.
    struct Stretch {
        std::size_t first = 0;          // its first line
        std::int32_t label = 0;         // 0 for the stretch that begins the script
        std::size_t stop = 0;           // the first "J" or "." line; 0 when none
        char stopCommand = 0;           // 'J' or '.'
        std::int32_t jumpTarget = 0;    // the label of a stopping "J" (0: none given)
        std::size_t firstCode = 0;      // its first line with a command; 0 when none
        std::size_t lastCode = 0;       // its last line with a command
        std::size_t firstAfterStop = 0; // its first line with a command after the stop
        // Labels (bit n - 1) that its lines before the stop branch to ("I") or call ("'").
        std::array<std::uint64_t, 2> branches{};
        std::array<std::uint64_t, 2> calls{};
    };

    void FeedCommand(std::string_view normal, std::uint16_t code);
    void NoteSettingUse(char setting, std::string_view normal);
    void Warn(std::size_t line, StructureWarningKind kind, std::string text);

    Session session_;
    std::string working_;
    std::size_t line_ = 0;
    ProgramStructure result_;
    std::vector<Stretch> stretches_;
    std::array<std::size_t, kHighestAnyLabel + 1> definedAt_{};  // first definition, 0: none
    std::array<std::int32_t, kHighestAnyLabel + 1> stretchOf_{}; // index + 1, 0: none
    std::vector<std::size_t> openLoops_;                         // indices into result_.loops

    // Which settings the script has made, per controller address 0..16 and for the address
    // the script starts at (17), which the script does not know.
    static constexpr int kStartAddress = 17;
    int address_ = kStartAddress;
    std::array<bool, 18> startStopSet_{};
    std::array<bool, 18> microstepsSet_{};
    std::array<bool, 18> startStopWarned_{};
    std::array<bool, 18> microstepsWarned_{};
};

// The whole script at once.
ProgramStructure AnalyseProgramStructure(const std::vector<std::string>& lines,
                                         std::uint8_t modelCode);

// The references to `label`, in line order.
std::vector<LabelReference> ReferencesTo(const ProgramStructure& structure, std::int32_t label);

// The label a line names: the label it defines ("@"), or the one it jumps to, calls or
// branches to; 0 for any other line (and for a line the check refuses).
std::int32_t LabelNamedBy(std::string_view written, std::uint8_t modelCode);

// "J", "'" or "I".
char ReferenceCommand(LabelReferenceKind kind);

} // namespace orvant
