#include "controller_finder.h"

#include "language/controller_models.h"
#include "link/comm_port_driver.h"
#include "link/sine_check_table.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace orvant {

namespace {
// Time the controller may take to start its answer.
constexpr double kControllerMargin = 0.2;
// Bits of one character on the line: start, 8 data, stop.
constexpr double kBitsPerCharacter = 10.0;
constexpr int kServiceRoundMs = 5;
// After the first byte of an answer, how long more bytes are looked for: a few characters
// on the wire and a margin for the system's delivery.
constexpr double kSettleCharacters = 3.0;
constexpr double kSettleMargin = 0.03;

std::optional<TComPortBaudRate> SpeedOf(int rate) {
    for (int i = br110; i <= br115200; ++i) {
        const auto speed = static_cast<TComPortBaudRate>(i);
        if (BaudRateValue(speed) == rate)
            return speed;
    }
    return std::nullopt;
}

int RandomCheckNumber() {
    static std::mt19937 engine(static_cast<std::mt19937::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> draw(1, 127);
    return draw(engine);
}
} // namespace

std::string FoundController::ModelName() const {
    if (modelAnswer)
        if (const auto model = ModelByAnswer(*modelAnswer))
            return std::string(model->name);
    return "unknown";
}

std::string FoundController::Summary() const {
    return ModelName() + " on " + device + " at " + std::to_string(rate) + " Bd";
}

std::vector<int> FindRateOrder(std::optional<int> lastFound) {
    std::vector<int> order;
    auto add = [&order](int rate) {
        if (std::find(kControllerRates.begin(), kControllerRates.end(), rate) !=
                kControllerRates.end() &&
            std::find(order.begin(), order.end(), rate) == order.end())
            order.push_back(rate);
    };
    if (lastFound)
        add(*lastFound);
    for (int rate : {4800, 2400, 9600, 1200, 600, 300})
        add(rate);
    return order;
}

double ReplyWindowSeconds(int rate, std::size_t commandLength) {
    const double characters = static_cast<double>(commandLength + 1); // and the answer byte
    return characters * kBitsPerCharacter / std::max(rate, 1) + kControllerMargin;
}

double SettleSeconds(int rate) {
    return kSettleCharacters * kBitsPerCharacter / std::max(rate, 1) + kSettleMargin;
}

std::string DeviceIdentity(const std::string& path) {
    // The device number of a device node: a by-id link, /dev/ttyUSB0 and a second node of
    // the same device all lead to it. Else the path with its links resolved.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode))
        return "device " + std::to_string(major(st.st_rdev)) + ":" +
               std::to_string(minor(st.st_rdev));
    return CanonicalDevicePath(path);
}

std::vector<FindCandidate> FindCandidates(const std::array<ChannelDevice, kChannelCount>& channels,
                                          const std::vector<SerialPortEntry>& ports,
                                          int firstChannel, const std::vector<std::string>& extra) {
    std::vector<FindCandidate> candidates;
    std::vector<std::string> seen;
    auto add = [&](const std::string& device, int channel) {
        if (device.empty())
            return;
        const std::string key = DeviceIdentity(device);
        if (std::find(seen.begin(), seen.end(), key) != seen.end())
            return;
        seen.push_back(key);
        candidates.push_back({device, channel});
    };
    if (firstChannel >= 0 && firstChannel < kChannelCount)
        add(channels[static_cast<std::size_t>(firstChannel)].device, firstChannel);
    for (int i = 0; i < kChannelCount; ++i)
        add(channels[static_cast<std::size_t>(i)].device, i);
    for (const auto& port : ports)
        if (port.usability.status == PortStatus::Usable)
            add(port.device, -1);
    for (const auto& device : extra)
        add(device, -1);
    return candidates;
}

ControllerFinder::ControllerFinder(const MonotonicClock& clock)
    : drawCheckNumber(RandomCheckNumber), clock_(clock) {}

std::string ProbeOutcomeText(ProbeOutcome outcome) {
    switch (outcome) {
    case ProbeOutcome::Found:
        return "found";
    case ProbeOutcome::NoController:
        return "no controller";
    case ProbeOutcome::Noise:
        return "answers with noise";
    case ProbeOutcome::NotOpened:
        return "not opened";
    case ProbeOutcome::Cancelled:
        break;
    }
    return "search stopped";
}

std::vector<FoundController> ControllerFinder::Find(const std::vector<FindCandidate>& candidates,
                                                    bool stopAtFirst) {
    cancelled_ = false;
    reports_.clear();
    std::vector<FoundController> found;
    const int steps = static_cast<int>(candidates.size() * kControllerRates.size());
    int step = 0;
    for (const auto& candidate : candidates) {
        if (auto controller = Probe(candidate, step, steps)) {
            found.push_back(*controller);
            if (stopAtFirst)
                break;
        }
        if (cancelled_)
            break;
    }
    return found;
}

std::optional<FoundController> ControllerFinder::ProbeDevice(const FindCandidate& candidate) {
    cancelled_ = false;
    reports_.clear();
    int step = 0;
    return Probe(candidate, step, static_cast<int>(kControllerRates.size()));
}

std::optional<FoundController> ControllerFinder::Probe(const FindCandidate& candidate, int& step,
                                                       int steps) {
    const std::vector<int> rates = FindRateOrder(lastFoundRate);
    const int firstStep = step;
    // Every attempt counts, also those a device that does not open skips.
    struct StepsDone {
        int& step;
        int end;
        ~StepsDone() { step = end; }
    } stepsDone{step, firstStep + static_cast<int>(rates.size())};
    reports_.push_back({candidate, ProbeOutcome::NoController, {}});
    ProbeReport& report = reports_.back();
    auto give = [&report](ProbeOutcome outcome, std::string reason = {}) {
        report.outcome = outcome;
        report.reason = std::move(reason);
        return std::nullopt;
    };

    TCommPortDriver port;
    port.channelDevice = [device = candidate.device](TComPortNumber) { return device; };
    port.SetComPortPollingDelay(kServiceRoundMs);
    port.SetOutputTimeout(500);
    port.SetComPortDataBits(db8BITS);
    port.SetComPortParity(ptNONE);
    port.SetComPortStopBits(sb1BITS);
    port.SetComPortHwHandshaking(hhNONE);
    port.SetComPortSwHandshaking(shNONE);
    std::string received;
    QObject::connect(&port, &TCommPortDriver::OnReceiveData,
                     [&received](TCommPortDriver*, const char* data, int size) {
                         received.append(data, static_cast<std::size_t>(size));
                     });

    // Services events until `done` or `seconds` have passed, or the search is cancelled.
    auto waitFor = [this](double seconds, const std::function<bool()>& done) {
        const double deadline = clock_.now() + seconds;
        QTimer ticker;
        ticker.start(kServiceRoundMs);
        while (!done() && !cancelled_ && clock_.now() <= deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        return done();
    };
    auto send = [&port](const std::string& command) {
        const std::string wire = command + '\r';
        return port.Send(wire.data(), static_cast<int>(wire.size())) ==
               static_cast<int>(wire.size());
    };
    // Sends `command` and collects the answer: what came within its window, and whatever
    // followed the first byte for a few character times more. A controller answers one byte.
    auto ask = [&](const std::string& command, double window, int rate) {
        received.clear();
        if (!send(command))
            return false;
        if (waitFor(window, [&] { return !received.empty(); }))
            waitFor(SettleSeconds(rate), [] { return false; });
        return true;
    };

    for (std::size_t i = 0; i < rates.size(); ++i) {
        const int rate = rates[i];
        if (progress &&
            !progress({candidate.device, rate, firstStep + static_cast<int>(i) + 1, steps}))
            cancelled_ = true;
        if (cancelled_)
            return give(ProbeOutcome::Cancelled);
        const auto speed = SpeedOf(rate);
        if (!speed)
            continue;
        port.SetComPortSpeed(*speed); // purges both queues while open
        if (!port.IsOpen() && !port.Open())
            return give(ProbeOutcome::NotOpened, port.LastOpenFailure());

        int n = drawCheckNumber ? drawCheckNumber() : 1;
        if (n < 1 || n > 127)
            n = 1;
        const char expected = static_cast<char>(SineCheckTable[static_cast<std::size_t>(n)]);
        const std::string check = "^" + std::to_string(n);
        if (!ask(check, ReplyWindowSeconds(rate, check.size() + 1), rate))
            return give(ProbeOutcome::NoController); // refuses to be written: no controller
        if (cancelled_)
            return give(ProbeOutcome::Cancelled);
        if (received.size() > 1)
            return give(ProbeOutcome::Noise);
        if (received.size() != 1 || received.front() != expected)
            continue; // nothing, or one wrong byte: not at this rate

        // The link check passed at this rate; a controller names its model with one letter.
        if (!ask("U20", ReplyWindowSeconds(rate, 4) + 0.5, rate))
            return give(ProbeOutcome::NoController);
        if (cancelled_)
            return give(ProbeOutcome::Cancelled);
        if (received.size() > 1)
            return give(ProbeOutcome::Noise);
        if (received.size() != 1 || !ModelByAnswer(static_cast<std::uint8_t>(received.front())))
            return give(ProbeOutcome::NoController);
        report.outcome = ProbeOutcome::Found;
        lastFoundRate = rate;
        return FoundController{candidate.device, candidate.channelIndex, rate,
                               static_cast<std::uint8_t>(received.front())};
    }
    return std::nullopt;
}

} // namespace orvant
