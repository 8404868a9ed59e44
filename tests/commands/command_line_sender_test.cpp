// A command line sent before the port is ready: the link says so, and the command layer warns,
// runs the serial setup through its user interface, and sends the line only if the port is
// ready then.

#include "commands/command_line_sender.h"
#include "link_fixture.h"

#include <gtest/gtest.h>

namespace orvant::test {
namespace {

TEST(CommandLineSender, ANotReadyPortRunsTheSerialSetupBeforeTheLine) {
    struct Case {
        const char* name;
        bool operatorConfirms; // OK in the Serial Setup Dialog, else Cancel
        SendOutcome::Status outcome;
        std::vector<std::string> heard; // by the controller, the link check as "^"
        QStringList events;
    };
    const QString warning = "Warning: COM port not initiated.\rPlease set Serial Setup Values";
    const Case cases[] = {
        {"the operator cancels the setup", false, SendOutcome::NotReady, {}, {warning}},
        {"the setup opens the port",
         true,
         SendOutcome::Sent,
         {"^", "U20", "U15", "K"},
         {warning, "Sound: Default", "Sound: Default", "Message: Succesful connection"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::K2207Simulator sim;
        std::string error;
        ASSERT_TRUE(sim.Start(&error)) << error;
        const ScopedChannel com1(1, sim.SlavePath());
        SteadyClock clock;
        Workbench bench(clock);
        bench.ui.ask = [&c](SerialChoices& choices, SerialSetup&) {
            choices.resetMcu = false;
            return c.operatorConfirms;
        };
        CommandLineSender sender(bench.link, bench.setup, bench.op);
        EXPECT_EQ(sender.SendCommand("K").status, c.outcome);
        EXPECT_EQ(bench.ui.asked, 1);
        EXPECT_EQ(bench.op.events, c.events);
        sim.WaitForLogSize(c.heard.size(), 2.0);
        std::vector<std::string> heard;
        for (const auto& entry : sim.Log())
            heard.push_back(heard.empty() ? entry.text.substr(0, 1) : entry.text);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(SimLinkTest, AReadyPortSendsAtOnce) {
    OpenLink();
    CommandLineSender sender(bench->link, bench->setup, bench->op);
    EXPECT_TRUE(sender.SendCommand("K").sent());
    EXPECT_EQ(bench->ui.asked, 0);
    EXPECT_TRUE(bench->op.events.isEmpty());
    ASSERT_TRUE(sim.WaitForLogSize(1, 2.0));
    EXPECT_EQ(SimCommands(), std::vector<std::string>{"K"});
}

} // namespace
} // namespace orvant::test
