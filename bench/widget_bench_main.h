#pragma once
// The main function of the benchmarks that need widgets: the offscreen platform unless
// QT_QPA_PLATFORM names another, one QApplication, then Google Benchmark.

#include "bench_main.h"

#include <QApplication>
#include <QByteArray>

namespace orvant::bench {

inline int RunWidgetBenchmarks(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    return RunBenchmarksIn<QApplication>(argc, argv);
}

} // namespace orvant::bench
