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

#include <sys/stat.h>
#include <sys/sysmacros.h>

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
    ProbeReport report; // written by the device's thread until it is done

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
// check at each rate in turn, and U20 where exactly the right byte came. Notes in the
// report what it made of the device.
std::optional<FoundController> SearchDevice(DeviceSearch& search, const MonotonicClock& clock) {
    ProbeReport& report = search.report;
    report = {search.candidate, ProbeOutcome::NoController, {}};
    auto give = [&report](ProbeOutcome outcome, std::string reason = {}) {
        report.outcome = outcome;
        report.reason = std::move(reason);
        return std::nullopt;
    };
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
            return give(ProbeOutcome::Cancelled);
        const auto speed = SpeedOf(rate);
        if (!speed)
            continue;
        port.SetComPortSpeed(*speed); // purges both queues while open
        if (!port.IsOpen()) {
            const QSignalBlocker quiet(&port); // no beep for a search
            if (!port.Open())
                return give(ProbeOutcome::NotOpened, port.LastOpenFailure());
        }
        link.SetPortReady(true);
        const int n = search.checkNumbers[i];
        const std::string check = LinkCheckCommand(n);
        const LinkExchange checked =
            link.Exchange(check, ReplyWindowSeconds(rate, check.size() + 1), SettleSeconds(rate));
        if (link.CancelRequested())
            return give(ProbeOutcome::Cancelled);
        if (!checked.written)
            return give(ProbeOutcome::NoController); // refuses to be written: no controller
        const SearchVerdict verdict = JudgeSearchAnswer(checked.answer, ExpectedCheckByte(n));
        if (verdict == SearchVerdict::Noise)
            return give(ProbeOutcome::Noise);
        if (verdict == SearchVerdict::NotHere) {
            if (port.DeviceLost())
                return give(ProbeOutcome::NoController); // vanished: nothing behind it
            continue; // nothing, or one wrong byte: not at this rate
        }

        // The link check passed at this rate; a controller names its model with one letter.
        const LinkExchange model =
            link.Exchange("U20", ReplyWindowSeconds(rate, 4) + 0.5, SettleSeconds(rate));
        if (link.CancelRequested())
            return give(ProbeOutcome::Cancelled);
        if (!model.written)
            return give(ProbeOutcome::NoController);
        switch (JudgeSearchAnswer(model.answer, std::nullopt)) {
        case SearchVerdict::Noise:
            return give(ProbeOutcome::Noise);
        case SearchVerdict::NotHere:
            return give(ProbeOutcome::NoController);
        case SearchVerdict::Passed:
            break;
        }
        report.outcome = ProbeOutcome::Found;
        return FoundController{search.candidate.device, search.candidate.channelIndex, rate,
                               model.answer.front()};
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

ControllerFinder::ControllerFinder(const MonotonicClock& clock) : clock_(clock) {}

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
    for (auto& search : searches)
        reports_.push_back(search->report);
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
