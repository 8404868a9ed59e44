// The calculator in the main window: F4 opens a new one each time, and each counts as a
// child window in the enabling rules, the layouts, printing and the state file without
// being laid out, printed or recorded.

#include "language/state_file.h"
#include "motion/tmotion.h"
#include "support/main_window_keys.h"
#include "workbench_fixture.h"
#include "workspace/tmdi_child.h"
#include "workspace/ttrace_win.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace orvant::test {
namespace {

class MotionWorkspaceTest : public WorkbenchFixture {
protected:
    // Triggers the calculator action and expects exactly one more child, then returns the active
    // subwindow cast to TMotion; the cast gives null if that subwindow is not a calculator, which
    // each caller catches with ASSERT_TRUE.
    TMotion* OpenCalculator() {
        const int before = form->Space().ChildCount();
        form->Action("MotionCalculator1")->trigger();
        EXPECT_EQ(form->Space().ChildCount(), before + 1);
        return qobject_cast<TMotion*>(form->Space().MdiArea()->currentSubWindow());
    }
};

TEST_F(MotionWorkspaceTest, F4OpensANewCalculatorEveryTime) {
    // The shortcut is checked on the action itself, so F4 and the menu item share one path that
    // opens a new calculator on each trigger.
    EXPECT_EQ(form->Action("MotionCalculator1")->shortcut(), QKeySequence("F4"));
    TMotion* first = OpenCalculator();
    ASSERT_TRUE(first);
    TMotion* second = OpenCalculator();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    // Three children: the two calculators plus the trace window, which counts as a child as it
    // does in the tiling test below.
    EXPECT_EQ(form->Space().ChildCount(), 3);
    EXPECT_EQ(second->windowTitle(), "Motion Calculator");
    // A new calculator opens with the focus on its distance field.
    EXPECT_EQ(second->focusWidget(), second->DEdit);

    // Each keeps its own state.
    second->ApplyClick();
    // Apply shows only the second calculator's diagram; the first still has its diagram hidden, so
    // the two share no display state.
    EXPECT_FALSE(second->DiagramHidden());
    EXPECT_TRUE(first->DiagramHidden());
    EXPECT_EQ(first->TEdit->text(), "");
    // Clearing the max velocity and giving a time makes Apply compute the cleared field: 76.65625
    // gives 1000, while the second keeps the 76.66 its own Apply produced.
    first->MEdit->clear();
    first->TEdit->setText("76.65625");
    first->ApplyClick();
    EXPECT_EQ(first->MEdit->text(), "1000");
    EXPECT_EQ(second->TEdit->text(), "76.66");
    // Nothing was reported to the scripted operator during any of these computations.
    EXPECT_TRUE(op.events.isEmpty()) << op.events.join("; ").toStdString();

    // Closing one destroys it and leaves the other.
    QPointer<TMotion> closed(first);
    first->Close->click();
    // Closing deletes the calculator later; flushing the deferred-delete events makes the deletion
    // happen now, so the QPointer turns null before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(form->Space().ChildCount(), 2);
}

TEST_F(MotionWorkspaceTest, TheCalculatorCountsInTheEnablingRules) {
    // With only the trace window open, RunBtn is disabled.
    EXPECT_FALSE(form->Button("RunBtn")->isEnabled());
    TMotion* calculator = OpenCalculator();
    ASSERT_TRUE(calculator);
    EXPECT_TRUE(form->Button("RunBtn")->isEnabled());
    // One calculator enables RunBtn but not TilleBtn, which needs a second child window and turns
    // on once another calculator opens.
    EXPECT_FALSE(form->Button("TilleBtn")->isEnabled());
    OpenCalculator();
    EXPECT_TRUE(form->Button("TilleBtn")->isEnabled());

    form->RunMenuCommand("FileCloseItemClick"); // the active calculator
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->Space().ChildCount(), 2);
    // Back to one calculator, TilleBtn greys again while RunBtn stays enabled.
    EXPECT_FALSE(form->Button("TilleBtn")->isEnabled());
    calculator->CloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // processEvents lets queued updates run before the count and RunBtn are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Space().ChildCount(), 1);
    // Once both calculators are gone, RunBtn greys again, as before the first calculator opened.
    EXPECT_FALSE(form->Button("RunBtn")->isEnabled());
}

TEST_F(MotionWorkspaceTest, LayoutsSkipTheCalculatorButCountIt) {
    form->RunMenuCommand("FileNewItemClick");
    form->RunMenuCommand("FileNewItemClick");
    TMotion* calculator = OpenCalculator();
    ASSERT_TRUE(calculator);
    const QRect before = calculator->geometry();

    form->RunMenuCommand("WindowTileItemClick");
    // Tiling splits the width left of the trace window into three equal columns; with the trace
    // window at x 600 each document is 200 wide, while the calculator is counted but not moved.
    const int column = form->Space().TraceWin()->x() / 3; // N = 4: two documents, trace, calculator
    const QList<TMDIChild*> docs = form->Space().Documents();
    ASSERT_EQ(docs.size(), 2);
    for (TMDIChild* d : docs)
        EXPECT_EQ(d->width(), column);
    EXPECT_EQ(calculator->geometry(), before);

    form->RunMenuCommand("WindowCascadeItemClick");
    // Each cascaded document ends 2 × 20 pixels short of the trace window's left edge; with the
    // trace window at x 600 both are 560 wide.
    const int d = 2 * 20;
    for (TMDIChild* doc : docs)
        EXPECT_EQ(doc->width(), form->Space().TraceWin()->x() - d);
    EXPECT_EQ(calculator->geometry(), before);

    form->Space().MdiArea()->setActiveSubWindow(calculator);
    // Maximize with the calculator active leaves its geometry unchanged and does not maximize it.
    form->RunMenuCommand("Maximizewindow1Click");
    EXPECT_EQ(calculator->geometry(), before);
    EXPECT_FALSE(calculator->isMaximized());
}

TEST_F(MotionWorkspaceTest, PrintWithTheCalculatorActivePrintsNothing) {
    form->RunMenuCommand("FileNewItemClick");
    ASSERT_TRUE(OpenCalculator());
    // Printing while the calculator is the active child reports nothing to the operator.
    form->RunMenuCommand("PrintBtnClick");
    EXPECT_TRUE(op.events.isEmpty()) << op.events.join("; ").toStdString();
}

TEST_F(MotionWorkspaceTest, TheStateFileCountsTheCalculatorWithoutARecord) {
    form->RunMenuCommand("FileNewItemClick");
    ASSERT_TRUE(OpenCalculator());
    // SaveConfig writes the state file, which is read back and decoded.
    ASSERT_TRUE(form->State().SaveConfig());
    const QByteArray raw = Read(kStateFileName);
    const std::vector<std::uint8_t> bytes(raw.begin(), raw.end());
    const StateFileRead read = DecodeStateFile(bytes);
    // The child count includes the trace window, the document and the calculator, yet only the
    // document has a record.
    EXPECT_EQ(read.Content.ChildCount, 3);
    EXPECT_EQ(read.Content.Documents.size(), 1u);
    // The exact length pins the file down, so an extra record for the calculator would fail it.
    EXPECT_EQ(bytes.size(), 93u + 276u + 276u);
}

TEST_F(MotionWorkspaceTest, TheCalculatorsLettersReachItsControlsBeforeTheMenus) {
    form->activateWindow();
    // Key presses are delivered only to an active window, so the test waits for activation before
    // pressing anything.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QPointer<TMotion> calculator = OpenCalculator();
    ASSERT_TRUE(calculator);
    ASSERT_EQ(QApplication::focusWidget(), calculator->DEdit);
    // Every letter of the main window the calculator does not carry still reaches it.
    ExpectUncarriedKeysReachTheMainWindow(*form, calculator, calculator->DEdit);

    const struct {
        const char* name;
        int key;
        const char* reached;
    } cases[] = {
        {"Distance", Qt::Key_D, "focus DEdit"},
        {"Time, not the trace window's Alt+T", Qt::Key_T, "focus TEdit"},
        {"Acceleration", Qt::Key_A, "focus AEdit"},
        {"Max velocity, not the Move menu", Qt::Key_M, "focus MEdit"},
        {"S/S velocity, not the Sequencer menu", Qt::Key_S, "focus SEdit"},
        {"Apply, not the Program menu: computes, the focus stays", Qt::Key_P, "focus SEdit"},
    };
    // The probe presses a plain letter and reports where it went, such as "focus DEdit".
    MainWindowKeyProbe probe(*form);
    // An empty time field lets the Apply press in the loop fill it, checked after the loop.
    calculator->TEdit->clear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(probe.Press(c.key), c.reached);
    }
    // The diagram may appear only after further events, so the test polls for up to 2000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calculator->DiagramHidden(); }, 2000));
    EXPECT_EQ(calculator->TEdit->text(), "76.66");
    // After the computation Apply is greyed, yet P still lands on SEdit, the same place it reached
    // before.
    EXPECT_FALSE(calculator->Apply->isEnabled());
    EXPECT_EQ(probe.Press(Qt::Key_P), "focus SEdit") << "a greyed Apply keeps its letter";
    EXPECT_TRUE(op.events.isEmpty()) << op.events.join("; ").toStdString();

    // Close, not the Configuration menu.
    EXPECT_EQ(probe.Press(Qt::Key_C).left(5), "focus");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Deferred deletes are flushed on each poll so the QPointer can turn null.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return calculator.isNull();
        },
        2000));
    // With the calculator gone, only the trace window is left.
    EXPECT_EQ(form->Space().ChildCount(), 1);
}

} // namespace
} // namespace orvant::test
