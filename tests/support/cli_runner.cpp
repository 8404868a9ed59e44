/*
 * Adapts Qt-string arguments and environment to the std::string program runner, always asking it
 * to drop the ORVANT_COM variables, and converts its output back to Qt strings from the local
 * 8-bit encoding.
 */
#include "support/cli_runner.h"

#include "support/run_program.h"

#include <gtest/gtest.h>

namespace orvant::test {

CliRun RunProgram(const QString& program, const QStringList& args,
                  const std::map<QString, QString>& env, int timeoutMs) {
    std::vector<std::string> argv{program.toStdString()};
    for (const QString& a : args)
        argv.push_back(a.toStdString());
    ProgramOptions options;
    options.withoutChannels = true;
    options.timeoutMs = timeoutMs;
    for (const auto& [name, value] : env)
        options.env[name.toStdString()] = value.toStdString();
    const ProgramResult r = RunProgram(argv, options);
    // A negative status becomes a non-fatal failure, and r.err carries the runner's timeout note
    // into the message.
    if (r.status < 0)
        ADD_FAILURE() << program.toStdString() << " did not finish: " << r.err;
    return {r.status, QString::fromLocal8Bit(r.out.data(), static_cast<qsizetype>(r.out.size())),
            QString::fromLocal8Bit(r.err.data(), static_cast<qsizetype>(r.err.size()))};
}

} // namespace orvant::test
