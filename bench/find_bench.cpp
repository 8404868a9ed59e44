// The controller search over several devices at once, measured against simulators on
// pseudo-terminals:
//   BM_GiveUpOnSilent/devices:N   N devices where nothing answers: the time until the search
//                                 gives up (target: 8 devices at most 1.2 times one)
//   BM_FindAmongSilent            a controller that hears only 300 Bd, listed after 7 silent
//                                 devices, nothing found before: the time until its rate and
//                                 model are known
// Each iteration is one whole search.

#include "bench_main.h"

#include "link/controller_finder.h"
#include "link/monotonic_clock.h"
#include "sim/k2207_simulator.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using orvant::sim::K2207Simulator;
using orvant::sim::SimOptions;

// Starts one simulator per options entry; empty (with the state skipped) on failure.
std::vector<std::unique_ptr<K2207Simulator>> StartAll(benchmark::State& state,
                                                      const std::vector<SimOptions>& all) {
    std::vector<std::unique_ptr<K2207Simulator>> sims;
    for (const auto& options : all) {
        auto sim = std::make_unique<K2207Simulator>(options);
        std::string error;
        if (!sim->Start(&error)) {
            state.SkipWithError(error.c_str());
            return {};
        }
        sims.push_back(std::move(sim));
    }
    return sims;
}

std::vector<orvant::FindCandidate>
CandidatesOf(const std::vector<std::unique_ptr<K2207Simulator>>& sims) {
    std::vector<orvant::FindCandidate> candidates;
    for (const auto& sim : sims)
        candidates.push_back({sim->SlavePath(), -1});
    return candidates;
}

// Searches the simulators of `all` once per iteration; `expected` checks each result and
// returns an error text, or nothing when it is right.
template <class Check>
void SearchEachIteration(benchmark::State& state, const std::vector<SimOptions>& all,
                         Check expected) {
    const auto sims = StartAll(state, all);
    if (sims.empty())
        return;
    const auto candidates = CandidatesOf(sims);
    orvant::SteadyClock clock;
    for (auto _ : state) {
        orvant::ControllerFinder finder(clock);
        if (const char* error = expected(finder.Find(candidates, true), sims)) {
            state.SkipWithError(error);
            return;
        }
    }
}

SimOptions Silent() {
    SimOptions options;
    options.silent = true;
    return options;
}

void BM_GiveUpOnSilent(benchmark::State& state) {
    const auto sims = StartAll(
        state, std::vector<SimOptions>(static_cast<std::size_t>(state.range(0)), Silent()));
    if (sims.empty())
        return;
    const auto candidates = CandidatesOf(sims);
    orvant::SteadyClock clock;
    for (auto _ : state) {
        orvant::ControllerFinder finder(clock);
        if (!finder.Find(candidates, true).empty()) {
            state.SkipWithError("a controller was found where nothing answers");
            return;
        }
    }
}

BENCHMARK(BM_GiveUpOnSilent)
    ->ArgName("devices")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_FindAmongSilent(benchmark::State& state) {
    std::vector<SimOptions> all(7, Silent());
    SimOptions controller;
    controller.baud = 300;
    all.push_back(controller);
    SearchEachIteration(state, all, [](const auto& found, const auto& sims) -> const char* {
        const bool right = found.size() == 1 && found.front().device == sims.back()->SlavePath() &&
                           found.front().rate == 300;
        return right ? nullptr : "the search did not find the controller at 300 Bd";
    });
}

BENCHMARK(BM_FindAmongSilent)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return orvant::bench::RunCoreBenchmarks(argc, argv);
}
