// orvant-cli outline: the structure of a script file as tab-separated rows, one kind per row
// in the first column.
//
//   orvant-cli outline [--model CODE] FILE
//
//   label<TAB>NUMBER<TAB>LINE<TAB>REFERRING LINES   labels by line, the lines that jump, call
//                                                   or branch to them, comma-separated
//   loop<TAB>LINE<TAB>END LINE<TAB>COUNT            by "L" line; END LINE empty when no "E"
//                                                   comes, COUNT empty for "L" alone
//   subroutine<TAB>LABEL<TAB>END LINES              labels some line calls, with the "." lines
//                                                   that end them
//   warning<TAB>LINE<TAB>TEXT                       the structure warnings, by line
//
// Exit status 0 when the file was read, 2 on a usage or read error.

#include "cli_command.h"
#include "cli_model_option.h"

#include "files/regular_file.h"
#include "language/program_structure.h"
#include "language/script_text.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace orvant::cli {

namespace {

constexpr std::string_view kUsage = "outline [--model CODE] FILE";

int UsageError(const std::string& message) {
    std::fprintf(stderr, "orvant-cli outline: %s\nusage: orvant-cli %.*s\n", message.c_str(),
                 static_cast<int>(kUsage.size()), kUsage.data());
    return 2;
}

template <typename T> std::string CommaList(const std::vector<T>& values) {
    std::string out;
    for (const auto& v : values) {
        if (!out.empty())
            out += ',';
        out += std::to_string(v);
    }
    return out;
}

std::string OutlineRows(const ProgramStructure& s) {
    std::string out;
    for (const LabelDefinition& label : s.labels) {
        std::vector<std::size_t> lines;
        for (const LabelReference& r : ReferencesTo(s, label.number))
            lines.push_back(r.line);
        out += "label\t" + std::to_string(label.number) + '\t' + std::to_string(label.line) + '\t' +
               CommaList(lines) + '\n';
    }
    for (const ProgramLoop& loop : s.loops) {
        out += "loop\t" + std::to_string(loop.line) + '\t';
        if (loop.endLine != 0)
            out += std::to_string(loop.endLine);
        out += '\t';
        if (loop.count >= 0)
            out += std::to_string(loop.count);
        out += '\n';
    }
    for (const Subroutine& sub : s.subroutines)
        out += "subroutine\t" + std::to_string(sub.label) + '\t' + CommaList(sub.endLines) + '\n';
    for (const StructureWarning& w : s.warnings)
        out += "warning\t" + std::to_string(w.line) + '\t' + w.text + '\n';
    return out;
}

int RunOutline(int argc, char** argv) {
    std::uint8_t model = 0;
    std::vector<std::string> files;
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsDone && arg == "--") {
            optionsDone = true;
        } else if (!optionsDone && arg == "--model") {
            if (i + 1 >= argc)
                return UsageError("--model needs a model code from 0 to 10");
            if (!ParseModelOption(argv[++i], model))
                return UsageError("model code must be a number from 0 to 10, not '" +
                                  std::string(argv[i]) + "'");
        } else if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
            return UsageError("unknown option '" + std::string(arg) + "'");
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.size() != 1)
        return UsageError(files.empty() ? "no script file given" : "one script file only");

    const FileReadResult read = ReadRegularFile(files.front());
    if (read.status != FileStatus::Ok) {
        std::fprintf(stderr, "orvant-cli outline: cannot read '%s': %s\n", files.front().c_str(),
                     FileReadProblem(read, kMaxScriptFileBytes).c_str());
        return 2;
    }
    const std::string rows =
        OutlineRows(AnalyseProgramStructure(SplitScriptText(read.bytes), model));
    std::fwrite(rows.data(), 1, rows.size(), stdout);
    return 0; // a result that could not be written: see Main
}

constexpr std::string_view kDetails =
    "Prints the structure of a script file as tab-separated rows, one kind per row in the\n"
    "first column:\n"
    "\n"
    "  label<TAB>NUMBER<TAB>LINE<TAB>REFERRING LINES\n"
    "      each label at its (first) definition, in line order, with the lines that jump\n"
    "      (J), call (') or branch (I) to it, comma-separated\n"
    "  loop<TAB>LINE<TAB>END LINE<TAB>COUNT\n"
    "      each loop (L) by its line, with its end of loop (E; empty when none comes) and\n"
    "      its count (empty for L alone)\n"
    "  subroutine<TAB>LABEL<TAB>END LINES\n"
    "      each label that a line calls, with the end of subroutine (.) lines that end it\n"
    "  warning<TAB>LINE<TAB>TEXT\n"
    "      the structure warnings that orvant-cli check prints, in line order\n"
    "\n"
    "  --model CODE  read labels with the range of model CODE (0 to 10): 1 to 15 for codes\n"
    "                1 and 5, 1 to 80 otherwise (default 0)\n"
    "\n"
    "Exit status: 0 the file was read, 2 usage or read error.";

} // namespace

const CliCommand kOutlineCommand{"outline", kUsage, &RunOutline,
                                 "print the labels, loops, subroutines and warnings of a script",
                                 kDetails};

} // namespace orvant::cli
