#pragma once
// The main function of the benchmarks that need a Qt event loop: one application object of
// the given kind, then Google Benchmark, refusing arguments it does not know.

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace orvant::bench {

template <class Application> int RunBenchmarksIn(int argc, char** argv) {
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

inline int RunCoreBenchmarks(int argc, char** argv) {
    return RunBenchmarksIn<QCoreApplication>(argc, argv);
}

} // namespace orvant::bench
