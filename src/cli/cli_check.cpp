// orvant-cli check: the whole-script check of script files, one after another in one
// session, as the workbench's "Check Active Win" runs it, and the structure warnings of each
// file (which the check itself never counts as errors).
//
//   orvant-cli check [--model CODE] [--linked] [--table] [--no-warnings] [--strict] FILE...
//
// Default output per file: "FILE:LINE: error: MESSAGE" for each faulty line, then
// "FILE:LINE: warning: TEXT" for each structure warning, then the text of the check's closing
// box. With --table: "LINE<TAB>CODE<TAB>NORMAL" for every line that is not blank, then
// "warning<TAB>LINE<TAB>TEXT" for each warning, then "bits<TAB>N" and "status<TAB>TEXT". Exit
// status 0 when every file passed (with --strict: and gave no warning), 1 when any failed, 2
// on a usage or read error.

#include "cli_command.h"
#include "cli_model_option.h"

#include "files/regular_file.h"
#include "language/command_checker.h"
#include "language/command_errors.h"
#include "language/controller_models.h"
#include "language/program_checker.h"
#include "language/program_structure.h"
#include "language/script_text.h"
#include "language/session.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace orvant::cli {

namespace {

constexpr std::string_view kUsage =
    "check [--model CODE] [--linked] [--table] [--no-warnings] [--strict] FILE...";

struct CheckOptions {
    bool haveModel = false;
    std::uint8_t model = 0;
    bool linked = false;
    bool table = false;
    bool warnings = true; // print the structure warnings
    bool strict = false;  // a file with warnings fails
    std::vector<std::string> files;
};

struct ScriptFile {
    std::string name;
    std::vector<std::string> lines;
};

int UsageError(const std::string& message) {
    std::fprintf(stderr, "orvant-cli check: %s\nusage: orvant-cli %.*s\n", message.c_str(),
                 static_cast<int>(kUsage.size()), kUsage.data());
    return 2;
}

void Write(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// A box text as lines: every "\r" is a line break, and the text ends with one.
void WriteBoxText(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\r')
            c = '\n';
    if (out.empty() || out.back() != '\n')
        out += '\n';
    Write(out);
}

void WriteWarnings(const ScriptFile& file, const ProgramStructure& structure, bool table) {
    for (const StructureWarning& w : structure.warnings) {
        std::string out;
        if (table) {
            out = "warning\t" + std::to_string(w.line) + '\t';
        } else {
            out = file.name;
            out += ':';
            out += std::to_string(w.line);
            out += ": warning: ";
        }
        out += w.text;
        out += '\n';
        Write(out);
    }
}

bool CheckOneFile(const ScriptFile& file, Session& session, const CheckOptions& options) {
    const bool table = options.table;
    CheckedLineSink sink;
    if (table) {
        sink = [](const CheckedLine& line) {
            std::string out = std::to_string(line.number);
            out += '\t';
            out += std::to_string(line.code);
            out += '\t';
            out += line.normal;
            out += '\n';
            Write(out);
        };
    } else {
        sink = [&file](const CheckedLine& line) {
            if (PassesProgramCheck(line.code))
                return;
            std::string out = file.name;
            out += ':';
            out += std::to_string(line.number);
            out += ": error: ";
            out += CommandErrorMessage(line.code);
            out += '\n';
            Write(out);
        };
    }
    // The structure depends only on the lines and the model, which the check leaves as is.
    const ProgramStructure structure =
        options.warnings || options.strict
            ? AnalyseProgramStructure(file.lines, session.ModelCode())
            : ProgramStructure{};
    const ProgramCheckReport report = CheckProgram(file.lines, session, true, sink);
    if (options.warnings)
        WriteWarnings(file, structure, table);
    if (table) {
        Write("bits\t" + std::to_string(session.ProgramBits) + "\n");
        Write("status\t" + session.AddressStatusText(true) + "\n");
    } else if (!report.boxes.empty()) {
        WriteBoxText(report.boxes.back().text);
    }
    return report.passed && !(options.strict && !structure.warnings.empty());
}

int RunCheck(int argc, char** argv) {
    CheckOptions options;
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsDone && arg == "--") {
            optionsDone = true;
        } else if (!optionsDone && arg == "--model") {
            if (i + 1 >= argc)
                return UsageError("--model needs a model code from 0 to 10");
            if (!ParseModelOption(argv[++i], options.model))
                return UsageError("model code must be a number from 0 to 10, not '" +
                                  std::string(argv[i]) + "'");
            options.haveModel = true;
        } else if (!optionsDone && arg == "--linked") {
            options.linked = true;
        } else if (!optionsDone && arg == "--table") {
            options.table = true;
        } else if (!optionsDone && arg == "--no-warnings") {
            options.warnings = false;
        } else if (!optionsDone && arg == "--strict") {
            options.strict = true;
        } else if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
            return UsageError("unknown option '" + std::string(arg) + "'");
        } else {
            options.files.emplace_back(arg);
        }
    }
    if (options.files.empty())
        return UsageError("no script file given");

    // Every file is read before anything is checked, so a read error gives no partial
    // result.
    std::vector<ScriptFile> files;
    files.reserve(options.files.size());
    for (const std::string& name : options.files) {
        const FileReadResult read = ReadRegularFile(name);
        if (read.status != FileStatus::Ok) {
            std::fprintf(stderr, "orvant-cli check: cannot read '%s': %s\n", name.c_str(),
                         FileReadProblem(read, kMaxScriptFileBytes).c_str());
            return 2;
        }
        files.push_back(ScriptFile{name, SplitScriptText(read.bytes)});
    }

    Session session;
    if (options.linked)
        session.ResetAddressSettings();
    if (options.haveModel) {
        session.ModelCode() = options.model;
        const auto model = ModelByCode(options.model);
        session.MemoryBits = model ? model->memoryBits : kDefaultMemoryBits;
    }

    bool allPassed = true;
    for (const ScriptFile& file : files)
        allPassed = CheckOneFile(file, session, options) && allPassed;
    return allPassed ? 0 : 1; // a result that could not be written: see Main
}

constexpr std::string_view kDetails =
    "Checks each script file against the command language in one session, one file after\n"
    "another: settings carry over, the program size restarts with each file.\n"
    "\n"
    "  --model CODE  check as after an identification that answered model CODE (0 to 10)\n"
    "  --linked      start from the link defaults (M 4, Q 1, S 200, V 1000, A 64)\n"
    "  --table       print LINE<TAB>CODE<TAB>NORMAL for every non-blank line, then\n"
    "                warning<TAB>LINE<TAB>TEXT for each warning, bits<TAB>N and\n"
    "                status<TAB>TEXT\n"
    "  --no-warnings leave the structure warnings out\n"
    "  --strict      a file with structure warnings fails (exit status 1)\n"
    "\n"
    "Without --table: FILE:LINE: error: MESSAGE for each faulty line, then\n"
    "FILE:LINE: warning: TEXT for each structure warning (a jump, call or branch to a label\n"
    "no line defines, a label defined again, an unbalanced loop, a subroutine without its end,\n"
    "lines no path reaches, a line checked against a setting the script has not made yet),\n"
    "then the text of the check's closing box. Warnings are not errors: the check's own\n"
    "result and texts stay as they are.\n"
    "Exit status: 0 every file passed (with --strict: and gave no warning), 1 any failed,\n"
    "2 usage or read error.";
} // namespace

const CliCommand kCheckCommand{"check", kUsage, &RunCheck,
                               "check script files against the command language", kDetails};

} // namespace orvant::cli
