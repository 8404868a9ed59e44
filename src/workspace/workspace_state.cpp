#include "workspace/workspace_state.h"

#include "commands/command_registry.h"
#include "language/session.h"
#include "link/operator.h"
#include "workspace/file_io.h"
#include "workspace/tmdi_child.h"
#include "workspace/trace_view.h"
#include "workspace/ttrace_win.h"
#include "workspace/window_layouts.h"
#include "workspace/workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace orvant {

WorkspaceState::WorkspaceState(Session& session, Operator& op, QWidget& frame, Workspace& workspace,
                               WindowLayouts& layouts, CommandRegistry& commands,
                               std::function<bool()> shutDown)
    : session_(session), op_(op), frame_(frame), workspace_(workspace), layouts_(layouts),
      commands_(commands), shutDown_(std::move(shutDown)) {}

bool WorkspaceState::SaveConfig() {
    const QString problem = WriteConfig();
    if (problem.isEmpty())
        return true;
    op_.showBox(BoxKind::Error, problem);
    return false;
}

QString WorkspaceState::WriteConfig() {
    StateFileContent c;
    c.Link = session_.Link;
    c.Move = session_.Move;
    c.Width = static_cast<std::uint16_t>(frame_.width());
    c.Height = static_cast<std::uint16_t>(frame_.height());
    c.ChildCount = static_cast<std::uint16_t>(workspace_.ChildCount());
    if (TTraceWin* trace = workspace_.TraceWin()) {
        const QRect r = Workspace::NormalGeometry(trace);
        c.Trace = {"", r.x(), r.y(), r.width(), r.height(), trace->Editor->CaretOffset()};
    }
    for (QMdiSubWindow* w : workspace_.VisitOrder()) {
        auto* d = qobject_cast<TMDIChild*>(w);
        if (!d)
            continue;
        const QRect r = Workspace::NormalGeometry(d);
        // The name as the file system spells it, byte for byte, so that any path (UTF-8 or
        // not) reopens the same file.
        c.Documents.push_back(
            {PathBytes(d->FileName), r.x(), r.y(), r.width(), r.height(), d->CaretOffset()});
    }
    // Records that a start-up still busy reopening has not reached yet are kept as read.
    for (std::size_t i = reopenNext_; i < reopenRecords_.size(); ++i) {
        c.Documents.push_back(reopenRecords_[i]);
        ++c.ChildCount;
    }
    const std::vector<std::uint8_t> bytes = EncodeStateFile(c);
    const QString problem = WriteWholeFile(kStateFileName, std::string(bytes.begin(), bytes.end()));
    if (problem.isEmpty())
        return problem;
    return QString("Cannot write the state file %1.\r%2")
        .arg(QDir::current().absoluteFilePath(kStateFileName), problem);
}

void WorkspaceState::LoadConfig() {
    const QFileInfo info(kStateFileName);
    if (!info.exists())
        return;
    layouts_.SetModes(LayoutMode::None, layouts_.PreviousMode());
    const FileReadResult file = ReadWholeFile(kStateFileName);
    StateFileRead read;
    if (file.status == FileStatus::Ok) {
        read = DecodeStateFile(std::vector<std::uint8_t>(file.bytes.begin(), file.bytes.end()));
    } else if (file.status == FileStatus::NotRegular || file.status == FileStatus::TooLarge) {
        // A FIFO, device or directory of that name is never opened: it is damage.
        read.Problems.push_back(ReadProblemText(file).toStdString());
    } else {
        op_.showBox(BoxKind::Error, QString("Cannot read the state file %1.\r%2")
                                        .arg(info.absoluteFilePath(), ReadProblemText(file)));
        return;
    }
    const StateFileContent& c = read.Content;

    if (read.HasLink)
        session_.Link = c.Link;
    if (read.HasMove)
        session_.Move = c.Move;
    if (read.HasSize) {
        // Kept within the screen, whatever screen wrote the file.
        const QSize screenSize = frame_.screen() ? frame_.screen()->availableSize() : QSize();
        frame_.resize(screenSize.isValid() ? std::min<int>(c.Width, screenSize.width()) : c.Width,
                      screenSize.isValid() ? std::min<int>(c.Height, screenSize.height())
                                           : c.Height);
    }
    TTraceWin* trace = workspace_.TraceWin();
    if (read.HasTrace && trace) {
        if (PlausibleRectangle(c.Trace))
            trace->setGeometry(StoredGeometry(c.Trace));
        trace->Editor->SetCaretOffset(std::max(0, c.Trace.Caret));
    }
    const bool closedBefore = shutDown_();
    TMDIChild* last = ReopenDocuments(c.Documents);
    if (shutDown_() && !closedBefore)
        return; // closed while the documents were reopening
    if (last)
        workspace_.MdiArea()->setActiveSubWindow(last);
    workspace_.NotifyChildrenChanged();
    workspace_.MdiArea()->activatePreviousSubWindow();
    workspace_.MdiArea()->activatePreviousSubWindow();

    if (!read.Problems.empty()) {
        QString text = "The state file " + info.absoluteFilePath() +
                       " is damaged; what could not be read keeps its default:";
        for (const std::string& p : read.Problems)
            text += "\r- " + QString::fromStdString(p);
        op_.showBox(BoxKind::Warning, text);
    }
    // The start-up serial setup counts as a command: no menu item or toolbar button may
    // start another one while it waits for the controller.
    if (read.HasLink && session_.Link.AutoInit != 0)
        commands_.RunExclusive([this] { emit serialInitWanted(); });
}

QRect WorkspaceState::StoredGeometry(const WindowRecord& record) const {
    const WindowRecord r = ClampToArea(record, workspace_.ClientWidth(), workspace_.ClientHeight());
    return QRect(r.Left, r.Top, r.Width, r.Height);
}

TMDIChild* WorkspaceState::ReopenDocuments(const std::vector<WindowRecord>& records) {
    // Pending records stay readable for a SaveConfig run by a shut-down meanwhile.
    reopenRecords_ = records;
    reopenNext_ = 0;
    // The windows stay hidden, and the workspace disabled, until all are there: each window
    // shown would be fitted around every visible one and, once active, deactivate every
    // other, a cost that grows with the number already open.
    QWidget* area = workspace_.MdiArea()->viewport();
    area->setEnabled(false);
    QList<QPointer<TMDIChild>> reopened;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const bool closedBefore = shutDown_();
    while (reopenNext_ < reopenRecords_.size() && (closedBefore || !shutDown_())) {
        const WindowRecord r = reopenRecords_[reopenNext_++];
        const QString name = PathFromBytes(r.FileName);
        QPointer<TMDIChild> d = workspace_.AddDocumentWindow();
        // A file that could not be read leaves the window empty and "Untitled", so that a
        // Save asks for a name instead of cutting that file.
        d->OpenDocument(name, false);
        if (d) {
            d->SetCaretOffset(std::max(0, r.Caret));
            if (PlausibleRectangle(r))
                d->setGeometry(StoredGeometry(r));
            d->Editor->viewport()->update();
            reopened << d;
        }
        // The menus, Alt+X and the window stay live while many documents reopen.
        if (sinceEvents.elapsed() >= 50) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
    }
    reopenRecords_.clear();
    reopenNext_ = 0;
    TMDIChild* last = nullptr;
    for (const QPointer<TMDIChild>& d : reopened) {
        if (d) {
            d->show();
            last = d;
        }
    }
    area->setEnabled(true);
    return last;
}

bool WorkspaceState::CloseQuery() {
    const QList<TMDIChild*> docs = workspace_.Documents();
    for (TMDIChild* d : docs)
        if (!d->FormCloseQuery())
            return false;
    if (!SaveConfig())
        return false;
    for (TMDIChild* d : docs)
        d->SetCloseApproved(true);
    return true;
}

} // namespace orvant
