/*
 * Hosts the trace: a TraceView with the TraceCommandLine under it in one sub-window, plus the menu
 * actions that show, clear and save the trace. Closing only minimises, so the view and its lines
 * stay.
 */
#include "workspace/ttrace_win.h"

#include "language/script_text.h"
#include "link/operator.h"
#include "workspace/file_io.h"
#include "workspace/tmdi_child.h"
#include "workspace/trace_command_line.h"
#include "workspace/trace_view.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QVBoxLayout>

namespace orvant {

TTraceWin::TTraceWin(Operator& op, QWidget* parent) : QMdiSubWindow(parent), op_(op) {
    setObjectName("TraceWin");
    setWindowTitle("Trace Window");
    setProperty("helpContext", 10306);
    // The window gets title, system menu, minimise and close buttons, and no maximise button.
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Editor = new TraceView(body);
    Editor->setObjectName("Editor");
    CommandLine = new TraceCommandLine(body);
    // Stretch 1 gives the trace all spare height, while the command line keeps its own height.
    column->addWidget(Editor, 1);
    column->addWidget(CommandLine);
    // Activating the window focuses the trace, as before the command line was there.
    body->setFocusProxy(Editor);
    setWidget(body);
}

void TTraceWin::AppendTraceLine(const QString& line) {
    // Trace lines reach the view as single-byte text.
    const QByteArray bytes = line.toLatin1();
    Editor->AppendLine(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void TTraceWin::Trace1Click() {
    // showNormal first restores a minimised or hidden window; the area then activates it and
    // raises it.
    if (isMinimized() || !isVisible())
        showNormal();
    show();
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
    raise();
}

void TTraceWin::FocusCommandLine() {
    Trace1Click();
    CommandLine->Entry->setFocus(Qt::ShortcutFocusReason);
}

void TTraceWin::ClearTracewindow1Click() {
    Editor->Clear();
}

bool TTraceWin::SaveTraceBuffer1Click() {
    FileRequest request;
    request.save = true;
    request.filter = kScriptFilter;
    request.defaultSuffix = "epf";
    const FileChoice choice = op_.chooseFile(request);
    if (!choice.accepted || choice.fileName.isEmpty())
        return false;
    QString name = choice.fileName;
    // Unlike documents, any name without a dot gets ".epf", whatever filter was chosen.
    if (!QFileInfo(name).fileName().contains('.'))
        name += ".epf";
    if (QFileInfo::exists(name) && op_.confirm("OK to overwrite " + name) != Answer::Yes)
        return false;
    const QString problem = WriteWholeFile(name, JoinScriptLines(Editor->Lines()));
    if (problem.isEmpty()) {
        // The view's modified flag is cleared only when the write succeeded.
        Editor->SetModified(false);
        return true;
    }
    op_.showBox(BoxKind::Error, "Cannot write file " + name + ".\r" + problem);
    return false;
}

void TTraceWin::closeEvent(QCloseEvent* event) {
    event->ignore();
    showMinimized();
}

} // namespace orvant
