#include "language/program_structure.h"

#include "language/command_checker.h"
#include "language/program_checker.h"

#include <algorithm>

namespace orvant {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number that the digits from `at` on spell (the checker has bounded them already).
std::int32_t DigitsAt(std::string_view normal, std::size_t at) {
    // Reads digits until the first non-digit or the end; gives 0 when `at` holds no digit.
    std::int32_t value = 0;
    for (; at < normal.size() && IsDigit(normal[at]); ++at)
        value = value * 10 + (normal[at] - '0');
    return value;
}

// The label of an accepted "I" line ("I5H12": input, letter, label).
std::int32_t BranchLabel(std::string_view normal) {
    // Reads the digits after the first 'H' or 'L' from index 1 on: for "I5H12" the 'H' is at index
    // 2 and the result is 12. Gives 0 when neither letter appears.
    for (std::size_t i = 1; i < normal.size(); ++i)
        if (normal[i] == 'H' || normal[i] == 'L')
            return DigitsAt(normal, i + 1);
    return 0;
}

void SetBit(std::array<std::uint64_t, 2>& bits, std::int32_t label) {
    // Label n is bit n - 1, so labels 1..64 go in the first word and 65..128 in the second; label
    // 80 is bit 15 of the second word.
    const auto n = static_cast<unsigned>(label - 1);
    bits[n / 64] |= std::uint64_t{1} << (n % 64);
}

bool HasBit(const std::array<std::uint64_t, 2>& bits, std::int32_t label) {
    const auto n = static_cast<unsigned>(label - 1);
    return (bits[n / 64] >> (n % 64)) & 1u;
}

std::string LineList(std::size_t first, std::size_t last) {
    if (first == last)
        return "line " + std::to_string(first);
    return "lines " + std::to_string(first) + " to " + std::to_string(last);
}

} // namespace

char ReferenceCommand(LabelReferenceKind kind) {
    switch (kind) {
    case LabelReferenceKind::Jump:
        return 'J';
    case LabelReferenceKind::Call:
        return '\'';
    case LabelReferenceKind::Branch:
        return 'I';
    }
    return '?';
}

StructureAnalysis::StructureAnalysis(std::uint8_t modelCode) {
    session_.ModelCode() = modelCode;
    stretches_.push_back(Stretch{1});
}

void StructureAnalysis::Warn(std::size_t line, StructureWarningKind kind, std::string text) {
    result_.warnings.push_back(StructureWarning{line, kind, std::move(text)});
}

void StructureAnalysis::Feed(std::string_view written) {
    // The count goes up before blank and comment lines are skipped, so line numbers match the
    // script, but such lines never become a stretch's first or last code line.
    ++line_;
    const std::string_view trimmed = TrimmedScriptLine(written);
    if (trimmed.empty() || trimmed.front() == ';')
        return; // no command on this line
    // working_ is reused from line to line, and FeedCommand reads it after the check, so it sees
    // the line as the check left it.
    working_.assign(trimmed);
    const std::uint16_t code = CheckCommandLine(working_, session_);
    FeedCommand(working_, code);
}

void StructureAnalysis::FeedCommand(std::string_view normal, std::uint16_t code) {
    const bool accepted = code == kCommandAccepted;
    const char command = normal.empty() ? '\0' : normal.front();
    const bool withNumber = normal.size() > 1 && IsDigit(normal[1]);

    // A label's first definition begins a stretch of its own: the place a jump enters.
    if (accepted && command == '@' && withNumber) {
        // The check has bounded the number to the model's label range, at most kHighestAnyLabel,
        // so it indexes the 81-entry tables directly.
        const std::int32_t label = DigitsAt(normal, 1);
        const auto n = static_cast<std::size_t>(label);
        if (definedAt_[n] == 0) {
            definedAt_[n] = line_;
            result_.labels.push_back(LabelDefinition{label, line_});
            Stretch next;
            next.first = line_;
            next.label = label;
            stretches_.push_back(next);
            // Stored as index + 1 so that 0 means no stretch: the first label fed makes stretches_
            // two long, stores 2, and entered() in Finish turns that back into index 1.
            stretchOf_[n] = static_cast<std::int32_t>(stretches_.size());
        } else {
            // A repeated definition starts no stretch: its lines stay in the stretch that was
            // current.
            Warn(line_, StructureWarningKind::DuplicateLabel,
                 "Label " + std::to_string(label) +
                     " is defined again: jumps and calls go to its first definition on line " +
                     std::to_string(definedAt_[n]));
        }
    }

    // Every line with a command counts here, accepted or refused; for a new label this is the
    // stretch its own "@" line just began.
    Stretch& stretch = stretches_.back();
    if (stretch.firstCode == 0)
        stretch.firstCode = line_;
    stretch.lastCode = line_;
    if (stretch.stop != 0 && stretch.firstAfterStop == 0)
        stretch.firstAfterStop = line_;
    // Taken before this line's own command can set the stop, so a stopping "J" or "." still counts
    // as before the stop, and the stop line never sets firstAfterStop.
    const bool beforeStop = stretch.stop == 0;

    // Settings that the check of this line reads.
    if (withNumber) {
        // This runs before the accepted test, so a refused line that reads a setting is still
        // noted.
        switch (command) {
        case 'A':
            NoteSettingUse('S', normal);
            break;
        case '=':
        case 'B':
        case 'F':
        case 'G':
        case 'Q':
            NoteSettingUse('M', normal);
            break;
        default:
            break;
        }
    }
    if (!accepted)
        return;

    // Marks the setting as made for the current address, or for every entry, the start address
    // included, when the address is kAllAddresses.
    auto setFor = [this](std::array<bool, 18>& made) {
        if (address_ == kAllAddresses)
            made.fill(true); // every record
        else
            made[static_cast<std::size_t>(address_)] = true;
    };

    switch (command) {
    case 'X':
        // Only a one-character address changes address_: a digit gives 0..9 and a letter gives 10
        // on, so "XC" gives 12.
        if (normal.size() == 2)
            address_ = IsDigit(normal[1]) ? normal[1] - '0' : 10 + (normal[1] - 'A');
        break;
    case 'S':
        setFor(startStopSet_);
        break;
    case 'M':
        setFor(microstepsSet_);
        break;
    case 'J':
    case '\'': {
        const bool jump = command == 'J';
        // A jump or call without a number is warned about here and left out of the references, so
        // Finish never warns about it again as an undefined label.
        const std::int32_t label = withNumber ? DigitsAt(normal, 1) : 0;
        if (label == 0)
            Warn(line_, StructureWarningKind::UndefinedLabel,
                 jump ? "Jump without a label number" : "Call without a label number");
        else
            result_.references.push_back(LabelReference{
                line_, label, jump ? LabelReferenceKind::Jump : LabelReferenceKind::Call});
        // Only the first "J" or "." ends a stretch; later jumps, calls and branches are references
        // only and add no path.
        if (!beforeStop)
            break;
        if (jump) {
            // A numberless jump still stops the stretch, with jumpTarget 0, which entered() in
            // Finish maps to no stretch.
            stretch.stop = line_;
            stretch.stopCommand = 'J';
            stretch.jumpTarget = label;
        } else if (label != 0) {
            SetBit(stretch.calls, label);
        }
        break;
    }
    case 'I': {
        const std::int32_t label = BranchLabel(normal);
        result_.references.push_back(LabelReference{line_, label, LabelReferenceKind::Branch});
        if (beforeStop)
            SetBit(stretch.branches, label);
        break;
    }
    case '.':
        if (beforeStop) {
            stretch.stop = line_;
            stretch.stopCommand = '.';
        }
        break;
    case 'L':
        // The loop's depth is the number of loops open before it, so an outermost loop gets 0.
        openLoops_.push_back(result_.loops.size());
        result_.loops.push_back(
            ProgramLoop{line_, 0, withNumber ? DigitsAt(normal, 1) : -1, openLoops_.size() - 1});
        break;
    case 'E':
        // An "E" closes the most recently opened loop still open, by line order alone.
        if (openLoops_.empty()) {
            Warn(line_, StructureWarningKind::LoopEndWithoutLoop,
                 "End of loop (E) without a loop (L) before it");
        } else {
            result_.loops[openLoops_.back()].endLine = line_;
            openLoops_.pop_back();
        }
        break;
    default:
        break;
    }
}

void StructureAnalysis::NoteSettingUse(char setting, std::string_view normal) {
    const auto at = static_cast<std::size_t>(address_);
    auto& made = setting == 'S' ? startStopSet_ : microstepsSet_;
    auto& warned = setting == 'S' ? startStopWarned_ : microstepsWarned_;
    // Warns at most once per setting and address, and not at all once an earlier line has made
    // that setting for the address.
    if (made[at] || warned[at])
        return;
    warned[at] = true;
    const std::string what = setting == 'S' ? "the start/stop velocity S" : "the microsteps M";
    Warn(line_, StructureWarningKind::UnsetSetting,
         std::string(normal) + " is checked against " + what +
             ", which the script has not set before it: it can check differently from one run "
             "to the next");
}

ProgramStructure StructureAnalysis::Finish() {
    for (const std::size_t index : openLoops_)
        Warn(result_.loops[index].line, StructureWarningKind::LoopWithoutEnd,
             "Loop (L) without its end of loop (E)");
    openLoops_.clear();

    // Each reference to a label with no definition gets its own warning at the referring line, so
    // three jumps to one missing label give three warnings.
    for (const LabelReference& r : result_.references) {
        if (definedAt_[static_cast<std::size_t>(r.label)] != 0)
            continue;
        const char* what = r.kind == LabelReferenceKind::Jump   ? "Jump to"
                           : r.kind == LabelReferenceKind::Call ? "Call of"
                                                                : "Branch to";
        Warn(r.line, StructureWarningKind::UndefinedLabel,
             std::string(what) + " label " + std::to_string(r.label) + ", which no line defines");
    }

    // The stretch a jump to `label` enters; -1 when no line defines it.
    auto entered = [this](std::int32_t label) -> std::ptrdiff_t {
        // Gives -1 for a number outside 1..kHighestAnyLabel and for a label with no definition,
        // whose stretchOf_ entry is 0.
        if (label <= 0 || label > kHighestAnyLabel)
            return -1;
        return static_cast<std::ptrdiff_t>(stretchOf_[static_cast<std::size_t>(label)]) - 1;
    };
    const std::size_t count = stretches_.size();

    // Which stretches a path from the first line reaches: through the stretch's end into
    // the next one, its stopping jump, and its branches and calls (a call returns to the
    // line after it, which its own stretch reaches anyway).
    std::vector<bool> reached(count, false);
    // Used as a stack despite its name; the order of visits does not change which stretches end up
    // reached, and each stretch is pushed at most once.
    std::vector<std::size_t> queue{0};
    reached[0] = true;
    auto visit = [&](std::ptrdiff_t s) {
        if (s >= 0 && !reached[static_cast<std::size_t>(s)]) {
            reached[static_cast<std::size_t>(s)] = true;
            queue.push_back(static_cast<std::size_t>(s));
        }
    };
    while (!queue.empty()) {
        const Stretch& s = stretches_[queue.back()];
        const std::size_t index = queue.back();
        queue.pop_back();
        if (s.stop == 0 && index + 1 < count)
            visit(static_cast<std::ptrdiff_t>(index + 1));
        if (s.stopCommand == 'J')
            visit(entered(s.jumpTarget));
        for (std::int32_t label = 1; label <= kHighestAnyLabel; ++label)
            if (HasBit(s.branches, label) || HasBit(s.calls, label))
                visit(entered(label));
    }

    // Runs of lines with a command that no path reaches, once per run.
    std::size_t runFirst = 0, runLast = 0;
    auto closeRun = [&] {
        if (runFirst != 0)
            Warn(runFirst, StructureWarningKind::UnreachableLines,
                 "No path from the first line reaches " + LineList(runFirst, runLast));
        runFirst = runLast = 0;
    };
    // Each stretch contributes its unreachable code lines: all of them when no path reaches it,
    // those after the stop when one does and it stops, none otherwise.
    for (std::size_t i = 0; i < count; ++i) {
        const Stretch& s = stretches_[i];
        std::size_t first = 0;
        if (!reached[i])
            first = s.firstCode;
        else if (s.stop != 0)
            first = s.firstAfterStop;
        // A stretch with reached code breaks the current run; one with no command lines, possible
        // only for the stretch at index 0, leaves it open.
        if (first == 0) {
            if (s.firstCode != 0)
                closeRun();
            continue;
        }
        // A run goes on into the next stretch when that one is not reached from its start.
        if (runFirst == 0 || first != s.firstCode) {
            closeRun();
            runFirst = first;
        }
        runLast = s.lastCode;
    }
    closeRun();

    // Subroutines: the labels some line calls, with the "." lines that end them.
    std::array<bool, kHighestAnyLabel + 1> called{};
    // Only calls of defined labels make subroutines; a call of a missing label has been warned
    // about already.
    for (const LabelReference& r : result_.references)
        if (r.kind == LabelReferenceKind::Call && definedAt_[static_cast<std::size_t>(r.label)])
            called[static_cast<std::size_t>(r.label)] = true;
    std::vector<bool> seen(count, false);
    for (const LabelDefinition& label : result_.labels) {
        if (!called[static_cast<std::size_t>(label.number)])
            continue;
        // Only calls with a label number set `called`, and the label is defined, so entered()
        // cannot give -1 here.
        const auto start = static_cast<std::size_t>(entered(label.number));
        Subroutine sub{label.number, label.line, {}};

        // Its ends: every "." that its lines reach through jumps and branches (not through
        // the subroutines it calls, whose "." return to it).
        std::fill(seen.begin(), seen.end(), false);
        std::vector<std::size_t> pending{start};
        seen[start] = true;
        auto follow = [&](std::ptrdiff_t s) {
            if (s >= 0 && !seen[static_cast<std::size_t>(s)]) {
                seen[static_cast<std::size_t>(s)] = true;
                pending.push_back(static_cast<std::size_t>(s));
            }
        };
        while (!pending.empty()) {
            const std::size_t index = pending.back();
            pending.pop_back();
            const Stretch& s = stretches_[index];
            // Only a stretch's stopping "." counts as an end.
            if (s.stopCommand == '.')
                sub.endLines.push_back(s.stop);
            if (s.stop == 0 && index + 1 < count)
                follow(static_cast<std::ptrdiff_t>(index + 1));
            if (s.stopCommand == 'J')
                follow(entered(s.jumpTarget));
            for (std::int32_t l = 1; l <= kHighestAnyLabel; ++l)
                if (HasBit(s.branches, l))
                    follow(entered(l));
        }
        // The search visits stretches in stack order, not line order, so the ends are sorted
        // afterwards.
        std::sort(sub.endLines.begin(), sub.endLines.end());

        // The path the controller takes when no condition holds: on through the lines and
        // the jumps, until a ".".
        std::fill(seen.begin(), seen.end(), false);
        // This walk follows only running on and stopping jumps, never branches, and warns once and
        // stops when it returns to a stretch it has already passed.
        std::size_t at = start;
        while (true) {
            if (seen[at]) {
                Warn(label.line, StructureWarningKind::SubroutineWithoutEnd,
                     "Subroutine " + std::to_string(label.number) +
                         " runs into a loop of jumps without an end of subroutine (.)");
                break;
            }
            seen[at] = true;
            const Stretch& s = stretches_[at];
            if (s.stopCommand == '.')
                break;
            if (s.stopCommand == 'J') {
                const std::ptrdiff_t next = entered(s.jumpTarget);
                if (next < 0)
                    break; // a jump to nowhere: warned about already
                at = static_cast<std::size_t>(next);
                continue;
            }
            // The last stretch runs off the end of the script.
            if (at + 1 >= count) {
                Warn(label.line, StructureWarningKind::SubroutineWithoutEnd,
                     "Subroutine " + std::to_string(label.number) +
                         " reaches the end of the script without an end of subroutine (.)");
                break;
            }
            ++at;
        }
        result_.subroutines.push_back(std::move(sub));
    }

    // A stable sort keeps warnings on the same line in the order they were found, so those from
    // Feed come before those from Finish.
    std::stable_sort(
        result_.warnings.begin(), result_.warnings.end(),
        [](const StructureWarning& a, const StructureWarning& b) { return a.line < b.line; });
    // Moving out and resetting result_ hands the structure to the caller; the other tables are
    // left as they are.
    ProgramStructure out = std::move(result_);
    result_ = ProgramStructure{};
    return out;
}

ProgramStructure AnalyseProgramStructure(const std::vector<std::string>& lines,
                                         std::uint8_t modelCode) {
    StructureAnalysis analysis(modelCode);
    for (const std::string& line : lines)
        analysis.Feed(line);
    return analysis.Finish();
}

std::vector<LabelReference> ReferencesTo(const ProgramStructure& structure, std::int32_t label) {
    std::vector<LabelReference> out;
    for (const LabelReference& r : structure.references)
        if (r.label == label)
            out.push_back(r);
    return out;
}

std::int32_t LabelNamedBy(std::string_view written, std::uint8_t modelCode) {
    const std::string_view trimmed = TrimmedScriptLine(written);
    if (trimmed.empty())
        return 0;
    // A fresh session on each call, so the line is checked alone, with no settings from earlier
    // lines.
    Session session;
    session.ModelCode() = modelCode;
    std::string normal(trimmed);
    // Gives 0 for a refused line and for a one-character command, which names no number.
    if (CheckCommandLine(normal, session) != kCommandAccepted || normal.size() < 2)
        return 0;
    switch (normal.front()) {
    case '@':
    case 'J':
    case '\'':
        return IsDigit(normal[1]) ? DigitsAt(normal, 1) : 0;
    case 'I':
        return BranchLabel(normal);
    default:
        return 0;
    }
}

} // namespace orvant
