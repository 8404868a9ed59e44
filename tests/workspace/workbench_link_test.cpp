/*
 * Tests for the main window and its serial link, run against a simulated K2207 controller. The
 * fixture starts the simulator, points ORVANT_COM1 at the simulator's slave path, and builds the
 * form with a trace window. It then builds the link on that form; teardown undoes all of this in
 * reverse order. One test has a serial init requested and checks the status panels, the trace, the
 * menus and that closing the form closes the port. The other sends before setup and checks for a
 * warning, one offered dialog, and no traffic.
 */
#include "language/session.h"
#include "sim/k2207_simulator.h"
#include "workspace/tmain_form.h"
#include "workspace/trace_view.h"
#include "workspace/ttrace_win.h"
#include "workspace/workbench_link.h"
#include "workspace_fixture.h"

#include <QMenu>
#include <QRegularExpression>

#include <memory>

namespace orvant::test {
namespace {

// The main window joined to its link, against the simulator on COM1.
class WorkbenchLinkTest : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        std::string error;
        // If the simulator fails to start, the test stops here and reports the simulator's error
        // text.
        ASSERT_TRUE(sim.Start(&error)) << error;
        // The previous value is kept so TearDown can put the environment back as it found it.
        previousCom1 = qgetenv("ORVANT_COM1");
        // This is set before the form and link exist, so the link sees the simulator as COM1 from
        // the start.
        qputenv("ORVANT_COM1", QByteArray::fromStdString(sim.SlavePath()));
        form = std::make_unique<TMainForm>(session, op);
        // The trace window must exist before the link is built, since both tests read its editor.
        form->Space().CreateTraceWindow();
        link = std::make_unique<WorkbenchLink>(session, op, *form);
        form->show();
    }
    void TearDown() override {
        // The link was built on *form, so it goes first, and the simulator stops only after both
        // are gone.
        link.reset();
        form.reset();
        sim.Stop();
        qputenv("ORVANT_COM1", previousCom1);
        WorkspaceTest::TearDown();
    }

    sim::K2207Simulator sim;
    QByteArray previousCom1;
    Session session;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<WorkbenchLink> link;
};

TEST_F(WorkbenchLinkTest, StartUpSerialSetupFillsThePanelsAndTheTrace) {
    emit form->State().serialInitWanted(); // as a state file with AutoInit set asks
    EXPECT_EQ(form->PanelText(0), "  Type of MCU : K2207B, 2032 bits");
    EXPECT_NE(form->PanelText(1), "Serial: no init");
    EXPECT_TRUE(form->PanelText(2).startsWith("X=All;  M=4;  Q=1;  S=200;  V=1000;  A=64;"))
        << form->PanelText(2).toStdString();
    // The setup exchange leaves at least three trace lines; the exact count is not fixed.
    EXPECT_GE(form->Space().TraceWin()->Editor->LineCount(), 3u);
    for (QMenu* m : form->MainMenus())
        EXPECT_TRUE(m->menuAction()->isEnabled());

    const std::size_t before = form->Space().TraceWin()->Editor->LineCount();
    // One command must add exactly one trace line: the command text, two tabs, then a semicolon.
    link->Link().SendCommand("V1500");
    ASSERT_EQ(form->Space().TraceWin()->Editor->LineCount(), before + 1);
    EXPECT_TRUE(form->Space().TraceWin()->Editor->Line(before).starts_with("V1500\t\t;"));

    EXPECT_TRUE(link->Port().IsOpen());
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(link->Port().IsOpen()) << "the port closes after the state file is written";
}

TEST_F(WorkbenchLinkTest, SendingBeforeSetUpWarnsAndOffersTheSerialSetupDialog) {
    // The queued handler answers the first dialog shown with false, which stands for the operator
    // cancelling.
    op.dialogs.push_back([](QDialog&) { return false; }); // the operator cancels it
    EXPECT_EQ(link->Context().sender.SendCommand("K").status, SendOutcome::NotReady);
    ASSERT_GE(op.events.size(), 2);
    EXPECT_EQ(op.events[0], "Warning: COM port not initiated.\rPlease set Serial Setup Values");
    EXPECT_EQ(op.events.filter(QRegularExpression("^Dialog: ")).size(), 1)
        << op.events.join('|').toStdString();
    // Nothing reaches the trace or the simulator when the port was never set up.
    EXPECT_EQ(form->Space().TraceWin()->Editor->LineCount(), 0u);
    EXPECT_TRUE(sim.Log().empty());
}

} // namespace
} // namespace orvant::test
