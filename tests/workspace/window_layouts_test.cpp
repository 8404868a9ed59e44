// The Window menu's layouts of documents and trace window.

#include "language/session.h"
#include "workspace/tmain_form.h"
#include "workspace/tmdi_child.h"
#include "workspace/trace_view.h"
#include "workspace/ttrace_win.h"
#include "workspace_fixture.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include <memory>

namespace orvant::test {
namespace {

class WindowLayoutsTest : public MainFormFixture {
protected:
    // Writes the file (one "K" line with CRLF by default), queues it as the file dialog's choice,
    // opens it and returns the new active document.
    TMDIChild* Open(const QString& name, const QByteArray& content = "K\r\n") {
        Write(Path(name), content);
        op.files.push_back(Chosen(Path(name)));
        form->RunMenuCommand("FileOpenItemClick");
        return form->Space().ActiveDocument();
    }

    QRect Rect(QMdiSubWindow* w) const { return w->geometry(); }
};

TEST_F(WindowLayoutsTest, WithOnlyTheTraceWindowTileAndCascadeDockItAndStop) {
    // With only the trace window, tile and cascade both dock it at the right. It goes at x = width
    // − 160, y 1, width 155, height − 55; a client area of 800 × 600 gives (640, 1, 155, 545).
    const int w = form->Space().ClientWidth(), h = form->Space().ClientHeight();
    for (const char* layout : {"WindowTileItemClick", "WindowCascadeItemClick"}) {
        form->Space().TraceWin()->setGeometry(3, 40, 155, 50);
        form->RunMenuCommand(layout);
        EXPECT_EQ(Rect(form->Space().TraceWin()), QRect(w - 155 - 5, 1, 155, h - 55));
    }
    // Cascade ran last, so the current mode is Cascaded and the previous one Tiled.
    EXPECT_EQ(form->Layouts().Mode(), LayoutMode::Cascaded);
    EXPECT_EQ(form->Layouts().PreviousMode(), LayoutMode::Tiled);
}

TEST_F(WindowLayoutsTest, TileGivesEachDocumentHalfTheSpaceLeftOfTheTraceWindow) {
    TMDIChild* first = Open("a.TSF");
    TMDIChild* second = Open("b.TSF"); // active
    form->RunMenuCommand("WindowTileItemClick");
    // `left` is where the docked trace window starts. The documents share the room to its left, c
    // = left / 2 each: with left 640, the active second document gets (1, 1, 320, th) and the
    // first (321, 1, 320, th).
    const int left = form->Space().ClientWidth() - 160;
    const int th = form->Space().ClientHeight() - 55;
    EXPECT_EQ(Rect(form->Space().TraceWin()), QRect(left, 1, 155, th));
    const int c = left / 2;
    EXPECT_EQ(Rect(second), QRect(1, 1, c, th));
    EXPECT_EQ(Rect(first), QRect(1 + c, 1, c, th));
    EXPECT_EQ(form->Layouts().Mode(), LayoutMode::Tiled);
}

TEST_F(WindowLayoutsTest, CascadePlacesTheActiveDocumentAt21AndTheNextAt1) {
    TMDIChild* first = Open("a.TSF");
    TMDIChild* second = Open("b.TSF");
    form->RunMenuCommand("WindowCascadeItemClick");
    const int left = form->Space().ClientWidth() - 160;
    const int th = form->Space().ClientHeight() - 55;
    // The active document sits at (21, 21) and the next at (1, 1). Both are 20 smaller than the
    // room left of the trace window in each direction.
    EXPECT_EQ(Rect(second), QRect(21, 21, left - 20, th - 20));
    EXPECT_EQ(Rect(first), QRect(1, 1, left - 20, th - 20));
    EXPECT_EQ(form->Layouts().Mode(), LayoutMode::Cascaded);
}

TEST_F(WindowLayoutsTest, MaximizeToggleAfterTileAndOpeningWhileMaximized) {
    TMDIChild* first = Open("a.TSF");
    TMDIChild* second = Open("b.TSF");
    form->RunMenuCommand("WindowTileItemClick");
    const QRect tiledFirst = Rect(first), tiledSecond = Rect(second);
    const int th = form->Space().ClientHeight() - 55;

    // Maximizing after a tile enlarges only the active document, to the full room left of the
    // trace window. The other document keeps its tiled place.
    form->Action("Maximizewindow1")->trigger();
    EXPECT_EQ(form->Layouts().Mode(), LayoutMode::Maximized);
    EXPECT_EQ(form->Layouts().PreviousMode(), LayoutMode::Tiled);
    EXPECT_EQ(Rect(second), QRect(1, 1, form->Space().ClientWidth() - 155 - 5, th));
    EXPECT_EQ(Rect(first), tiledFirst);

    // Toggling again goes back to the tiled layout and swaps current and previous mode.
    form->RunMenuCommand("Maximizewindow1Click");
    EXPECT_EQ(form->Layouts().Mode(), LayoutMode::Tiled);
    EXPECT_EQ(form->Layouts().PreviousMode(), LayoutMode::Maximized);
    EXPECT_EQ(Rect(second), tiledSecond);

    form->RunMenuCommand("WindowCascadeItemClick");
    form->RunMenuCommand("Maximizewindow1Click");
    // Opening while maximized applies the previous layout, cascade, again. With three documents,
    // the new active one lands two 20-pixel steps in, at (41, 41).
    Open("c.TSF"); // re-applies the layout: back to cascade
    EXPECT_EQ(form->Layouts().Mode(), LayoutMode::Cascaded);
    EXPECT_EQ(form->Space().ChildCount(), 4);
    EXPECT_EQ(Rect(form->Space().ActiveDocument()).topLeft(), QPoint(41, 41));

    // A maximize toggle with neither tile nor cascade before it does nothing.
    form->Layouts().SetModes(LayoutMode::Maximized, LayoutMode::None);
    const QRect before = Rect(first);
    form->RunMenuCommand("Maximizewindow1Click");
    EXPECT_EQ(form->Layouts().Mode(), LayoutMode::Maximized);
    EXPECT_EQ(Rect(first), before);
}

TEST_F(WindowLayoutsTest, ResizingTheMainWindowDocksTheTraceWindow) {
    // Resizing the main window docks the trace window again by the same rule as tile and cascade.
    form->resize(900, 700);
    EXPECT_EQ(Rect(form->Space().TraceWin()),
              QRect(form->Space().ClientWidth() - 160, 1, 155, form->Space().ClientHeight() - 55));
}

TEST_F(WindowLayoutsTest, MinimizeAllNextPreviousAndArrangeIcons) {
    TMDIChild* a = Open("a.TSF");
    TMDIChild* b = Open("b.TSF");
    // From b, Next reaches the trace window and Previous returns to b.
    form->RunMenuCommand("NextWindow1Click");
    EXPECT_EQ(form->Space().MdiArea()->currentSubWindow(), form->Space().TraceWin());
    form->RunMenuCommand("PreviousWindow1Click");
    EXPECT_EQ(form->Space().MdiArea()->currentSubWindow(), b);
    // Minimize all covers the trace window as well as the documents.
    form->RunMenuCommand("WindowMinimizeItemClick");
    EXPECT_TRUE(a->isMinimized());
    EXPECT_TRUE(b->isMinimized());
    EXPECT_TRUE(form->Space().TraceWin()->isMinimized());
    // Arrange icons puts every minimized window on the bottom edge of the viewport, side by side:
    // the same top and different lefts.
    form->RunMenuCommand("WindowArrangeItemClick");
    const int bottom = form->Space().MdiArea()->viewport()->height();
    for (QMdiSubWindow* w : form->Space().MdiArea()->subWindowList())
        EXPECT_EQ(w->geometry().bottom() + 1, bottom);
    EXPECT_EQ(Rect(a).top(), Rect(b).top());
    EXPECT_NE(Rect(a).left(), Rect(b).left());
}

} // namespace
} // namespace orvant::test
