#pragma once
// Finds a K2207 controller without knowing its port or rate. Every device is searched at the
// same time, each in a thread of its own with its own port and controller link: opened at the
// rates the controllers use (300 to 4800 Bd, and 600 to 9600 Bd for the Fast Indexer type),
// the rate that answered last first, then 4800, then the others; at each rate the link check,
// with a short window for the sine table's byte. At the first rate that gives the right byte
// it asks U20 for the model and the device is done. Nothing else is sent: no reset, no motion.
// Giving up on many silent devices takes as long as giving up on one.
//
// Only a controller counts: the answer to the link check must be exactly the one expected
// byte, with nothing before or after it, and U20 must answer one model letter. A device that
// sends more than was asked for (a modem's chatter, a line that floods) "answers with noise"
// and is given up at once; no rate is remembered from it.
//
// The calling thread services its events meanwhile, so a window stays live; the progress
// callback, told before every attempt, can cancel the search, and so can Cancel.

#include "language/link_check.h"
#include "link/channel_devices.h"
#include "link/monotonic_clock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvant {

inline constexpr std::array<int, 6> kControllerRates = {300, 600, 1200, 2400, 4800, 9600};

struct FindCandidate {
    std::string device;
    int channelIndex = -1; // the channel whose device it is; -1 for a port of the list only
    bool operator==(const FindCandidate&) const = default;
};

struct FoundController {
    std::string device;
    int channelIndex = -1;
    int rate = 0;
    std::optional<std::uint8_t> modelAnswer; // the answer to U20, none when it did not come
    // The model's name from the model table ("K2207B"), or "unknown".
    std::string ModelName() const;
    // "K2207B on /dev/ttyUSB0 at 2400 Bd".
    std::string Summary() const;
};

// What the search made of one device.
enum class ProbeOutcome {
    Found,
    NoController, // opened, but no controller answered at any rate
    Noise,        // sends bytes nobody asked for
    NotOpened,    // missing, busy, refused or not a serial line
    Cancelled,
};

struct ProbeReport {
    FindCandidate candidate;
    ProbeOutcome outcome = ProbeOutcome::NoController;
    std::string reason; // why it did not open (NotOpened)
};

// "answers with noise" and the like: what a report's outcome says to the operator.
std::string ProbeOutcomeText(ProbeOutcome outcome);

struct FindProgress {
    std::string device;
    int rate = 0;
    int step = 0;  // 1-based number of this attempt, counted over every device
    int steps = 0; // attempts of the whole search at most
};

// The order of the rates tried on each device: `lastFound` first, then 4800, then 2400, 9600,
// 1200, 600 and 300.
std::vector<int> FindRateOrder(std::optional<int> lastFound);

// How long to wait for the answer to a command of `commandLength` characters at `rate`: the
// time the characters and the one-byte answer take on the wire, and a margin for the
// controller.
double ReplyWindowSeconds(int rate, std::size_t commandLength);
// How long after the first byte of an answer further bytes are looked for at `rate`.
double SettleSeconds(int rate);

// The same text for every name of one device (its /dev name, a by-id link, a second node),
// and different texts for different devices.
std::string DeviceIdentity(const std::string& path);

// What to probe: the channels' devices, `firstChannel` first, then the usable ports of the
// list that are not a channel's device already (by the device they lead to), then `extra`.
std::vector<FindCandidate> FindCandidates(const std::array<ChannelDevice, kChannelCount>& channels,
                                          const std::vector<SerialPortEntry>& ports,
                                          int firstChannel,
                                          const std::vector<std::string>& extra = {});

class ControllerFinder {
public:
    explicit ControllerFinder(const MonotonicClock& clock);

    // Probes every candidate at once. Controllers found come in the order of the candidates;
    // with `stopAtFirst` only the first candidate where one answers, and the search of the
    // candidates after it ends as soon as it is found.
    std::vector<FoundController> Find(const std::vector<FindCandidate>& candidates,
                                      bool stopAtFirst);
    // Probes one device at every rate until one answers.
    std::optional<FoundController> ProbeDevice(const FindCandidate& candidate);

    bool Cancelled() const { return cancelled_; }
    // Stops the search at once: every device's wait ends (for a Stop button).
    void Cancel() { cancelled_ = true; }

    // The link check numbers; a test seeds them to repeat a search.
    CheckNumbers& Numbers() { return numbers_; }

    // Told before each attempt, in the calling thread; returning false cancels the search.
    std::function<bool(const FindProgress&)> progress;
    // Tried first; after a search, the rate of the last controller found (in the order of
    // the candidates).
    std::optional<int> lastFoundRate;
    // One report per device of the last Find or ProbeDevice, in the order of the candidates.
    const std::vector<ProbeReport>& Reports() const { return reports_; }

private:
    const MonotonicClock& clock_;
    CheckNumbers numbers_;
    bool cancelled_ = false;
    std::vector<ProbeReport> reports_;
};

} // namespace orvant
