#pragma once
// The program runner (run_program.h) for the Qt tests: arguments and environment as Qt
// strings, every ORVANT_COMn of this process left out; a program that does not finish in
// time fails the test.

#include <QString>
#include <QStringList>

#include <map>

namespace orvant::test {

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The child gets this process's environment without any ORVANT_COMn, plus `env`.
CliRun RunProgram(const QString& program, const QStringList& args,
                  const std::map<QString, QString>& env = {}, int timeoutMs = 30000);

} // namespace orvant::test
