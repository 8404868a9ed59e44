#include "controller_finder.h"

#include "language/controller_models.h"
#include "language/session.h"
#include "link/cancel_request.h"
#include "link/comm_port_driver.h"
#include "link/controller_link.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace orvant {

namespace {
// Time the controller may take to start its answer.
constexpr double kControllerMargin = 0.2;
// Bits of one character on the line: start, 8 data, stop.
constexpr double kBitsPerCharacter = 10.0;
// How often the searching thread looks at its devices when nothing wakes it.
constexpr int kServiceRoundMs = 20;

std::optional<TComPortBaudRate> SpeedOf(int rate) {
    for (int i = br110; i <= br115200; ++i) {
        const auto speed = static_cast<TComPortBaudRate>(i);
        if (BaudRateValue(speed) == rate)
            return speed;
    }
    return std::nullopt;
}

void WakeUp(QThread* thread) {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread))
        dispatcher->wakeUp();
}

// One device's search, shared by its thread and the searching thread. Before each attempt
// the device's thread asks the searching thread to go ahead (the progress callback runs
// there), and waits for the answer.
struct DeviceSearch {
    FindCandidate candidate;
    std::vector<int> rates;
    std::vector<int> checkNumbers; // one per rate, drawn by the searching thread
    CancelRequest cancel;          // the device's link watches it
    QThread* searcher = nullptr;   // the thread that runs Find
    std::unique_ptr<QThread> thread;

    std::mutex mutex;
    std::condition_variable answered;
    int askingRate = 0;          // the rate of the attempt waiting for its go-ahead; 0: none
    std::optional<bool> goAhead; // the searching thread's answer
    bool done = false;
    std::optional<FoundController> found;

    // Asks to try `rate`; true when the search goes on.
    bool Ask(int rate) {
        std::unique_lock lock(mutex);
        askingRate = rate;
        goAhead.reset();
        WakeUp(searcher);
        answered.wait(lock, [this] { return goAhead.has_value(); });
        askingRate = 0;
        return *goAhead;
    }
    void Answer(bool go) {
        {
            const std::lock_guard lock(mutex);
            goAhead = go;
        }
        answered.notify_one();
    }
    void Finish(std::optional<FoundController> result) {
        {
            const std::lock_guard lock(mutex);
            found = std::move(result);
            done = true;
        }
        WakeUp(searcher);
    }
    bool Done() {
        const std::lock_guard lock(mutex);
        return done;
    }
    bool Found() {
        const std::lock_guard lock(mutex);
        return found.has_value();
    }
    int AskingRate() {
        const std::lock_guard lock(mutex);
        return goAhead ? 0 : askingRate;
    }
    // Ends the device's waits at once. Its thread cannot end meanwhile: it needs the lock to
    // finish.
    void Stop() {
        cancel.Request();
        const std::lock_guard lock(mutex);
        if (!done)
            WakeUp(thread.get());
    }
};

// The search of one device, in its own thread: its own port and controller link, the link
// check at each rate in turn, and U20 where the right byte came.
std::optional<FoundController> SearchDevice(DeviceSearch& search, const MonotonicClock& clock) {
    const OneDevice device(search.candidate.device);
    TCommPortDriver port(device);
    port.SetOutputTimeout(500);
    port.SetComPortDataBits(db8BITS);
    port.SetComPortParity(ptNONE);
    port.SetComPortStopBits(sb1BITS);
    port.SetComPortHwHandshaking(hhNONE);
    port.SetComPortSwHandshaking(shNONE);
    Session session; // no model yet: the shortest send gap
    ControllerLink link(session, port, clock, search.cancel);

    for (std::size_t i = 0; i < search.rates.size(); ++i) {
        const int rate = search.rates[i];
        if (!search.Ask(rate))
            return std::nullopt;
        const auto speed = SpeedOf(rate);
        if (!speed)
            continue;
        port.SetComPortSpeed(*speed); // purges both queues while open
        if (!port.IsOpen()) {
            const QSignalBlocker quiet(&port); // no beep for a search
            if (!port.Open())
                return std::nullopt; // missing, busy or refused: nothing to find there
        }
        link.SetPortReady(true);
        const int n = search.checkNumbers[i];
        const auto result =
            link.CheckLink(n, ReplyWindowSeconds(rate, LinkCheckCommand(n).size() + 1));
        if (result == LinkCheckResult::Cancelled)
            return std::nullopt;
        if (result != LinkCheckResult::Matched) {
            // A device that refuses to be written or vanished has no controller behind it.
            if (port.LastSendError() != 0 || port.DeviceLost())
                return std::nullopt;
            continue;
        }
        FoundController found{search.candidate.device, search.candidate.channelIndex, rate,
                              std::nullopt};
        // Whatever came with the link check answer is not the model's letter.
        link.WaitSeconds(0.02, true);
        link.ReceiveBuffer().Clear();
        found.modelAnswer = link.QueryByte("U20", ReplyWindowSeconds(rate, 4) + 0.5);
        return found;
    }
    return std::nullopt;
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

std::vector<FindCandidate> FindCandidates(const std::array<ChannelDevice, kChannelCount>& channels,
                                          const std::vector<SerialPortEntry>& ports,
                                          int firstChannel, const std::vector<std::string>& extra) {
    std::vector<FindCandidate> candidates;
    std::vector<std::string> seen;
    auto add = [&](const std::string& device, int channel) {
        if (device.empty())
            return;
        const std::string canonical = CanonicalDevicePath(device);
        if (std::find(seen.begin(), seen.end(), canonical) != seen.end())
            return;
        seen.push_back(canonical);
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

ControllerFinder::ControllerFinder(const MonotonicClock& clock) : clock_(clock) {}

std::vector<FoundController> ControllerFinder::Find(const std::vector<FindCandidate>& candidates,
                                                    bool stopAtFirst) {
    cancelled_ = false;
    const std::vector<int> rates = FindRateOrder(lastFoundRate);
    const int steps = static_cast<int>(candidates.size() * kControllerRates.size());
    int step = 0;

    std::vector<std::unique_ptr<DeviceSearch>> searches;
    for (const auto& candidate : candidates) {
        auto search = std::make_unique<DeviceSearch>();
        search->candidate = candidate;
        search->rates = rates;
        for (std::size_t i = 0; i < rates.size(); ++i)
            search->checkNumbers.push_back(numbers_.Draw());
        search->searcher = QThread::currentThread();
        searches.push_back(std::move(search));
    }
    for (auto& search : searches) {
        DeviceSearch* s = search.get();
        s->thread.reset(QThread::create([s, this] { s->Finish(SearchDevice(*s, clock_)); }));
        s->thread->start();
    }

    QTimer ticker; // looks at the devices now and then, whatever wakes this thread
    ticker.start(kServiceRoundMs);
    bool stopped = false;
    for (;;) {
        // With stopAtFirst, the candidates after the first where a controller answered are
        // not searched further.
        std::size_t firstFound = searches.size();
        if (stopAtFirst)
            for (std::size_t k = 0; k < searches.size(); ++k)
                if (searches[k]->Found()) {
                    firstFound = k;
                    break;
                }
        bool allDone = true;
        for (std::size_t k = 0; k < searches.size(); ++k) {
            DeviceSearch& search = *searches[k];
            if (search.Done())
                continue;
            allDone = false;
            if (k > firstFound)
                search.Stop();
            if (const int rate = search.AskingRate()) {
                if (!cancelled_ && k <= firstFound) {
                    ++step;
                    if (progress && !progress({search.candidate.device, rate, step, steps}))
                        cancelled_ = true;
                }
                search.Answer(!cancelled_ && k <= firstFound);
            }
        }
        if (cancelled_ && !stopped) {
            stopped = true;
            for (auto& search : searches)
                search->Stop();
        }
        if (allDone)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    for (auto& search : searches)
        search->thread->wait();

    std::vector<FoundController> found;
    for (auto& search : searches) {
        if (!search->found)
            continue;
        found.push_back(*search->found);
        if (stopAtFirst)
            break;
    }
    if (!found.empty())
        lastFoundRate = found.back().rate;
    return found;
}

std::optional<FoundController> ControllerFinder::ProbeDevice(const FindCandidate& candidate) {
    auto found = Find({candidate}, true);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

} // namespace orvant
