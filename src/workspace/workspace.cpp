/*
 * Owns the multi-document area installed as the frame's central widget and tells the rest of the
 * main window when its children change. childrenChanged is emitted on subwindow activation and
 * after CreateTraceWindow and CreateMDIChild. It is also emitted, deferred by a zero-length timer,
 * when a document is destroyed or a child leaves the viewport, and nothing is emitted once Close
 * has run. An event filter on the viewport spreads itself to each child added, so child windows
 * record their normal-state rectangle for NormalGeometry. The trace window's command line gets
 * what JoinCommandLine was given, whether the window or the join comes first.
 */
#include "workspace/workspace.h"

#include "workspace/child_accelerators.h"
#include "workspace/script_assist.h"
#include "workspace/tmdi_child.h"
#include "workspace/trace_command_line.h"
#include "workspace/trace_view.h"
#include "workspace/ttrace_win.h"

#include <QChildEvent>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>

namespace orvant {

Workspace::Workspace(Session& session, Operator& op, QMainWindow& frame)
    : session_(session), op_(op), frame_(frame) {
    mdiArea_ = new QMdiArea;
    mdiArea_->setObjectName("ClientArea");
    // Next and Previous Window, and subWindowList without an argument (as in ChildCount), then
    // walk the children in the order they were made, the same order VisitOrder rotates.
    mdiArea_->setActivationOrder(QMdiArea::CreationOrder);
    mdiArea_->setBackground(frame.palette().brush(QPalette::Dark));
    frame.setCentralWidget(mdiArea_);
    // The subwindows are children of the viewport, so its ChildAdded and ChildRemoved events reach
    // eventFilter.
    mdiArea_->viewport()->installEventFilter(this);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] { emit childrenChanged(); });
    // The Alt+letters of every child window reach its own controls before the menu bar's.
    new ChildAccelerators(mdiArea_, frame.menuBar(), this);

    editorFont_ = QFont("MS Sans Serif");
    editorFont_.setPixelSize(11);
    traceFont_ = editorFont_;
}

Workspace::~Workspace() {
    Close();
}

// A second call, from the destructor after an explicit Close, does nothing. Deleting the area also
// deletes its subwindows through Qt parent ownership, so traceWin_ is only cleared, not deleted.
void Workspace::Close() {
    if (closing_)
        return;
    closing_ = true;
    // Cut first so that activations during the area's teardown emit no childrenChanged.
    disconnect(mdiArea_, nullptr, this, nullptr);
    delete mdiArea_;
    mdiArea_ = nullptr;
    traceWin_ = nullptr;
}

void Workspace::NotifyChildrenChanged() {
    if (!closing_)
        emit childrenChanged();
}

// The notification runs on a later event-loop pass, after the removal or destruction that
// triggered it has finished, so listeners read the children as they are afterwards.
void Workspace::NotifyLater() {
    if (!closing_)
        QTimer::singleShot(0, this, [this] { NotifyChildrenChanged(); });
}

void Workspace::AppendTraceLine(const QString& line) {
    if (traceWin_)
        traceWin_->AppendTraceLine(line);
}

void Workspace::JoinCommandLine(CommandContext& context, CommandRegistry& commands,
                                CommandHistoryFile& history) {
    commandContext_ = &context;
    commands_ = &commands;
    history_ = &history;
    if (traceWin_)
        traceWin_->CommandLine->Attach(context, commands, history);
}

// The window is made only once and later calls reuse it. Either way it is restored to the normal
// state at its current x and height, top 1 and width 155.
TTraceWin* Workspace::CreateTraceWindow() {
    if (!traceWin_) {
        traceWin_ = new TTraceWin(op_);
        traceWin_->Editor->setFont(traceFont_);
        // commands_ and history_ are set together with commandContext_ in JoinCommandLine, so
        // checking one of them is enough.
        if (commandContext_)
            traceWin_->CommandLine->Attach(*commandContext_, *commands_, *history_);
        mdiArea_->addSubWindow(traceWin_);
        traceWin_->setWindowIcon(frame_.windowIcon());
        traceWin_->show();
    }
    QRect r = traceWin_->geometry();
    traceWin_->showNormal();
    traceWin_->setGeometry(r.x(), 1, 155, r.height());
    NotifyChildrenChanged();
    return traceWin_;
}

// Leaves the child hidden and inactive so a batch of windows can be made cheaply. The destroyed
// hook defers the notification because the child is still being torn down when it fires.
TMDIChild* Workspace::AddDocumentWindow() {
    auto* child = new TMDIChild(op_);
    child->SetSession(&session_);
    if (recovery_)
        child->KeepRecoveryIn(*recovery_);
    mdiArea_->addSubWindow(child);
    child->setWindowIcon(frame_.windowIcon());
    connect(child, &QObject::destroyed, this, [this] { NotifyLater(); });
    return child;
}

TMDIChild* Workspace::CreateMDIChild() {
    TMDIChild* child = AddDocumentWindow();
    child->show();
    mdiArea_->setActiveSubWindow(child);
    NotifyChildrenChanged();
    return child;
}

TMDIChild* Workspace::ActiveDocument() const {
    return qobject_cast<TMDIChild*>(mdiArea_->currentSubWindow());
}

void Workspace::RecheckDocuments() {
    for (TMDIChild* doc : Documents())
        doc->Assist()->Schedule();
}

QList<TMDIChild*> Workspace::Documents() const {
    QList<TMDIChild*> out;
    for (QMdiSubWindow* w : mdiArea_->subWindowList(QMdiArea::CreationOrder))
        if (auto* d = qobject_cast<TMDIChild*>(w))
            out << d;
    return out;
}

int Workspace::ChildCount() const {
    return static_cast<int>(mdiArea_->subWindowList().size());
}

QList<QMdiSubWindow*> Workspace::VisitOrder() const {
    QList<QMdiSubWindow*> all = mdiArea_->subWindowList(QMdiArea::CreationOrder);
    // With no active child indexOf gives -1 and start becomes 0. Example: children A, B, C, D with
    // C active give start 2 and the order C, D, A, B. An empty list skips the loop, so the modulo
    // never divides by zero.
    const qsizetype start = std::max<qsizetype>(0, all.indexOf(mdiArea_->currentSubWindow()));
    QList<QMdiSubWindow*> out;
    for (qsizetype i = 0; i < all.size(); ++i)
        out << all[(start + i) % all.size()];
    return out;
}

int Workspace::ClientWidth() const {
    // A panel docked at the left or right of the main window takes its width from the
    // documents' room; without one the whole width is theirs.
    for (const QDockWidget* dock : frame_.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
        const Qt::DockWidgetArea area = frame_.dockWidgetArea(const_cast<QDockWidget*>(dock));
        if (dock->isVisibleTo(&frame_) && !dock->isFloating() &&
            (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea))
            return mdiArea_->width();
    }
    return frame_.width();
}

int Workspace::ClientHeight() const {
    const QMenuBar* bar = frame_.menuBar();
    int height = frame_.height() - (bar->isVisibleTo(&frame_) ? bar->height() : 0);
    // A panel docked at the top or bottom takes its height from the documents' room.
    for (const QDockWidget* dock : frame_.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
        const Qt::DockWidgetArea area = frame_.dockWidgetArea(const_cast<QDockWidget*>(dock));
        if (dock->isVisibleTo(&frame_) && !dock->isFloating() &&
            (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea))
            height -= dock->height();
    }
    return height;
}

// A child minimised or maximised before it ever moved or resized in the normal state has no valid
// stored rectangle (the empty property converts to a null rectangle), so its current geometry is
// given.
QRect Workspace::NormalGeometry(const QMdiSubWindow* window) {
    if (window->isMinimized() || window->isMaximized()) {
        const QRect normal = window->property("restoredGeometry").toRect();
        if (normal.isValid())
            return normal;
    }
    return window->geometry();
}

bool Workspace::eventFilter(QObject* watched, QEvent* event) {
    if (!closing_ && mdiArea_ && watched == mdiArea_->viewport()) {
        // Every child window is watched for its normal rectangle.
        if (event->type() == QEvent::ChildAdded)
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        // A child window that leaves the workspace without another one becoming active (a
        // motion calculator closed by its own button) still changes the child count.
        if (event->type() == QEvent::ChildRemoved)
            NotifyLater();
    }
    // The rectangle of a child in its normal state, kept for the state file while the child
    // is minimised or maximised.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        // The viewport's own moves and resizes also arrive here; the cast drops them.
        auto* window = qobject_cast<QMdiSubWindow*>(watched);
        if (window && !window->isMinimized() && !window->isMaximized())
            window->setProperty("restoredGeometry", window->geometry());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvant
