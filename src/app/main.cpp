// The workbench's entry: the operator, the workbench, and its message loop.

#include "app/workbench.h"
#include "workspace/app_operator.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    orvant::AppOperator op;
    orvant::Workbench workbench(op);
    op.setParentWidget(&workbench.Form());
    return workbench.Run();
}
