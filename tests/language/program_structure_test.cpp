// The structure of whole scripts: the warnings each small script must give, and by the exact
// list also the ones it must not; the labels, loops and subroutines found; the label ranges
// of every model.

#include "language/controller_models.h"
#include "language/program_checker.h"
#include "language/program_structure.h"
#include "language/session.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace orvant {

// Defining PrintTo in the namespace of StructureWarning lets gtest print a failing warning as its
// line, numeric kind and text.
void PrintTo(const StructureWarning& w, std::ostream* os) {
    *os << "{line " << w.line << ", kind " << static_cast<int>(w.kind) << ", \"" << w.text << "\"}";
}

namespace {

using K = StructureWarningKind;

// Expected keeps only line and kind, so the case table can compare warnings without their texts.
// The defaulted == compares the two members.
struct Expected {
    std::size_t line;
    K kind;
    bool operator==(const Expected&) const = default;
};

void PrintTo(const Expected& e, std::ostream* os) {
    *os << "{line " << e.line << ", kind " << static_cast<int>(e.kind) << "}";
}

// Found keeps the analysis's order. Comparing the whole vector therefore also fails on any extra
// or reordered warning.
std::vector<Expected> Found(const ProgramStructure& s) {
    std::vector<Expected> out;
    for (const StructureWarning& w : s.warnings)
        out.push_back({w.line, w.kind});
    return out;
}

struct WarningCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<Expected> warnings; // exactly these, in this order
};

// Every case is analysed with model code 2, whose labels run to 80 by EveryModelsLabelRange, and
// lines count from 1. The cases show several rules. A label may be used before its definition.
// Each definition after the first warns, and "@ 04" counts as label 4. A called label is followed
// along every branch and jump: it warns on its definition line when a path runs off the end or
// into a cycle of jumps without reaching ".".
TEST(ProgramStructureTest, TheWarningsOfATableOfSmallScripts) {
    // An unreachable run is reported once, on its first line. It ends only at a label that some
    // line jumps or branches to; blank and comment lines do not split it. A missing setting is
    // reported once, on the first line that needs it: A needs S, and the positions need M. After
    // X3 the earlier settings no longer count, while settings made after XG count for every
    // address. A line the checker refuses, such as J99 beyond 80, adds no structure at all.
    const WarningCase cases[] = {
        {"a script with no structure at all",
         {"S200", "V1000", "A64", "M4", "F6400", "W500", "K"},
         {}},
        {"an empty script", {}, {}},
        {"only blank and comment lines", {"", "  ; nothing", "\t"}, {}},
        {"a label used before its definition", {"W10", "J5", "@5", "W20"}, {}},
        {"a label used after its definition", {"@3", "W10", "J3"}, {}},
        {"a jump to a label no line defines", {"W10", "J17"}, {{2, K::UndefinedLabel}}},
        {"a call and a branch to labels no line defines",
         {"'18", "I5H19", "K"},
         {{1, K::UndefinedLabel}, {2, K::UndefinedLabel}}},
        {"a jump without a label number", {"W10", "j ; where to?"}, {{2, K::UndefinedLabel}}},
        {"a label defined twice, each definition after the first",
         {"@4", "W10", "@4", "@ 04", "J4"},
         {{3, K::DuplicateLabel}, {4, K::DuplicateLabel}}},
        {"an end of loop without a loop", {"W10", "E"}, {{2, K::LoopEndWithoutLoop}}},
        {"a loop whose end never comes", {"L5", "W10"}, {{1, K::LoopWithoutEnd}}},
        {"nested loops", {"L2", "L3", "W10", "E", "E"}, {}},
        {"nested loops, the outer one without its end",
         {"L2", "L3", "W10", "E"},
         {{1, K::LoopWithoutEnd}}},
        {"a conditional jump out of a loop", {"L5", "I3H9", "W10", "E", "K", "@9", "W20"}, {}},
        {"a subroutine ending in its own lines", {"'7", "K", ".", "@7", "W10", "."}, {}},
        {"a subroutine ending through a jump",
         {"'7", ".", "@7", "W10", "J8", "@8", "W20", "."},
         {}},
        {"a subroutine reaching the end of the script",
         {"'7", ".", "@7", "W10"},
         {{3, K::SubroutineWithoutEnd}}},
        {"a subroutine running into a loop of jumps",
         {"'7", ".", "@7", "W10", "J6", "@6", "J7"},
         {{3, K::SubroutineWithoutEnd}}},
        {"a subroutine whose branch ends it is still followed on its own path",
         {"'7", ".", "@7", "I2H8", "W10", "@8", "."},
         {}},
        {"a label at the end of the script, jumped to", {"W10", "J5", "@5"}, {}},
        {"a label at the end of the script, called",
         {"'5", ".", "@5"},
         {{3, K::SubroutineWithoutEnd}}},
        {"an unreachable run after J ends at the next label a line jumps to",
         {"@1", "I1H2", "W10", "J1", "W20", "W30", "@2", "W40"},
         {{5, K::UnreachableLines}}},
        {"a label nothing jumps to after a J is part of the run",
         {"@1", "W10", "J1", "W20", "@2", "W40"},
         {{4, K::UnreachableLines}}},
        {"blank and comment lines neither start nor split a run",
         {"J1", "W10", "; note", "", "W20", "@1"},
         {{2, K::UnreachableLines}}},
        {"lines after a top-level end of subroutine",
         {"W10", ".", "W20", "W30"},
         {{3, K::UnreachableLines}}},
        {"a subroutine only called from lines no path reaches",
         {"W10", ".", "'3", "@3", "."},
         {{3, K::UnreachableLines}}},
        {"an acceleration before any start/stop velocity, once",
         {"A100", "A200", "S200", "A100"},
         {{1, K::UnsetSetting}}},
        {"positions and a qualification before any microsteps, once",
         {"F6400", "Q2", "=96", "M4", "B6400"},
         {{1, K::UnsetSetting}}},
        {"moves without a number do not depend on the microsteps", {"G+", "G-", "F", "A"}, {}},
        {"settings made for another address",
         {"S200", "M4", "X3", "A100", "F64"},
         {{4, K::UnsetSetting}, {5, K::UnsetSetting}}},
        {"settings made for all addresses hold for each", {"XG", "S200", "X3", "A100"}, {}},
        {"a refused line is no structure", {"J99", "@99", "L0", "Y1"}, {}},
        {"lower case and blanks as the checker reads them", {" l 3", "  w 5", " e ;done"}, {}},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is the model code, which decides the label range.
        EXPECT_EQ(Found(AnalyseProgramStructure(c.lines, 2)), c.warnings);
    }
}

TEST(ProgramStructureTest, WarningTextsNameTheLabelsAndLines) {
    const ProgramStructure s = AnalyseProgramStructure(
        {"J17", "@2", "W10", "@2", "'2", "E", "L3", "A100", "'9", ".", "W5", "W6"}, 2);
    std::vector<std::string> texts;
    for (const StructureWarning& w : s.warnings)
        texts.push_back(std::to_string(w.line) + ": " + w.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  "1: Jump to label 17, which no line defines",
                  "2: No path from the first line reaches lines 2 to 12",
                  "4: Label 2 is defined again: jumps and calls go to its first definition on "
                  "line 2",
                  "6: End of loop (E) without a loop (L) before it",
                  "7: Loop (L) without its end of loop (E)",
                  "8: A100 is checked against the start/stop velocity S, which the script has "
                  "not set before it: it can check differently from one run to the next",
                  "9: Call of label 9, which no line defines",
              }));
}

TEST(ProgramStructureTest, LabelsReferencesLoopsAndSubroutinesOfAScript) {
    const std::vector<std::string> lines = {
        "L4",        // 1
        "'10",       // 2
        "L2",        // 3
        "I5H20",     // 4
        "E",         // 5
        "E",         // 6
        "J30",       // 7
        "@10",       // 8
        "I3L11",     // 9
        ".",         // 10
        "@11",       // 11
        "W10",       // 12
        ".",         // 13
        "@20",       // 14
        "'10",       // 15
        "@30 ; end", // 16
        "L",         // 17
        "E",         // 18
    };
    const ProgramStructure s = AnalyseProgramStructure(lines, 2);
    using R = LabelReferenceKind;
    EXPECT_EQ(s.labels, (std::vector<LabelDefinition>{{10, 8}, {11, 11}, {20, 14}, {30, 16}}));
    EXPECT_EQ(s.references, (std::vector<LabelReference>{{2, 10, R::Call},
                                                         {4, 20, R::Branch},
                                                         {7, 30, R::Jump},
                                                         {9, 11, R::Branch},
                                                         {15, 10, R::Call}}));
    EXPECT_EQ(s.loops, (std::vector<ProgramLoop>{{1, 6, 4, 0}, {3, 5, 2, 1}, {17, 18, -1, 0}}));
    EXPECT_EQ(s.subroutines, (std::vector<Subroutine>{{10, 8, {10, 13}}}));
    // The streamed text is evaluated only when the expectation fails, that is, when warnings is
    // not empty, so front() is never taken on an empty vector.
    EXPECT_TRUE(s.warnings.empty()) << s.warnings.front().text;
    // ReferencesTo keeps only the references to one label, in line order.
    EXPECT_EQ(ReferencesTo(s, 10),
              (std::vector<LabelReference>{{2, 10, R::Call}, {15, 10, R::Call}}));
}

// Labels 1 to 15 for the models with codes 1 and 5, 1 to 80 for every other code (0
// included): beyond the range a line is the check's error, never a structure warning.
TEST(ProgramStructureTest, EveryModelsLabelRange) {
    // The model is a uint8_t, so the codes 0 to 10 are tried as the real type.
    for (std::uint8_t model = 0; model <= 10; ++model) {
        SCOPED_TRACE("model code " + std::to_string(model));
        const std::int32_t highest = HighestLabel(model);
        EXPECT_EQ(highest, model == 1 || model == 5 ? 15 : 80);
        const std::string in = std::to_string(highest);
        const std::string beyond = std::to_string(highest + 1);

        const ProgramStructure inside =
            AnalyseProgramStructure({"'" + in, "J" + in, "@" + in, "I1H" + in, "."}, model);
        EXPECT_EQ(inside.labels, (std::vector<LabelDefinition>{{highest, 3}}));
        EXPECT_EQ(inside.references.size(), 3u);
        EXPECT_TRUE(inside.warnings.empty());

        // One past the range, none of the three lines counts as a definition or reference. So no
        // UndefinedLabel arises either: the check, not the analysis, reports them.
        const ProgramStructure outside =
            AnalyseProgramStructure({"'" + beyond, "J" + beyond, "@" + beyond}, model);
        EXPECT_TRUE(outside.labels.empty());
        EXPECT_TRUE(outside.references.empty());
        EXPECT_TRUE(outside.warnings.empty());
    }
}

// The analysis changes nothing that the check reports: same boxes, same size, same result.
TEST(ProgramStructureTest, TheCheckOfAScriptWithWarningsIsUnchanged) {
    const std::vector<std::string> lines = {"J17", "@3", "@3", "L2", "F6400", "K"};
    // Two fresh sessions give both checks the same starting state. The analysis runs between them
    // on the first session's model code.
    Session before, after;
    const ProgramCheckReport first = CheckProgram(lines, before, true);
    EXPECT_EQ(AnalyseProgramStructure(lines, before.ModelCode()).warnings.size(), 5u);
    const ProgramCheckReport second = CheckProgram(lines, after, true);
    ASSERT_EQ(second.boxes.size(), 1u);
    EXPECT_EQ(second.boxes[0].text, first.boxes[0].text);
    // The warnings are not errors: the check still passes with 0 errors.
    EXPECT_TRUE(second.boxes[0].text.starts_with("Check is OK - 0 ERRORS\r"));
    EXPECT_TRUE(second.passed);
}

// LabelNamedBy gives the label a line defines, calls, jumps or branches to, and 0 when there is
// none. That covers a bare J, another command, a comment, an empty line, and J16 under model 1,
// whose labels end at 15. Blanks, lower case and leading zeros are accepted.
TEST(ProgramStructureTest, TheLabelALineNames) {
    struct Case {
        const char* line;
        std::uint8_t model;
        std::int32_t label;
    };
    const Case cases[] = {
        {"@12", 2, 12},      {" j 07 ; back", 2, 7}, {"'3", 2, 3},
        {"I 5 H 12", 2, 12}, {"I5L80", 2, 80},       {"J16", 1, 0},
        {"J", 2, 0},         {"W10", 2, 0},          {"; J5", 2, 0},
        {"", 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LabelNamedBy(c.line, c.model), c.label) << c.line;
}

} // namespace
} // namespace orvant
