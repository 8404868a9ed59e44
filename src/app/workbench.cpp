#include "app/workbench.h"

#include "app/workbench_commands.h"
#include "workspace/start_up.h"
#include "workspace/workspace.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace orvant {

Workbench::Workbench(Operator& op)
    : op_(op), form_(session_, op), link_(session_, op, form_),
      signals_({SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    RegisterWorkbenchCommands(form_.Commands(), link_.Context());
    form_.Space().KeepRecoveryIn(recovery_);
    QObject::connect(&signals_, &SignalRelay::received, &form_, [this](int signal) {
        // Whatever runs (a dialog, a wait for the controller) ends here: nothing is asked.
        const QString problems = form_.EndWithoutAsking();
        if (!problems.isEmpty())
            std::fprintf(stderr, "orvant: %s\n", problems.toLocal8Bit().constData());
        std::fflush(nullptr);
        std::_Exit(128 + signal);
    });
}

bool Workbench::Start() {
    return RunStartUp(form_, op_);
}

int Workbench::Run() {
    if (!Start())
        return 0;
    return QApplication::exec();
}

} // namespace orvant
