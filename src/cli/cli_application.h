#pragma once
// The Qt application object that the commands talking to a port need for their event loop
// (port readiness, timers). It is built from a fixed argument list of its own, so that Qt
// never sees or consumes the command's own arguments.

#include <QCoreApplication>

namespace orvant::cli {

struct CliApplication {
    int argc = 1;
    char name[11] = "orvant-cli";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv}; // built last: it keeps references to argc and argv
};

} // namespace orvant::cli
