// The workbench stays live while the link waits: other commands are refused meanwhile, and
// closing the main window first ends the running command, then closes as usual.

#include "link/comm_port_driver.h"
#include "link/controller_link.h"
#include "realmove/move_requests.h"
#include "transfer/tdownload_progress_dlg.h"
#include "transfer_fixture.h"
#include "workspace/trace_view.h"
#include "workspace/ttrace_win.h"
#include "workspace/workspace.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

namespace orvant::test {
namespace {

class ServicedWaitsTest : public TransferTest {
protected:
    // The Real Move panel's requests, through the command layer's sender.
    MoveRequests& Requests() {
        if (!requests_)
            requests_.emplace(session, link->Link(), link->Context().sender);
        return *requests_;
    }
    std::optional<MoveRequests> requests_;

    bool SimHeard(const std::string& text) const {
        const auto commands = SimCommands();
        return std::find(commands.begin(), commands.end(), text) != commands.end();
    }
};

// Kill ("K") is tried while each kind of wait runs: the one-command guard refuses it with the
// default beep alone, and no K reaches the controller.
TEST_F(ServicedWaitsTest, AMenuCommandDuringEachKindOfWaitIsRefusedWithTheBeep) {
    struct Case {
        const char* name;
        int attemptAfterMs; // into the wait
        std::function<void()> prepare;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"send gap of a download", 150,
         [&] {
             session.ModelCode() = 3; // 0.5 s: one gap, no progress dialog
             OpenLink();
             NewDocument({"V1000", "V1200"});
         },
         [&] { Run("ExecuteActiveWin1Click"); }},
        {"reset wait of the serial setup", 150,
         [&] { op.dialogs.push_back(ScriptedOperator::press(true)); }, // Reset MCU ticked
         [&] { Run("SetSerialClick"); }},
        {"reply wait of a position read", 150,
         [&] {
             OpenLink();
             sim.SetSilent(true);
         },
         [&] { form->Commands().RunExclusive([&] { Requests().ReadPosition(); }); }},
        {"pause before a Real Move command", 40,
         [&] {
             OpenLink();
             session.PendingMoveCommand = "F400";
         },
         [&] {
             form->Commands().RunExclusive(
                 [&] { Requests().MoveCommand(MoveRequest::PendingCommand); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        QStringList attempt;
        bool attempted = false;
        QTimer::singleShot(c.attemptAfterMs, form.get(), [&] {
            attempted = form->Commands().Busy();
            const auto before = op.events.size();
            form->Action("Kill1")->trigger();
            attempt = op.events.mid(before);
        });
        c.command();
        EXPECT_TRUE(attempted) << "the attempt came after the command";
        EXPECT_EQ(attempt, QStringList{"Sound: Default"});
        sim.WaitForLogSize(sim.Log().size() + 1, 0.2);
        EXPECT_FALSE(SimHeard("K"));
        sim.SetSilent(false);
        op.events.clear();
    }
}

TEST_F(ServicedWaitsTest, ClosingTheMainWindowDuringADownloadStopsItBetweenLinesAndCloses) {
    session.ModelCode() = 3; // 0.5 s between lines, with the progress dialog
    OpenLink();
    NewDocument({"K", "R", "K", "R"});
    QTimer::singleShot(150, form.get(), [&] {
        EXPECT_TRUE(form->findChild<TDownloadProgressDlg*>()->isVisible());
        form->close(); // during the first send gap
        EXPECT_TRUE(form->isVisible()) << "the close waits for the download to end";
    });
    EXPECT_TRUE(Run("ExecuteActiveWin1Click"));
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(QFileInfo::exists(Path("orv_win.ini")));
    EXPECT_FALSE(link->Port().IsOpen());
    EXPECT_FALSE(sim.WaitForLogSize(2, 0.8));
    EXPECT_EQ(SimCommands(), std::vector<std::string>{"K"});
    EXPECT_EQ(form->Space().TraceWin()->Editor->LineCount(), 1u) << "the unsent line is not traced";
    EXPECT_TRUE(op.events.isEmpty()) << op.events.join('|').toStdString();
}

// The start-up serial setup ends in its reset wait as a cancellation: no box says that the
// controller did not answer, nothing more is sent, and the close runs.
TEST_F(ServicedWaitsTest, ClosingDuringTheStartUpSerialSetupEndsItQuietly) {
    QTimer::singleShot(150, form.get(), [&] { form->close(); });
    form->Commands().RunExclusive([&] { link->Setup().SerialInit(); });
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(QFileInfo::exists(Path("orv_win.ini")));
    EXPECT_FALSE(link->Port().IsOpen());
    EXPECT_FALSE(sim.WaitForLogSize(2, 0.3));
    EXPECT_EQ(SimCommands(), std::vector<std::string>{"\\"});
    EXPECT_EQ(op.events, QStringList{"Sound: Default"}) << "only the port's open beep";
}

// The download reads the lines it took at its start: closing their document meanwhile
// neither stops it nor sends from a destroyed document.
TEST_F(ServicedWaitsTest, ClosingTheDocumentOfARunningDownloadLeavesItsLinesIntact) {
    session.ModelCode() = 3;
    OpenLink();
    NewDocument({"K", "R"});
    QTimer::singleShot(150, form.get(),
                       [&] { form->Space().MdiArea()->currentSubWindow()->close(); });
    EXPECT_TRUE(Run("ExecuteActiveWin1Click"));
    EXPECT_EQ(form->Space().ActiveDocument(), nullptr);
    ASSERT_TRUE(sim.WaitForLogSize(2, 2.0));
    EXPECT_EQ(SimCommands(), (std::vector<std::string>{"K", "R"}));
}

} // namespace
} // namespace orvant::test
