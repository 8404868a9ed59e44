#include "link_fixture.h"

#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <thread>

namespace orvant::test {
namespace {

// A workbench whose COM1 is a raw pseudo-terminal that the test reads.
struct WireBench {
    explicit WireBench(const MonotonicClock& clock) : bench(clock) {
        if (!bench.setup.OpenPort())
            ADD_FAILURE() << "port did not open";
        bench.op.events.clear();
        bench.trace.clear();
    }
    RawPty pty;
    ScopedChannel com1{1, pty.SlavePath()};
    Workbench bench;
};

TEST(ControllerLinkWire, WireBytesOfOneCommand) {
    struct Case {
        std::string text;
        std::string wire;
    };
    const std::string long300(300, '7');
    const Case cases[] = {
        {"K", "K\r"},
        {"V1500", "V1500\r"},
        {long300, std::string(255, '7') + "\r"},
        {std::string(255, 'A'), std::string(255, 'A') + "\r"},
        {"\xE9\x01", "\xE9\x01\r"}, // bytes go out as they are
        {"V1500\rK", "V1500\r"},    // one command per send: nothing after a CR
        {"\rK", "\r"},
    };
    SteadyClock clock;
    WireBench w(clock);
    for (const auto& c : cases) {
        w.bench.link.SendCommand(c.text);
        const auto bytes = w.pty.Read(c.wire.size());
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.wire) << c.text.size() << " chars";
    }
    // The trace shows the whole text even where the wire was cut.
    ASSERT_EQ(w.bench.trace.size(), 7);
    EXPECT_TRUE(w.bench.trace[2].startsWith(QString::fromStdString(long300) + "\t;"));
    EXPECT_TRUE(w.bench.op.events.isEmpty());
}

TEST(ControllerLinkWire, EmptyTextSendsAndTracesNothing) {
    SteadyClock clock;
    WireBench w(clock);
    w.bench.link.SendCommand("");
    EXPECT_TRUE(w.pty.Read(1, 0.2).empty());
    EXPECT_TRUE(w.bench.trace.isEmpty());
    EXPECT_FALSE(w.bench.link.LastSendTime().has_value());
}

TEST(ControllerLinkTrace, SentCommandLines) {
    struct Case {
        std::string text;
        QString line;
    };
    const Case cases[] = {
        {"K", "K\t\t;12:34:56"},
        {"A100", "A100\t\t;12:34:56"},
        {"W100000", "W100000\t\t;12:34:56"},  // 7 characters: two TABs
        {"W1000000", "W1000000\t;12:34:56"},  // 8 characters: one TAB
        {"V1500\rXYZ", "V1500\t\t;12:34:56"}, // up to the first carriage return
        {"ABCDEFGH\r", "ABCDEFGH\t;12:34:56"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ControllerLink::SendTraceLine(c.text, "12:34:56"), c.line);
}

TEST(ControllerLinkTrace, ReceivedByteLines) {
    EXPECT_EQ(ControllerLink::InputTraceLine(65), "           INPUT 65");
    EXPECT_EQ(ControllerLink::InputTraceLine(0), "           INPUT 0");
    EXPECT_EQ(ControllerLink::InputTraceLine(255), "           INPUT 255");
}

TEST(ControllerLinkTrace, TimeOfDayHasHoursMinutesSeconds) {
    const QString t = ControllerLink::TimeOfDayText();
    EXPECT_TRUE(
        QRegularExpression("^\\d{1,2}:\\d{2}:\\d{2}( ?[AaPp]\\.?[Mm]\\.?)?$").match(t).hasMatch())
        << t.toStdString();
}

TEST(ControllerLinkWire, SentLineIsTracedWithTheTimeOfDay) {
    SteadyClock clock;
    WireBench w(clock);
    w.bench.link.SendCommand("K");
    ASSERT_EQ(w.bench.trace.size(), 1);
    EXPECT_TRUE(
        QRegularExpression("^K\t\t;\\d{1,2}:\\d{2}:\\d{2}").match(w.bench.trace[0]).hasMatch())
        << w.bench.trace[0].toStdString();
}

TEST(ControllerLinkReceive, BytesGoToTheRingAndTheTraceInOrder) {
    SteadyClock clock;
    Workbench bench(clock);
    const char data[] = {'A', '\x00', '\xff'};
    bench.link.HandleReceiveData(&bench.port, data, 3);
    EXPECT_EQ(bench.trace,
              QStringList({"           INPUT 65", "           INPUT 0", "           INPUT 255"}));
    auto& ring = bench.link.ReceiveBuffer();
    EXPECT_EQ(ring.GetByte(), 65);
    EXPECT_EQ(ring.GetByte(), 0);
    EXPECT_EQ(ring.GetByte(), 255);
    EXPECT_TRUE(ring.IsEmpty());
}

// Before the port is ready the link sends nothing, traces nothing and shows nothing: it says
// so, and the command layer decides what follows.
TEST(ControllerLinkSend, PortNotReadySendsNothingAndSaysSo) {
    RawPty pty;
    const ScopedChannel com1(1, pty.SlavePath());
    SteadyClock clock;
    Workbench bench(clock);
    EXPECT_EQ(bench.link.SendCommand("K").status, SendOutcome::NotReady);
    EXPECT_TRUE(bench.op.events.isEmpty());
    EXPECT_EQ(bench.ui.asked, 0);
    EXPECT_TRUE(bench.trace.isEmpty());
    EXPECT_TRUE(pty.Read(1, 0.2).empty());
}

// With a clock the test drives: the second send waits until strictly more than the gap
// has passed since the first write returned, for every model code.
TEST(ControllerLinkSend, GapIsKeptStrictlyForEveryModelCode) {
    struct Case {
        int code;
        double gap;
    };
    const Case cases[] = {{0, 0.05}, {1, 0.05},  {2, 0.05},  {3, 0.5}, {4, 1.0},
                          {5, 0.05}, {6, 0.05},  {7, 0.5},   {8, 1.0}, {9, 1.0},
                          {10, 1.0}, {11, 0.05}, {255, 0.05}};
    for (const auto& c : cases) {
        SteppingClock clock(0.0001);
        WireBench w(clock);
        w.bench.session.ModelCode() = static_cast<std::uint8_t>(c.code);
        w.bench.link.SendCommand("K");
        const double first = *w.bench.link.LastSendTime();
        w.bench.link.SendCommand("R");
        const double second = *w.bench.link.LastSendTime();
        EXPECT_GT(second - first, c.gap) << "model code " << c.code;
        EXPECT_LT(second - first, c.gap + 0.01) << "model code " << c.code;
        w.pty.Read(4);
    }
}

// A scripted clock that also notes, at every reading, whether the command's bytes were on
// the wire already: the reading just before they appeared is the one the write went out at.
class WireWatchingClock : public ScriptedClock {
public:
    double now() const override {
        pollfd p{master, POLLIN, 0};
        const bool onWire = master >= 0 && ::poll(&p, 1, 0) > 0;
        const double t = ScriptedClock::now();
        if (onWire && !writtenAt)
            writtenAt = last;
        last = t;
        return t;
    }
    int master = -1;
    mutable std::optional<double> writtenAt; // the last reading before the bytes appeared
    mutable double last = 0;
};

// A reading exactly one gap after the last write does not release the next send; only a
// reading past it does, and the write goes out at that reading.
TEST(ControllerLinkSend, AnElapsedTimeEqualToTheGapDoesNotReleaseTheSend) {
    WireWatchingClock clock;
    WireBench w(clock);
    w.bench.session.ModelCode() = 4; // 1.0 s
    clock.readings = {1000.0};
    w.bench.link.SendCommand("K");
    ASSERT_EQ(*w.bench.link.LastSendTime(), 1000.0);
    w.pty.Read(2);
    clock.master = w.pty.master();
    clock.readings = {1001.0, 1001.0, 1001.0, 1001.0, 1001.0};
    clock.after = 1001.5;
    w.bench.link.SendCommand("R");
    ASSERT_TRUE(clock.writtenAt) << "the bytes never reached the wire";
    EXPECT_EQ(*clock.writtenAt, 1001.5) << "written while the clock read the gap";
    EXPECT_EQ(*w.bench.link.LastSendTime(), 1001.5);
    w.pty.Read(2);
}

TEST(ControllerLinkSend, FirstSendIsNotDelayed) {
    SteppingClock clock(0.0001);
    WireBench w(clock);
    w.bench.session.ModelCode() = 4;
    const double before = clock.time;
    w.bench.link.SendCommand("K");
    EXPECT_LT(*w.bench.link.LastSendTime() - before, 0.01);
}

TEST_F(SimLinkTest, SendGapIsNeverShorterAtTheController) {
    // Measured at the simulator: the first byte of a command never arrives before the gap
    // has passed since the previous write returned (both on the steady clock).
    struct Case {
        int code;
        double gap;
        int sends;
    };
    const Case cases[] = {{0, 0.05, 6}, {3, 0.5, 3}, {4, 1.0, 2}};
    OpenLink();
    std::size_t logged = 0;
    for (const auto& c : cases) {
        bench->session.ModelCode() = static_cast<std::uint8_t>(c.code);
        std::vector<double> sentAt;
        for (int i = 0; i < c.sends; ++i) {
            std::string command = "F"; // appended: g++ 12 -O3 warns falsely on "F" + temporary
            command += std::to_string(i + 1);
            bench->link.SendCommand(command);
            sentAt.push_back(*bench->link.LastSendTime());
        }
        logged += static_cast<std::size_t>(c.sends);
        ASSERT_TRUE(sim.WaitForLogSize(logged, 2.0));
        const auto log = sim.Log();
        for (int i = 1; i < c.sends; ++i) {
            const auto& entry = log[logged - static_cast<std::size_t>(c.sends - i)];
            const double arrived = static_cast<double>(entry.micros) / 1e6;
            EXPECT_GE(arrived + 1e-6, sentAt[static_cast<std::size_t>(i - 1)] + c.gap)
                << "model code " << c.code << ", command " << entry.text;
        }
    }
}

// A wait that services events sleeps in the event loop: one second of it costs the processor
// far less than a second, whichever wait it is.
TEST_F(SimLinkTest, AServicedWaitOfOneSecondCostsLittleProcessorTime) {
    OpenLink();
    sim.SetSilent(true);
    auto cpuSeconds = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    struct Case {
        const char* name;
        std::function<void()> wait;
    };
    const Case cases[] = {
        {"reply wait without a reply", [this] { EXPECT_FALSE(bench->link.WaitForReply(1.0)); }},
        {"serviced pause", [this] { bench->link.WaitSeconds(1.0, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        const double cpuBefore = cpuSeconds();
        c.wait();
        const double cpu = cpuSeconds() - cpuBefore;
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(took, 1.0);
        EXPECT_LT(cpu, 0.2) << "the wait kept the processor busy";
    }
}

TEST(ControllerLinkWait, ByteAlreadyThereAnswersAtOnce) {
    FakeClock clock;
    Workbench bench(clock);
    bench.link.ReceiveBuffer().PutByte(1);
    EXPECT_TRUE(bench.link.WaitForReply(0.7));
    EXPECT_LT(clock.time - 1000.0, 0.001);
}

TEST(ControllerLinkWait, TimesOutOnTheClockDeadline) {
    SteppingClock clock(0.01);
    Workbench bench(clock);
    const double start = clock.time;
    EXPECT_FALSE(bench.link.WaitForReply(0.7));
    EXPECT_GT(clock.time - start, 0.7);
}

TEST(ControllerLinkWait, ByteInTheRoundTheDeadlinePassesCountsAsNone) {
    FakeClock clock;
    Workbench bench(clock);
    QTimer::singleShot(0, [&] {
        bench.link.ReceiveBuffer().PutByte(42);
        clock.time += 1.0; // the deadline passes in the same round
    });
    EXPECT_FALSE(bench.link.WaitForReply(0.7));
    EXPECT_FALSE(bench.link.ReceiveBuffer().IsEmpty());
}

// A byte that arrives in the round whose reading is exactly the deadline is in time; one
// whose reading is just past it is not.
TEST(ControllerLinkWait, AByteOnTheDeadlineCountsAndOneJustPastItDoesNot) {
    const double deadline = 1000.0 + 0.7;
    struct Case {
        const char* name;
        double reading;
        bool answered;
    };
    const Case cases[] = {
        {"on the deadline", deadline, true},
        {"just past it", std::nextafter(deadline, 2000.0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedClock clock;
        Workbench bench(clock);
        clock.readings = {1000.0, c.reading};
        clock.after = 2000.0;
        QTimer::singleShot(0, [&] { bench.link.ReceiveBuffer().PutByte(42); });
        EXPECT_EQ(bench.link.WaitForReply(0.7), c.answered);
    }
}

TEST(ControllerLinkWait, WaitSecondsWithoutServicingDeliversNothing) {
    SteadyClock clock;
    RawPty pty;
    const ScopedChannel com1(1, pty.SlavePath());
    Workbench bench(clock);
    ASSERT_TRUE(bench.setup.OpenPort());
    pty.Write({7});
    const double start = clock.now();
    bench.link.WaitSeconds(0.15, false);
    EXPECT_GE(clock.now() - start, 0.15);
    EXPECT_TRUE(bench.link.ReceiveBuffer().IsEmpty());
    bench.link.WaitSeconds(0.15, true); // servicing: the port delivers
    EXPECT_EQ(bench.link.ReceiveBuffer().GetByte(), 7);
}

// The reply ends the wait as it arrives, with that byte, long before the deadline.
TEST_F(SimLinkTest, AReplyEndsTheWaitWithThatByte) {
    OpenLink();
    bench->link.ReceiveBuffer().Clear();
    bench->link.SendCommand("U20");
    const double start = clock.now();
    ASSERT_TRUE(bench->link.WaitForReply(5.0));
    EXPECT_LT(clock.now() - start, 5.0);
    EXPECT_EQ(bench->link.ReceiveBuffer().GetByte(), 'B');
    EXPECT_EQ(bench->trace.last(), "           INPUT 66");
}

// Each serviced wait, asked to end by a handler that runs inside it, ends at once as a
// cancellation: a send gap without sending or tracing, a reply wait as no reply, a pause
// early; and the request stays until it is withdrawn.
TEST(ControllerLinkWait, ACancelledWaitEndsAtOnceAsACancellation) {
    struct Case {
        const char* name;
        std::function<void(WireBench&)> wait;
    };
    const Case cases[] = {
        {"send gap",
         [](WireBench& w) {
             EXPECT_EQ(w.bench.link.SendCommand("R").status, SendOutcome::Cancelled);
             EXPECT_EQ(w.bench.trace.size(), 1) << "only the first command is traced";
         }},
        {"reply wait", [](WireBench& w) { EXPECT_FALSE(w.bench.link.WaitForReply(1.0)); }},
        {"pause", [](WireBench& w) { w.bench.link.WaitSeconds(1.0, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SteadyClock clock;
        WireBench w(clock);
        w.bench.session.ModelCode() = 4; // 1.0 s gap
        w.bench.link.SendCommand("K");
        QTimer::singleShot(50, [&] { w.bench.link.RequestCancel(); });
        const double start = clock.now();
        c.wait(w);
        EXPECT_LT(clock.now() - start, 0.9);
        EXPECT_EQ(w.bench.link.SendCommand("K").status, SendOutcome::Cancelled);
        w.bench.link.ClearCancel();
        w.bench.session.ModelCode() = 0;
        EXPECT_TRUE(w.bench.link.SendCommand("K").sent());
        const auto wire = w.pty.Read(4);
        EXPECT_EQ(std::string(wire.begin(), wire.end()), "K\rK\r");
    }
}

// A device that vanishes during a reply wait ends it at once as no answer; identification
// then reports the missing answer as it does for a silent controller.
TEST_F(SimLinkTest, AVanishedDeviceEndsAReplyWaitAsNoAnswer) {
    OpenLink();
    sim.SetSilent(true);
    bench->link.SendCommand("U1");
    QTimer::singleShot(100, [&] { sim.Stop(); });
    const double start = clock.now();
    EXPECT_FALSE(bench->link.WaitForReply(5.0));
    EXPECT_LT(clock.now() - start, 5.0);
    EXPECT_TRUE(bench->port.DeviceLost());
}

TEST_F(SimLinkTest, ControllerThatVanishesLeavesTheLinkUsable) {
    OpenLink();
    sim.Stop(); // the line hangs up under the open port
    const double start = clock.now();
    bench->link.SendCommand("K");
    EXPECT_FALSE(bench->link.WaitForReply(0.2));
    EXPECT_LT(clock.now() - start, 2.0); // no output time-out on a dead line
    EXPECT_EQ(bench->trace.size(), 1);   // the command is still traced
    EXPECT_TRUE(bench->port.IsOpen());
}

} // namespace
} // namespace orvant::test
