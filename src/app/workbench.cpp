#include "app/workbench.h"

#include "app/workbench_commands.h"
#include "link/session_log_link.h"
#include "workspace/start_up.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace orvant {

Workbench::Workbench(Operator& op)
    : op_(op), form_(session_, op), log_(StartSessionLog()), link_(session_, op, form_),
      signals_({SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    RegisterWorkbenchCommands(form_.Commands(), link_.Context());
    if (log_)
        JoinSessionLog(link_.Stack(), session_, *log_);
    form_.Space().KeepRecoveryIn(recovery_);
    QObject::connect(&signals_, &SignalRelay::received, &form_, [this](int signal) {
        // Whatever runs (a dialog, a wait for the controller) ends here: nothing is asked.
        const QString problems = form_.EndWithoutAsking();
        if (!problems.isEmpty())
            std::fprintf(stderr, "orvant: %s\n", problems.toLocal8Bit().constData());
        std::fflush(nullptr);
        // The log's unused reserve is cut off; its lines are in the file already.
        log_.reset();
        std::_Exit(128 + signal);
    });
}

std::unique_ptr<SessionLog> Workbench::StartSessionLog() {
    if (!SessionLogWanted())
        return nullptr;
    // Said once; the run goes on without the log.
    return std::make_unique<SessionLog>(
        SessionLogFolder(), "orvant", ORVANT_VERSION, [this](const std::string& problem) {
            const QString text =
                QString::fromLocal8Bit(problem.c_str()) + "; the session goes on without a log";
            // Beside the three panels, which keep their texts: the short word, the whole
            // reason in its tooltip.
            auto* note = new QLabel("No session log", &form_);
            note->setObjectName("SessionLogProblem");
            note->setStyleSheet("color: #b00000;");
            note->setToolTip(text);
            form_.statusBar()->addPermanentWidget(note);
            std::fprintf(stderr, "orvant: %s\n", text.toLocal8Bit().constData());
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
