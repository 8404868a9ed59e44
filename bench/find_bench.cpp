// The controller search on one device, measured against the simulator:
//   silent        a device where nothing answers: every rate tried (target: a few seconds)
//   baud:N        a controller that hears only N Bd, nothing found before: the time until
//                 its rate and model are known
// Each iteration is one whole search of the device.

#include "bench_main.h"

#include "link/controller_finder.h"
#include "link/monotonic_clock.h"
#include "sim/k2207_simulator.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_FindOnOneDevice(benchmark::State& state) {
    const int baud = static_cast<int>(state.range(0)); // 0: nothing answers
    orvant::sim::SimOptions options;
    options.baud = baud;
    options.silent = baud == 0;
    orvant::sim::K2207Simulator sim(options);
    std::string error;
    if (!sim.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    orvant::SteadyClock clock;
    for (auto _ : state) {
        orvant::ControllerFinder finder(clock);
        const auto found = finder.ProbeDevice({sim.SlavePath(), -1});
        if (found.has_value() != (baud != 0)) {
            state.SkipWithError("the search did not give the expected result");
            return;
        }
    }
}

BENCHMARK(BM_FindOnOneDevice)
    ->ArgName("baud")
    ->Arg(0)
    ->Arg(4800)
    ->Arg(300)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return orvant::bench::RunCoreBenchmarks(argc, argv);
}
