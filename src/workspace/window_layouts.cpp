/*
 * Applies the Window menu's layouts. It computes rectangles with the geometry helpers and sets
 * them on the workspace's sub-windows. mode_ and previous_ remember the layout in force and the
 * one before it, so Maximize can toggle back and Reapply can redo the current layout after
 * documents change. Tile and cascade place documents in visit order, the active one first. The
 * docked trace window's position and height bound the space the documents fill.
 */
#include "workspace/window_layouts.h"

#include "language/window_geometry.h"
#include "workspace/tmdi_child.h"
#include "workspace/ttrace_win.h"
#include "workspace/workspace.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace orvant {

namespace {

void Place(QMdiSubWindow* window, const WindowRect& r) {
    // Minimised or maximised windows are restored first, so the rectangle is applied to a normal
    // window.
    if (window->isMinimized() || window->isMaximized())
        window->showNormal();
    window->setGeometry(r.left, r.top, r.width, r.height);
}

// The documents in visit order, the active one first.
QList<QMdiSubWindow*> DocumentsInVisitOrder(const Workspace& workspace) {
    QList<QMdiSubWindow*> out;
    // The qobject_cast leaves out the trace window and any other sub-window that is not a
    // document.
    for (QMdiSubWindow* w : workspace.VisitOrder())
        if (qobject_cast<TMDIChild*>(w))
            out << w;
    return out;
}

} // namespace

void WindowLayouts::SetModes(LayoutMode mode, LayoutMode previous) {
    mode_ = mode;
    previous_ = previous;
}

void WindowLayouts::Enter(LayoutMode mode) {
    // The replaced mode becomes previous_, which Maximize returns to.
    previous_ = mode_;
    mode_ = mode;
}

void WindowLayouts::DockTraceWindow() {
    TTraceWin* trace = workspace_.TraceWin();
    if (!trace)
        return;
    const WindowRect r =
        DockedTraceRect(workspace_.ClientWidth(), workspace_.ClientHeight(), trace->width());
    trace->setGeometry(r.left, r.top, r.width, r.height);
}

void WindowLayouts::Tile() {
    Arrange(LayoutMode::Tiled, &TiledRect);
}

void WindowLayouts::Cascade() {
    Arrange(LayoutMode::Cascaded, &CascadedRect);
}

void WindowLayouts::Arrange(LayoutMode mode, WindowRect (*rectOf)(int, int, int, int)) {
    Enter(mode);
    // The trace window is docked even when no document is placed afterwards.
    DockTraceWindow();
    const int n = workspace_.ChildCount();
    TTraceWin* trace = workspace_.TraceWin();
    // Documents are placed only with a count of at least two, a current sub-window and a trace
    // window. The count from ChildCount is passed to rectOf as the total.
    if (n < 2 || !workspace_.MdiArea()->currentSubWindow() || !trace)
        return;
    int index = 0;
    for (QMdiSubWindow* w : DocumentsInVisitOrder(workspace_))
        Place(w, rectOf(index++, n, trace->x(), trace->height()));
}

void WindowLayouts::Maximize() {
    // Maximize while maximised returns to tile or cascade; with any other earlier mode it does
    // nothing.
    if (mode_ == LayoutMode::Maximized) {
        if (previous_ == LayoutMode::Tiled)
            Tile();
        else if (previous_ == LayoutMode::Cascaded)
            Cascade();
        return;
    }
    Enter(LayoutMode::Maximized);
    TTraceWin* trace = workspace_.TraceWin();
    if (!trace)
        return;
    // The trace is resized first, because the document's rectangle is built from the trace's new
    // width and height.
    const WindowRect t = MaximizedTraceRect(workspace_.ClientHeight(), trace->x(), trace->width());
    trace->setGeometry(t.left, t.top, t.width, t.height);
    TMDIChild* doc = workspace_.ActiveDocument();
    if (workspace_.ChildCount() > 1 && doc)
        Place(doc,
              MaximizedDocumentRect(workspace_.ClientWidth(), trace->width(), trace->height()));
}

void WindowLayouts::Reapply() {
    // LayoutMode::None falls to the last branch and maximises.
    if (mode_ == LayoutMode::Tiled)
        Tile();
    else if (mode_ == LayoutMode::Cascaded)
        Cascade();
    else
        Maximize();
}

void WindowLayouts::MinimizeAll() {
    const auto windows = workspace_.MdiArea()->subWindowList(QMdiArea::CreationOrder);
    // Windows are minimised in reverse creation order, newest first.
    for (qsizetype i = windows.size() - 1; i >= 0; --i)
        windows[i]->showMinimized();
}

void WindowLayouts::ArrangeIcons() {
    std::vector<QMdiSubWindow*> minimised;
    std::vector<WindowSize> sizes;
    for (QMdiSubWindow* w : workspace_.MdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        if (w->isMinimized()) {
            minimised.push_back(w);
            sizes.push_back({w->width(), w->height()});
        }
    }
    // The viewport's width and bottom edge bound the icon positions, and places is indexed in step
    // with minimised.
    const QRect area = workspace_.MdiArea()->viewport()->rect();
    const std::vector<WindowPosition> places =
        ArrangedIconPositions(sizes, area.width(), area.bottom());
    for (std::size_t i = 0; i < minimised.size(); ++i)
        minimised[i]->move(places[i].left, places[i].top);
}

} // namespace orvant
