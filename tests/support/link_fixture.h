#pragma once
// Test helpers for the link: a workbench end (the link stack with a session, a scripted
// operator and a serial setup user interface the test scripts) wired to a controller
// simulator on a pseudo-terminal, a raw pseudo-terminal for exact wire bytes, and a clock the
// test drives.

#include "language/session.h"
#include "link/cancel_request.h"
#include "link/channel_devices.h"
#include "link/comm_port_driver.h"
#include "link/controller_link.h"
#include "link/link_stack.h"
#include "link/monotonic_clock.h"
#include "link/serial_port_list.h"
#include "link/serial_setup.h"
#include "sim/k2207_simulator.h"
#include "support/fixed_serial_port_list.h"
#include "support/pty_pair.h"
#include "support/scoped_env.h"
#include "support/scripted_operator.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvant::test {

// A clock that only moves when told to, or by itself on every sleep and every round of
// servicing events (after delivering what is pending).
class FakeClock : public MonotonicClock {
public:
    double now() const override { return time; }
    void sleepFor(double seconds) const override { time += seconds > 0 ? seconds : 1e-6; }
    void serviceEventsFor(double seconds) const override {
        QCoreApplication::processEvents();
        sleepFor(seconds);
    }
    mutable double time = 1000.0;
};

// A clock that advances by `step` on every reading, so that busy waits end.
class SteppingClock : public MonotonicClock {
public:
    explicit SteppingClock(double step) : step_(step) {}
    double now() const override { return time += step_; }
    void sleepFor(double seconds) const override { time += seconds; }
    void serviceEventsFor(double seconds) const override {
        QCoreApplication::processEvents();
        time += seconds;
    }
    mutable double time = 1000.0;

private:
    double step_;
};

// A clock that gives the readings of a script, one per reading, and then `after` for
// every further one: lands a wait exactly on its boundary.
class ScriptedClock : public MonotonicClock {
public:
    double now() const override {
        if (readings.empty())
            return after;
        const double t = readings.front();
        readings.pop_front();
        return t;
    }
    void sleepFor(double) const override {}
    void serviceEventsFor(double) const override { QCoreApplication::processEvents(); }
    mutable std::deque<double> readings;
    double after = 1000.0;
};

// A raw pseudo-terminal pair whose slave stays open while the workbench closes and reopens
// it; the test reads on the master exactly what was written to the slave.
class RawPty : public PtyPair {
public:
    RawPty() { OpenSlave(); }
    std::string SlavePath() const { return slavePath(); }
    // Everything that has arrived within `seconds`, waiting until `expected` bytes came.
    std::vector<std::uint8_t> Read(std::size_t expected, double seconds = 1.0);
    void Write(const std::vector<std::uint8_t>& bytes);
};

// The serial setup's user interface as a test scripts it: `ask` answers the settings request
// (none: the operator cancels), and every enabling or disabling of the main menus is noted.
class ScriptedSetupUi final : public SerialSetupUi {
public:
    bool AskSettings(SerialChoices& choices, SerialSetup& setup) override {
        ++asked;
        return ask && ask(choices, setup);
    }
    void SetMainMenusEnabled(bool enabled) override {
        menus << (enabled ? "enabled" : "disabled") + (menuNote ? menuNote() : QString());
    }
    std::function<bool(SerialChoices&, SerialSetup&)> ask;
    int asked = 0;
    QStringList menus;
    std::function<QString()> menuNote; // appended to each entry of `menus`
};

// The workbench's end of the link, the link stack built as the workbench builds it, on the
// process environment's channels, a device store of its own and the ports of `ports`.
struct Workbench {
    explicit Workbench(const MonotonicClock& clock);
    Session session;
    ScriptedOperator op;
    CancelRequest cancel;
    ScriptedSetupUi ui;
    EnvironmentLookup environment = ProcessEnvironment;
    QTemporaryDir storeDir;
    ChannelDeviceStore store{storeDir.filePath("serial-ports.conf")};
    FixedSerialPortList ports;
    LinkStack stack;
    TCommPortDriver& port;
    ControllerLink& link;
    SerialSetup& setup;
    QStringList trace;
    std::map<int, QStringList> panels; // every text each panel got, in order
    int beeps = 0;
};

// A simulator on a pseudo-terminal with COM1 pointed at it, and a workbench.
class SimLinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // OpenPort on COM1; fails the test when the port does not open.
    void OpenLink();
    // Texts of the simulator's log, in order.
    std::vector<std::string> SimCommands() const;

    SteadyClock clock;
    sim::K2207Simulator sim;
    std::optional<ScopedChannel> com1; // COM1 at the simulator while the test runs
    std::unique_ptr<Workbench> bench;
};

} // namespace orvant::test
