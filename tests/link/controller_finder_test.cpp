// Finding a controller: simulators that hear one rate only, over pseudo-terminals.

#include "link/comm_port_driver.h"
#include "link/controller_finder.h"
#include "link/monotonic_clock.h"
#include "sim/k2207_simulator.h"
#include "support/pty_pair.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <random>
#include <regex>
#include <set>
#include <thread>

namespace orvant {
namespace {

using sim::K2207Simulator;
using sim::SimOptions;

std::unique_ptr<K2207Simulator> StartSim(int baud, std::uint8_t model = 'B', bool silent = false) {
    SimOptions options;
    options.baud = baud;
    options.modelByte = model;
    options.silent = silent;
    auto sim = std::make_unique<K2207Simulator>(options);
    std::string error;
    EXPECT_TRUE(sim->Start(&error)) << error;
    return sim;
}

// A device that answers every line it gets with `count` random bytes (a modem, another
// instrument), from a thread of its own.
class RandomAnswerer {
public:
    explicit RandomAnswerer(std::size_t count) {
        thread_ = std::thread([this, count] {
            std::mt19937 engine(12345);
            std::uniform_int_distribution<int> byte(0, 255);
            while (running_.load()) {
                pollfd p{pty.master(), POLLIN, 0};
                if (::poll(&p, 1, 10) <= 0)
                    continue;
                char chunk[256];
                const ssize_t n = ::read(pty.master(), chunk, sizeof chunk);
                for (ssize_t i = 0; i < n; ++i) {
                    if (chunk[i] != '\r')
                        continue;
                    std::string answer;
                    for (std::size_t k = 0; k < count; ++k)
                        answer += static_cast<char>(byte(engine));
                    pty.Send(answer);
                }
            }
        });
    }
    ~RandomAnswerer() {
        running_.store(false);
        thread_.join();
    }
    test::PtyPair pty;

private:
    std::atomic<bool> running_{true};
    std::thread thread_;
};

TEST(ControllerFinder, RateOrder) {
    struct Case {
        const char* name;
        std::optional<int> lastFound;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"none found yet: 4800 first", std::nullopt, {4800, 2400, 9600, 1200, 600, 300}},
        {"the last found first", 1200, {1200, 4800, 2400, 9600, 600, 300}},
        {"4800 found last", 4800, {4800, 2400, 9600, 1200, 600, 300}},
        {"a rate no controller uses is ignored", 19200, {4800, 2400, 9600, 1200, 600, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindRateOrder(c.lastFound), c.order);
    }
}

TEST(ControllerFinder, FindsTheRateAndModel) {
    struct Case {
        const char* name;
        int baud;
        std::uint8_t model;
        const char* modelName;
    };
    const Case cases[] = {
        {"normal rate", 2400, 'B', "K2207B"},
        {"slowest rate", 300, 'h', "K2207E4-2x"},
        {"Fast Indexer rate", 9600, 'e', "K2207E1-2x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sim = StartSim(c.baud, c.model);
        SteadyClock clock;
        ControllerFinder finder(clock);
        const auto found = finder.ProbeDevice({sim->SlavePath(), 1});
        ASSERT_TRUE(found);
        EXPECT_EQ(found->rate, c.baud);
        EXPECT_EQ(found->channelIndex, 1);
        EXPECT_EQ(found->modelAnswer, c.model);
        EXPECT_EQ(found->ModelName(), c.modelName);
        EXPECT_EQ(finder.lastFoundRate, c.baud);
        EXPECT_EQ(found->Summary(), std::string(c.modelName) + " on " + sim->SlavePath() + " at " +
                                        std::to_string(c.baud) + " Bd");
    }
}

// Only a controller is found: a device that sends what nobody asked for "answers with noise",
// whatever bytes it sends, and leaves no rate behind.
TEST(ControllerFinder, ADeviceThatSendsNoiseIsNotAController) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += static_cast<char>(b);
    test::PtyPair flood;
    flood.StartStream(everyByte);
    RandomAnswerer random64(64);
    RandomAnswerer random2(2);
    auto talkative = StartSim(0);
    talkative->SetBytesAfterLinkAnswer({'B', 'B'});
    struct Case {
        const char* name;
        std::string device;
        ProbeOutcome outcome;
    };
    const Case cases[] = {
        {"floods every byte value", flood.slavePath(), ProbeOutcome::Noise},
        {"answers 64 random bytes", random64.pty.slavePath(), ProbeOutcome::Noise},
        {"answers 2 random bytes", random2.pty.slavePath(), ProbeOutcome::Noise},
        {"sends more after the right byte", talkative->SlavePath(), ProbeOutcome::Noise},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int attempt = 0; attempt < 3; ++attempt) {
            SteadyClock clock;
            ControllerFinder finder(clock);
            const auto found = finder.Find({{c.device, 0}}, false);
            EXPECT_TRUE(found.empty());
            EXPECT_FALSE(finder.lastFoundRate);
            ASSERT_EQ(finder.Reports().size(), 1u);
            EXPECT_EQ(finder.Reports()[0].outcome, c.outcome);
            EXPECT_EQ(ProbeOutcomeText(finder.Reports()[0].outcome), "answers with noise");
        }
    }
    flood.StopStream();
}

// The link check must pass and U20 name a model: an answer to U20 that is no model letter,
// or none, is no controller of ours.
TEST(ControllerFinder, AModelLetterIsNeededToBeFound) {
    struct Case {
        const char* name;
        std::optional<std::uint8_t> model;
    };
    const Case cases[] = {{"a letter not in the model table", 'Z'}, {"no answer to U20", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sim = StartSim(2400);
        sim->SetRegisterAnswer(20, c.model);
        SteadyClock clock;
        ControllerFinder finder(clock);
        EXPECT_FALSE(finder.ProbeDevice({sim->SlavePath(), -1}));
        EXPECT_FALSE(finder.lastFoundRate);
        ASSERT_EQ(finder.Reports().size(), 1u);
        EXPECT_EQ(finder.Reports()[0].outcome, ProbeOutcome::NoController);
    }
}

// A controller that starts its answers 150 ms late is still within the wait at every rate.
TEST(ControllerFinder, FindsAControllerThatAnswersLate) {
    for (const int baud : {4800, 300}) {
        SCOPED_TRACE(baud);
        auto sim = StartSim(baud, 'E');
        sim->SetAnswerDelay(150);
        SteadyClock clock;
        ControllerFinder finder(clock);
        const auto found = finder.ProbeDevice({sim->SlavePath(), 0});
        ASSERT_TRUE(found);
        EXPECT_EQ(found->rate, baud);
        EXPECT_EQ(found->ModelName(), "K2207E1");
    }
}

// However many names lead to a device (its by-id link, its /dev name, a second node), it is
// probed once, under the first of them.
TEST(ControllerFinder, ADeviceIsProbedOnceWhateverItsNames) {
    auto sim = StartSim(0);
    QTemporaryDir dir;
    const std::string link = dir.filePath("usb-FTDI_FT232R_USB_UART-if00-port0").toStdString();
    ASSERT_EQ(::symlink(sim->SlavePath().c_str(), link.c_str()), 0);
    std::vector<std::string> names = {link, sim->SlavePath()};
    // A second device node of the same device, where the system lets us make one.
    struct stat st {};
    ASSERT_EQ(::stat(sim->SlavePath().c_str(), &st), 0);
    const std::string node = dir.filePath("ttyUSB7").toStdString();
    if (::mknod(node.c_str(), S_IFCHR | 0600, st.st_rdev) == 0)
        names.push_back(node);
    std::array<ChannelDevice, kChannelCount> channels;
    for (int i = 0; i < kChannelCount; ++i)
        channels[static_cast<std::size_t>(i)].device = dir.filePath("absent").toStdString();
    SerialPortEntry listed;
    listed.device = sim->SlavePath();
    listed.byIdPath = link;
    const auto candidates = FindCandidates(channels, {listed}, 0, names);
    std::vector<std::string> devices;
    for (const auto& c : candidates)
        devices.push_back(c.device);
    EXPECT_EQ(devices,
              (std::vector<std::string>{dir.filePath("absent").toStdString(), sim->SlavePath()}));
    SteadyClock clock;
    ControllerFinder finder(clock);
    EXPECT_EQ(finder.Find(candidates, false).size(), 1u);
    ASSERT_TRUE(sim->WaitForLogSize(2, 1.0));
    EXPECT_EQ(sim->Log().size(), 2u); // one link check and one U20: probed once
}

TEST(ControllerFinder, SendsOnlyTheLinkCheckAndU20) {
    // A controller that hears every rate answers at the first one: one link check, one U20.
    auto answering = StartSim(0);
    SteadyClock clock;
    ControllerFinder finder(clock);
    ASSERT_TRUE(finder.ProbeDevice({answering->SlavePath(), -1}));
    ASSERT_TRUE(answering->WaitForLogSize(2, 1.0));
    const auto log = answering->Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(std::regex_match(log[0].text, std::regex(R"(\^\d{1,3})"))) << log[0].text;
    EXPECT_EQ(log[1].text, "U20");

    // A silent one hears the link check at every rate, in the search's order, and nothing else.
    auto silent = StartSim(0, 'B', true);
    finder.lastFoundRate = 600;
    EXPECT_FALSE(finder.ProbeDevice({silent->SlavePath(), -1}));
    std::vector<int> rates;
    for (const auto& entry : silent->Log()) {
        EXPECT_TRUE(std::regex_match(entry.text, std::regex(R"(\^\d{1,3})"))) << entry.text;
        rates.push_back(entry.baud);
    }
    EXPECT_EQ(rates, FindRateOrder(600));
}

TEST(ControllerFinder, TriesTheLastFoundRateFirst) {
    auto sim = StartSim(1200);
    SteadyClock clock;
    ControllerFinder finder(clock);
    finder.lastFoundRate = 1200;
    std::vector<int> tried;
    finder.progress = [&tried](const FindProgress& p) {
        tried.push_back(p.rate);
        return true;
    };
    ASSERT_TRUE(finder.ProbeDevice({sim->SlavePath(), 0}));
    EXPECT_EQ(tried, std::vector<int>{1200});
}

TEST(ControllerFinder, NothingFoundWhereNothingAnswers) {
    auto silent = StartSim(2400, 'B', true);
    SteadyClock clock;
    ControllerFinder finder(clock);
    std::vector<FindProgress> steps;
    finder.progress = [&steps](const FindProgress& p) {
        steps.push_back(p);
        return true;
    };
    const auto found =
        finder.Find({{silent->SlavePath(), 0}, {"/dev/orvant-no-such-port", 1}}, false);
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(finder.Cancelled());
    EXPECT_FALSE(finder.lastFoundRate);
    // The steps count over both devices; the missing one is given up at its first attempt.
    ASSERT_EQ(steps.size(), 7u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].step, static_cast<int>(i) + 1);
        EXPECT_EQ(steps[i].steps, 12);
    }
    EXPECT_EQ(
        std::count_if(steps.begin(), steps.end(),
                      [](const FindProgress& p) { return p.device == "/dev/orvant-no-such-port"; }),
        1);
}

TEST(ControllerFinder, CancelStopsTheSearch) {
    // The second attempt is refused: at most the first link check went out, nothing after it.
    auto first = StartSim(0, 'B', true);
    auto second = StartSim(0, 'B', true);
    SteadyClock clock;
    ControllerFinder finder(clock);
    finder.progress = [](const FindProgress& p) { return p.step < 2; };
    const auto found = finder.Find({{first->SlavePath(), 0}, {second->SlavePath(), 1}}, false);
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(finder.Cancelled());
    EXPECT_LE(first->Log().size() + second->Log().size(), 1u);
}

TEST(ControllerFinder, FindsEveryControllerOrStopsAtTheFirst) {
    auto first = StartSim(4800, 'A');
    auto second = StartSim(2400, 'H');
    SteadyClock clock;
    ControllerFinder finder(clock);
    const std::vector<FindCandidate> candidates = {{first->SlavePath(), 2},
                                                   {second->SlavePath(), -1}};
    const auto all = finder.Find(candidates, false);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].ModelName(), "K2207A");
    EXPECT_EQ(all[1].ModelName(), "K2207E4");
    EXPECT_EQ(all[1].rate, 2400);
    EXPECT_EQ(finder.lastFoundRate, 2400);
    const auto one = finder.Find(candidates, true);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].channelIndex, 2);
}

// Every device at once: a controller that hears only 300 Bd (the last rate tried), silent
// devices listed before it, and one that vanishes during the search. The controller is
// reported, and no device is left open.
TEST(ControllerFinder, SearchesEveryDeviceAtOnceAndLeavesThemClosed) {
    std::vector<std::unique_ptr<K2207Simulator>> silent;
    for (int i = 0; i < 4; ++i)
        silent.push_back(StartSim(0, 'B', true));
    test::PtyPair vanishing; // nothing answers, and the far end goes away
    auto controller = StartSim(300, 'F');
    std::vector<FindCandidate> candidates;
    for (const auto& sim : silent)
        candidates.push_back({sim->SlavePath(), -1});
    candidates.push_back({vanishing.slavePath(), -1});
    candidates.push_back({controller->SlavePath(), 3});

    SteadyClock clock;
    ControllerFinder finder(clock);
    std::set<std::string> tried;
    finder.progress = [&tried](const FindProgress& p) {
        tried.insert(p.device);
        return true;
    };
    QTimer::singleShot(300, [&] { vanishing.CloseMaster(); });
    const int descriptors = test::OpenDescriptorCount();
    const auto found = finder.Find(candidates, true);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].device, controller->SlavePath());
    EXPECT_EQ(found[0].channelIndex, 3);
    EXPECT_EQ(found[0].rate, 300);
    EXPECT_EQ(found[0].ModelName(), "K2207E2");
    EXPECT_EQ(tried.size(), candidates.size());
    EXPECT_EQ(test::OpenDescriptorCount(), descriptors - 1) << "the vanished master alone is gone";
    for (const auto& sim : silent) {
        const OneDevice device(sim->SlavePath());
        TCommPortDriver port(device);
        EXPECT_TRUE(port.Open()) << port.LastOpenFailure();
    }
    const OneDevice device(controller->SlavePath());
    TCommPortDriver port(device);
    EXPECT_TRUE(port.Open()) << port.LastOpenFailure();
}

TEST(ControllerFinder, CandidatesChannelsFirstThenUsablePortsOnce) {
    auto sim = StartSim(0);
    std::array<ChannelDevice, kChannelCount> channels;
    for (int i = 0; i < kChannelCount; ++i)
        channels[static_cast<std::size_t>(i)].device = "/dev/ttyS" + std::to_string(i);
    channels[2].device = sim->SlavePath();
    SerialPortEntry same; // the list's entry for the device of COM3
    same.device = sim->SlavePath();
    SerialPortEntry usb;
    usb.device = "/dev/ttyUSB0";
    SerialPortEntry busy;
    busy.device = "/dev/ttyUSB1";
    busy.usability.status = PortStatus::InUse;
    const auto candidates =
        FindCandidates(channels, {same, usb, busy}, 2, {"/dev/ttyACM0", "/dev/ttyS0"});
    const std::vector<FindCandidate> expected = {{sim->SlavePath(), 2}, {"/dev/ttyS0", 0},
                                                 {"/dev/ttyS1", 1},     {"/dev/ttyS3", 3},
                                                 {"/dev/ttyUSB0", -1},  {"/dev/ttyACM0", -1}};
    EXPECT_EQ(candidates, expected);
}

} // namespace
} // namespace orvant
