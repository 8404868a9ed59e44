// Feeds arbitrary scripts to the structure analysis. It must never fault or hang, and what it
// finds must hold together: every line it names exists, labels are defined once and within
// the model's range, loops end after they begin, warnings come in line order, and the same
// script gives the same structure again. Time linear in the script's length shows as
// libFuzzer's time-out when it is lost.

#include "language/controller_models.h"
#include "language/program_structure.h"
#include "language/script_text.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvant;
    if (size == 0)
        return 0;
    const auto model = static_cast<std::uint8_t>(data[0] % 11);
    const std::vector<std::string> lines =
        SplitScriptText(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const std::size_t n = lines.size();
    const std::int32_t highest = HighestLabel(model);
    const ProgramStructure s = AnalyseProgramStructure(lines, model);

    std::set<std::int32_t> defined;
    std::size_t previous = 0;
    for (const LabelDefinition& label : s.labels) {
        Require(label.line > previous && label.line <= n);
        Require(label.number >= 1 && label.number <= highest);
        Require(defined.insert(label.number).second);
        previous = label.line;
    }
    previous = 0;
    for (const LabelReference& r : s.references) {
        Require(r.line >= previous && r.line >= 1 && r.line <= n);
        Require(r.label >= 1 && r.label <= highest);
        previous = r.line;
    }
    previous = 0;
    for (const ProgramLoop& loop : s.loops) {
        Require(loop.line > previous && loop.line <= n);
        Require(loop.endLine == 0 || (loop.endLine > loop.line && loop.endLine <= n));
        Require(loop.count == -1 || (loop.count >= 1 && loop.count <= 255));
        previous = loop.line;
    }
    for (const Subroutine& sub : s.subroutines) {
        Require(defined.count(sub.label) == 1);
        for (std::size_t i = 0; i < sub.endLines.size(); ++i) {
            Require(sub.endLines[i] >= 1 && sub.endLines[i] <= n);
            Require(i == 0 || sub.endLines[i] > sub.endLines[i - 1]);
        }
    }
    previous = 0;
    for (const StructureWarning& w : s.warnings) {
        Require(w.line >= previous && w.line >= 1 && w.line <= n);
        Require(!w.text.empty());
        previous = w.line;
    }
    Require(AnalyseProgramStructure(lines, model) == s);
    return 0;
}
