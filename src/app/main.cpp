// The workbench's entry: the operator, the workbench, and its message loop.

#include "app/workbench.h"
#include "workspace/app_operator.h"

#include <QApplication>

#include <csignal>

int main(int argc, char** argv) {
    // A write past the user's file size limit fails with EFBIG, which every save and the
    // session log report; the limit's signal would end the workbench with the edits unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    orvant::AppOperator op;
    orvant::Workbench workbench(op);
    op.setParentWidget(&workbench.Form());
    return workbench.Run();
}
