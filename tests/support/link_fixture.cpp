/*
 * Implements the link fixtures. RawPty reads the master until an expected byte count is met and
 * the line then goes quiet. Workbench records the link stack's trace lines, panel texts and beeps
 * through signal connections. SimLinkTest starts the simulator, points COM1 at its slave path and
 * builds a workbench, tearing them down in reverse order.
 */
#include "support/link_fixture.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace orvant::test {

std::vector<std::uint8_t> RawPty::Read(std::size_t expected, double seconds) {
    std::vector<std::uint8_t> out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{master(), POLLIN, 0};
        // Polls in 10 ms slices while short of the expected count and in 50 ms slices after it. A
        // quiet poll after the count is met ends the read, so expected 4 with 6 bytes arriving
        // returns all 6.
        if (::poll(&p, 1, out.size() >= expected ? 50 : 10) > 0) {
            std::uint8_t chunk[1024];
            const ssize_t n = ::read(master(), chunk, sizeof chunk);
            if (n > 0)
                out.insert(out.end(), chunk, chunk + n);
        } else if (out.size() >= expected) {
            break; // nothing more came after the expected count
        }
    }
    return out;
}

void RawPty::Write(const std::vector<std::uint8_t>& bytes) {
    Send(std::string(bytes.begin(), bytes.end()));
}

Workbench::Workbench(const MonotonicClock& clock)
    : stack(session, op, clock, cancel, environment, store, ports, ui), port(stack.Port()),
      link(stack.Link()), setup(stack.Setup()) {
    QObject::connect(&link, &ControllerLink::traceLine,
                     [this](const QString& line) { trace << line; });
    QObject::connect(&setup, &SerialSetup::panelText,
                     [this](int panel, const QString& text) { panels[panel] << text; });
    // Each beep is both counted and passed to the scripted operator as the default sound.
    QObject::connect(&port, &TCommPortDriver::beep, [this] {
        ++beeps;
        op.playSound(Sound::Default);
    });
}

void SimLinkTest::SetUp() {
    std::string error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    // COM1 is set before the workbench exists and undone only after it is gone.
    com1.emplace(1, sim.SlavePath());
    bench = std::make_unique<Workbench>(clock);
}

void SimLinkTest::TearDown() {
    bench.reset();
    sim.Stop();
    com1.reset();
}

void SimLinkTest::OpenLink() {
    ASSERT_TRUE(bench->setup.OpenPort()) << bench->op.events.join("\n").toStdString();
    bench->op.events.clear();
}

std::vector<std::string> SimLinkTest::SimCommands() const {
    std::vector<std::string> out;
    for (const auto& e : sim.Log())
        out.push_back(e.text);
    return out;
}

} // namespace orvant::test
