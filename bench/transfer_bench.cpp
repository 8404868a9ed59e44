// Program download and register readback against the controller simulator.
//
// BM_Download: a script of N lines at one send gap, downloaded by the sending pass with the
// progress dialog watching it (offscreen), as "Execute Active Win" runs it. Reported:
//   ratio            first-to-last arrival at the controller over (N - 1) × gap (target
//                    <= 1.005)
//   short_gaps       lines that reached the controller before the gap had passed since the
//                    previous line's write returned (must be 0)
//   max_unserviced_ms the longest interval in which the event loop was not serviced during
//                    the download (target <= 16 ms, one frame)
// BM_ResumedDownload: the same script stopped after line k (the progress dialog's Cancel)
// and resumed at once from the line the stop names, as "Resume from line N" does. Reported:
//   exact            1 when the controller got lines 1..N each once and in order (the
//                    resume sent exactly lines k+1..N)
//   ratio            first-to-last arrival over both parts, over (N - 1) × gap (target
//                    <= 1.005): the pause between the parts is none, so the gap kept
//                    between line k and line k+1 and the resume's own work (rebuilding the
//                    settings of lines 1..k) are inside it
//   short_gaps       lines that arrived before the gap had passed, across the stop too
// BM_Identify: identification with the reset (2.2 s, as at start-up), from the first byte
// sent to the settings summary. Reported: max_unserviced_ms (target <= 16 ms) and ratio over
// its floor: the reset wait, the two send gaps before U20 and U15, and the wire time of the
// four requests and three replies at 4800 Bd (target <= 1.05).
// BM_ThreeByteRead: "Absolute position" (U1, U2, U3) against its floor: the two send gaps
// before U2 and U3 (U1 leaves at once) plus three round trips on the wire at 4800 Bd (four
// characters of 10 bits each: "Un", CR and the answer; target ratio <= 1.05). A
// pseudo-terminal has no wire time, so the ratio can fall below 1; over_ms is the time above
// the two gaps alone.
//
//   build/bench/transfer_bench

#include "language/controller_models.h"
#include "language/session.h"
#include "link/cancel_request.h"
#include "link/console_operator.h"
#include "link/headless_setup_ui.h"
#include "link/link_stack.h"
#include "link/monotonic_clock.h"
#include "link/serial_port_list.h"
#include "sim/k2207_simulator.h"
#include "support/fixed_serial_port_list.h"
#include "support/scoped_env.h"
#include "transfer/program_download.h"
#include "transfer/register_readback.h"
#include "transfer/tdownload_progress_dlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include "widget_bench_main.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Ten bits per character at 4800 Bd.
constexpr double kCharSeconds = 10.0 / 4800.0;

// Stamps every servicing of the event loop with a zero timer, for the longest interval in
// which nothing was serviced.
class ServiceProbe {
public:
    ServiceProbe() {
        probe_.setInterval(0);
        QObject::connect(&probe_, &QTimer::timeout, [this] { Stamp(); });
    }
    void Start() {
        clock_.start();
        last_ = 0;
        longest_ = 0;
        probe_.start();
    }
    // Stops and returns the longest unserviced interval in milliseconds.
    double Stop() {
        Stamp();
        probe_.stop();
        return static_cast<double>(longest_) / 1e6;
    }

private:
    void Stamp() {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QElapsedTimer clock_;
    QTimer probe_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// The workbench's end of the link on COM1, pointed at a simulator.
struct LinkEnd {
    orvant::sim::K2207Simulator sim;
    std::optional<orvant::test::ScopedChannel> com1;
    orvant::Session session;
    orvant::ConsoleOperator op{stderr};
    orvant::SteadyClock clock;
    orvant::CancelRequest cancel;
    orvant::EnvironmentLookup environment = orvant::ProcessEnvironment;
    QTemporaryDir storeDir;
    orvant::ChannelDeviceStore store{storeDir.filePath("serial-ports.conf")};
    orvant::FixedSerialPortList ports;
    orvant::HeadlessSetupUi ui;
    orvant::LinkStack stack{session, op, clock, cancel, environment, store, ports, ui};
    orvant::ControllerLink& link = stack.Link();
    orvant::SerialSetup& setup = stack.Setup();

    bool Open(std::uint8_t model, std::string& error) {
        if (!sim.Start(&error))
            return false;
        com1.emplace(1, sim.SlavePath());
        if (!setup.OpenPort()) {
            error = "port did not open";
            return false;
        }
        session.ModelCode() = model;
        return true;
    }
};

// A script of `lines` lines: index moves and kills in turn.
std::vector<std::string> MovesAndStops(std::size_t lines) {
    std::vector<std::string> script;
    for (std::size_t i = 0; i < lines; ++i)
        script.push_back(i % 2 ? "K" : "F" + std::to_string(100 + i));
    return script;
}

void BM_Download(benchmark::State& state) {
    const auto model = static_cast<std::uint8_t>(state.range(0));
    const auto lines = static_cast<std::size_t>(state.range(1));
    LinkEnd end;
    std::string error;
    if (!end.Open(model, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double gap = orvant::SendGapSeconds(model);
    const std::vector<std::string> script = MovesAndStops(lines);

    double ratio = 0;
    double maxUnservicedMs = 0;
    int shortGaps = 0;
    for (auto _ : state) {
        const std::size_t before = end.sim.Log().size();
        orvant::TDownloadProgressDlg dialog;
        std::vector<double> sentAt; // write returns, on the steady clock
        QObject::connect(&end.link, &orvant::ControllerLink::traceLine, &dialog, [&] {
            const double at = *end.link.LastSendTime();
            if (sentAt.empty() || sentAt.back() != at)
                sentAt.push_back(at);
        });
        ServiceProbe probe;
        probe.Start();
        orvant::SendProgramLines(script, end.session, end.link, {}, &dialog);
        maxUnservicedMs = probe.Stop();
        end.sim.WaitForLogSize(before + lines, 5.0);
        const auto log = end.sim.Log();
        const double span = static_cast<double>(log.back().micros - log[before].micros) / 1e6;
        ratio = span / (static_cast<double>(lines - 1) * gap);
        shortGaps = 0;
        for (std::size_t k = 1; k < lines && k < sentAt.size(); ++k) {
            const double arrived = static_cast<double>(log[before + k].micros) / 1e6;
            if (arrived + 1e-6 < sentAt[k - 1] + gap)
                ++shortGaps;
        }
    }
    state.counters["gap_ms"] = gap * 1000.0;
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["ratio"] = ratio;
    state.counters["short_gaps"] = shortGaps;
    state.counters["max_unserviced_ms"] = maxUnservicedMs;
}

// A progress dialog that stops the download after line `stopAfter`, as a Cancel there does.
class StoppingProgress : public orvant::TDownloadProgressDlg {
public:
    explicit StoppingProgress(std::size_t stopAfter) : stopAfter_(stopAfter) {}
    bool LineSent(std::size_t sent, std::size_t total) override {
        return orvant::TDownloadProgressDlg::LineSent(sent, total) && sent != stopAfter_;
    }

private:
    std::size_t stopAfter_;
};

void BM_ResumedDownload(benchmark::State& state) {
    const auto model = static_cast<std::uint8_t>(state.range(0));
    const auto lines = static_cast<std::size_t>(state.range(1));
    const auto stopAfter = static_cast<std::size_t>(state.range(2));
    LinkEnd end;
    std::string error;
    if (!end.Open(model, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double gap = orvant::SendGapSeconds(model);
    const std::vector<std::string> script = MovesAndStops(lines);

    double ratio = 0;
    int shortGaps = 0;
    bool exact = false;
    for (auto _ : state) {
        const std::size_t before = end.sim.Log().size();
        std::vector<double> sentAt; // write returns, on the steady clock
        QObject::connect(&end.link, &orvant::ControllerLink::traceLine, &end.link, [&] {
            const double at = *end.link.LastSendTime();
            if (sentAt.empty() || sentAt.back() != at)
                sentAt.push_back(at);
        });
        orvant::DownloadResult stopped;
        {
            StoppingProgress first(stopAfter);
            stopped = orvant::SendProgramLines(script, end.session, end.link, {}, &first);
        }
        orvant::TDownloadProgressDlg second;
        orvant::SendProgramLines(script, end.session, end.link, {}, &second,
                                 {stopped.stopLine, orvant::DownloadRange{}.last});
        QObject::disconnect(&end.link, &orvant::ControllerLink::traceLine, &end.link, nullptr);
        end.sim.WaitForLogSize(before + lines, 5.0);
        const auto log = end.sim.Log();
        std::vector<std::string> got;
        for (std::size_t i = before; i < log.size(); ++i)
            got.push_back(log[i].text);
        exact = stopped.stopLine == stopAfter + 1 && got == script;
        if (log.size() < before + lines) {
            state.SkipWithError("lines missing");
            return;
        }
        const double span = static_cast<double>(log.back().micros - log[before].micros) / 1e6;
        ratio = span / (static_cast<double>(lines - 1) * gap);
        shortGaps = 0;
        for (std::size_t k = 1; k < lines && k < sentAt.size(); ++k) {
            const double arrived = static_cast<double>(log[before + k].micros) / 1e6;
            if (arrived + 1e-6 < sentAt[k - 1] + gap)
                ++shortGaps;
        }
    }
    state.counters["gap_ms"] = gap * 1000.0;
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["stop_after"] = static_cast<double>(stopAfter);
    state.counters["exact"] = exact ? 1 : 0;
    state.counters["ratio"] = ratio;
    state.counters["short_gaps"] = shortGaps;
}

void BM_Identify(benchmark::State& state) {
    LinkEnd end;
    std::string error;
    if (!end.Open(0, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    constexpr double kResetWait = 2.2;
    double took = 0;
    double maxUnservicedMs = 0;
    for (auto _ : state) {
        end.session.ModelCode() = 0;
        double summaryAt = 0;
        const auto connection = QObject::connect(&end.setup, &orvant::SerialSetup::panelText,
                                                 [&](int panel, const QString&) {
                                                     if (panel == 2)
                                                         summaryAt = end.clock.now();
                                                 });
        ServiceProbe probe;
        probe.Start();
        const double start = end.clock.now();
        end.setup.IdentifyController(true, kResetWait);
        maxUnservicedMs = probe.Stop();
        QObject::disconnect(connection);
        took = summaryAt - start;
        if (end.session.ModelCode() == 0) {
            state.SkipWithError("the simulator did not identify");
            return;
        }
    }
    // "\" CR, "^n" CR (at most 5 characters) and its answer, "U20" CR and "U15" CR and
    // their answers.
    const double wire = (2 + 5 + 1 + 4 + 1 + 4 + 1) * kCharSeconds;
    const double floor = kResetWait + 2 * orvant::SendGapSeconds(0) + wire;
    state.counters["took_ms"] = took * 1000.0;
    state.counters["floor_ms"] = floor * 1000.0;
    state.counters["ratio"] = took / floor;
    state.counters["max_unserviced_ms"] = maxUnservicedMs;
}

void BM_ThreeByteRead(benchmark::State& state) {
    LinkEnd end;
    std::string error;
    if (!end.Open(0, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    end.sim.SetPosition(8000);
    const double gap = orvant::SendGapSeconds(0);
    const double wire = 3 * 4 * kCharSeconds;
    std::vector<double> took;
    for (auto _ : state) {
        state.PauseTiming();
        end.link.WaitSeconds(gap, false); // U1 leaves at once
        state.ResumeTiming();
        const double start = end.clock.now();
        const auto value = orvant::ReadRegisters(end.link, end.link, 1, 3);
        took.push_back(end.clock.now() - start);
        if (!value) {
            state.SkipWithError("no answer");
            return;
        }
    }
    std::sort(took.begin(), took.end());
    const double median = took[took.size() / 2];
    state.counters["median_ms"] = median * 1000.0;
    state.counters["floor_ms"] = (2 * gap + wire) * 1000.0;
    state.counters["ratio"] = median / (2 * gap + wire);
    state.counters["over_ms"] = (median - 2 * gap) * 1000.0;
}

// Model 0 paces at 0.05 s (200 lines), model 3 at 0.5 s (20 lines), model 4 at 1.0 s
// (11 lines).
BENCHMARK(BM_Download)
    ->ArgNames({"model", "lines"})
    ->Args({0, 200})
    ->Args({3, 20})
    ->Args({4, 11})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// Stopped halfway and resumed at once.
BENCHMARK(BM_ResumedDownload)
    ->ArgNames({"model", "lines", "stop_after"})
    ->Args({0, 200, 100})
    ->Args({3, 20, 10})
    ->Args({4, 11, 5})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Identify)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeByteRead)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return orvant::bench::RunWidgetBenchmarks(argc, argv);
}
