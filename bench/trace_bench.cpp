// The trace window with a million lines: what one appended line costs in time and memory,
// and how long a scroll with its repaint takes at the far end of the trace. What the session
// log adds: a million lines traced with and without it, and the longest stall of the event
// loop while a controller's bytes at 9600 Bd are traced and logged.
//
//   QT_QPA_PLATFORM=offscreen build/bench/trace_bench

#include "language/session.h"
#include "link/cancel_request.h"
#include "link/console_operator.h"
#include "link/controller_link.h"
#include "link/headless_setup_ui.h"
#include "link/link_stack.h"
#include "link/monotonic_clock.h"
#include "link/operator.h"
#include "link/session_log.h"
#include "link/session_log_link.h"
#include "support/fixed_serial_port_list.h"
#include "support/pty_pair.h"
#include "support/scoped_env.h"
#include "workspace/trace_view.h"
#include "workspace/ttrace_win.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QMdiArea>
#include <QScrollBar>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include "widget_bench_main.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

class SilentOperator : public orvant::Operator {
public:
    void showBox(orvant::BoxKind, const QString&) override {}
    orvant::Answer confirm(const QString&) override { return orvant::Answer::Cancel; }
    void playSound(orvant::Sound) override {}
    orvant::FileChoice chooseFile(const orvant::FileRequest&) override { return {}; }
    bool runDialog(QDialog&) override { return false; }
    bool chooseFont(QFont&, int) override { return false; }
    bool setUpPrinter(QPrinter&) override { return false; }
};

// A trace window in a workspace, shown as the workbench shows it; `sized` gives it the
// size of a docked trace window.
struct ShownTrace {
    explicit ShownTrace(orvant::Operator& op, bool sized = true)
        : trace(new orvant::TTraceWin(op)) {
        area.resize(800, 600);
        area.addSubWindow(trace);
        area.show();
        if (sized)
            trace->resize(400, 500);
        trace->show();
    }
    QMdiArea area;
    orvant::TTraceWin* trace; // owned by the area
};

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

constexpr int kLines = 1000000;

// Lines as the link writes them: a sent command with its time, or a received byte.
QString TraceLine(int i) {
    if (i % 3 == 2)
        return QString("           INPUT %1").arg(i % 256);
    return QString("V%1\t\t;12:%2:%3")
        .arg(16 + i % 20000)
        .arg(i / 60 % 60, 2, 10, QChar('0'))
        .arg(i % 60, 2, 10, QChar('0'));
}

void BM_AppendMillionLines(benchmark::State& state) {
    SilentOperator op;
    for (auto _ : state) {
        state.PauseTiming();
        ShownTrace shown(op);
        orvant::TTraceWin* trace = shown.trace;
        QApplication::processEvents();
        const long before = ResidentKiB();
        state.ResumeTiming();

        for (int i = 0; i < kLines; ++i) {
            trace->AppendTraceLine(TraceLine(i));
            if (i % 10000 == 0)
                QApplication::processEvents(); // the timer brings the batch on screen
        }
        trace->Editor->Flush();
        trace->Editor->viewport()->repaint();

        state.PauseTiming();
        state.counters["bytes_per_line"] =
            static_cast<double>(trace->Editor->MemoryBytes()) / kLines;
        state.counters["rss_MiB"] = static_cast<double>(ResidentKiB() - before) / 1024.0;
        state.counters["lines"] = static_cast<double>(trace->Editor->LineCount());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_AppendMillionLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// Cost per line for the first and the last thousand lines of a million: flat cost means
// the two are alike.
void BM_AppendCostAtDepth(benchmark::State& state) {
    SilentOperator op;
    orvant::TTraceWin trace(op);
    for (int i = 0; i < state.range(0); ++i)
        trace.AppendTraceLine(TraceLine(i));
    int i = 0;
    for (auto _ : state)
        trace.AppendTraceLine(TraceLine(i++));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendCostAtDepth)->Arg(0)->Arg(kLines);

// One hour of a controller that talks without pause at 9600 Bd (8N1: 960 bytes a second),
// every byte traced as its own INPUT line: what the unbounded trace costs in memory.
void BM_OneHourOfReceivedBytesAt9600Bd(benchmark::State& state) {
    constexpr int kBytesPerHour = 960 * 3600;
    SilentOperator op;
    for (auto _ : state) {
        state.PauseTiming();
        ShownTrace shown(op, false);
        orvant::TTraceWin* trace = shown.trace;
        QApplication::processEvents();
        const long before = ResidentKiB();
        state.ResumeTiming();
        for (int i = 0; i < kBytesPerHour; ++i) {
            trace->AppendTraceLine(
                orvant::ControllerLink::InputTraceLine(static_cast<unsigned char>(i * 37 % 256)));
            if (i % 10000 == 0)
                QApplication::processEvents();
        }
        trace->Editor->Flush();
        state.PauseTiming();
        state.counters["bytes_per_line"] =
            static_cast<double>(trace->Editor->MemoryBytes()) / kBytesPerHour;
        state.counters["store_MiB"] =
            static_cast<double>(trace->Editor->MemoryBytes()) / (1024.0 * 1024.0);
        state.counters["rss_MiB"] = static_cast<double>(ResidentKiB() - before) / 1024.0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OneHourOfReceivedBytesAt9600Bd)->Unit(benchmark::kMillisecond)->Iterations(1);

// A million lines into the trace window, each also into the session log when `log` is given,
// as the workbench joins them. Milliseconds taken.
double TraceMillion(orvant::SessionLog* log) {
    SilentOperator op;
    ShownTrace shown(op);
    orvant::TTraceWin* trace = shown.trace;
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kLines; ++i) {
        const QString line = TraceLine(i);
        trace->AppendTraceLine(line);
        if (log)
            orvant::LogTraceLine(*log, line);
        if (i % 10000 == 0)
            QApplication::processEvents();
    }
    trace->Editor->Flush();
    trace->Editor->viewport()->repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The log's cost: the same million lines without and with the log, in a folder of the state
// folder's disk ($XDG_STATE_HOME, else ~/.local/state), best of three each.
void BM_LogCostOnAMillionLines(benchmark::State& state) {
    const QString parent = QString::fromStdString(orvant::SessionLogFolder());
    QDir().mkpath(parent);
    QTemporaryDir folder(parent + "/bench-XXXXXX");
    if (!folder.isValid()) {
        state.SkipWithError("no folder for the logs");
        return;
    }
    double plain = 1e300, logged = 1e300;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            plain = std::min(plain, TraceMillion(nullptr));
            orvant::SessionLog log(folder.path().toStdString(), "trace_bench", "0", {});
            logged = std::min(logged, TraceMillion(&log));
            if (!log.Problem().empty())
                state.SkipWithError(log.Problem().c_str());
        }
    }
    state.counters["plain_ms"] = plain;
    state.counters["logged_ms"] = logged;
    state.counters["ratio"] = logged / plain;
}
BENCHMARK(BM_LogCostOnAMillionLines)->Unit(benchmark::kMillisecond)->Iterations(1);

// What the log alone adds to one trace line: stamp, conversion and store, the reserve taken
// as the log grows (on the state folder's disk).
void BM_LogOneTraceLine(benchmark::State& state) {
    const QString parent = QString::fromStdString(orvant::SessionLogFolder());
    QDir().mkpath(parent);
    QTemporaryDir folder(parent + "/bench-XXXXXX");
    if (!folder.isValid()) {
        state.SkipWithError("no folder for the logs");
        return;
    }
    std::vector<QString> lines;
    for (int i = 0; i < 3000; ++i)
        lines.push_back(TraceLine(i));
    orvant::SessionLog log(folder.path().toStdString(), "trace_bench", "0", {});
    std::size_t i = 0;
    for (auto _ : state) {
        orvant::LogTraceLine(log, lines[i]);
        i = i + 1 == lines.size() ? 0 : i + 1;
    }
    if (!log.Problem().empty())
        state.SkipWithError(log.Problem().c_str());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogOneTraceLine)->Iterations(kLines);

// A controller that talks without pause at 9600 Bd (960 bytes a second, a few bytes at a
// time) for three seconds, every byte traced in the window and logged through the link as
// the workbench joins them. A 1 ms timer measures the longest stall of the event loop.
void BM_StallWhileTracingAndLogging9600Bd(benchmark::State& state) {
    orvant::test::PtyPair pty;
    const orvant::test::ScopedChannel com1(1, pty.slavePath());
    SilentOperator op;
    orvant::Session session;
    session.Link.FastIndexer = 1;
    session.Link.BaudIndex = 3; // 9600 Bd
    orvant::SteadyClock clock;
    orvant::CancelRequest cancel;
    const orvant::EnvironmentLookup environment = orvant::ProcessEnvironment;
    QTemporaryDir storeDir;
    orvant::ChannelDeviceStore store(storeDir.filePath("serial-ports.conf"));
    orvant::FixedSerialPortList ports;
    orvant::HeadlessSetupUi ui;
    orvant::SessionLog log(storeDir.filePath("logs").toStdString(), "trace_bench", "0", {});
    orvant::LinkStack stack(session, op, clock, cancel, environment, store, ports, ui);
    if (!stack.Setup().OpenPort()) {
        state.SkipWithError("port did not open");
        return;
    }
    ShownTrace shown(op, false);
    orvant::TTraceWin* trace = shown.trace;
    QObject::connect(&stack.Link(), &orvant::ControllerLink::traceLine, trace,
                     &orvant::TTraceWin::AppendTraceLine);
    orvant::JoinSessionLog(stack, session, log);

    double longestMs = 0;
    std::size_t lines = 0;
    for (auto _ : state) {
        const std::size_t before = trace->Editor->LineCount();
        std::atomic<bool> stop{false};
        std::thread controller([&] {
            // 960 bytes a second: 4 bytes every 4.17 ms.
            auto next = std::chrono::steady_clock::now();
            int n = 0;
            while (!stop) {
                std::string chunk;
                for (int k = 0; k < 4; ++k)
                    chunk += static_cast<char>('A' + n++ % 26);
                pty.Send(chunk);
                next += std::chrono::microseconds(4167);
                std::this_thread::sleep_until(next);
            }
        });
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer tick;
        tick.setInterval(1);
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestMs = std::max(longestMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        QElapsedTimer run;
        run.start();
        tick.start();
        sinceTick.restart();
        while (run.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        tick.stop();
        stop = true;
        controller.join();
        lines += trace->Editor->LineCount() - before;
    }
    state.counters["longest_stall_ms"] = longestMs;
    state.counters["lines_traced"] = static_cast<double>(lines);
    state.counters["log_ok"] = log.Problem().empty() ? 1 : 0;
}
BENCHMARK(BM_StallWhileTracingAndLogging9600Bd)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScrollAndRepaintAtAMillion(benchmark::State& state) {
    SilentOperator op;
    ShownTrace shown(op);
    orvant::TTraceWin* trace = shown.trace;
    for (int i = 0; i < kLines; ++i)
        trace->AppendTraceLine(TraceLine(i));
    trace->Editor->Flush();
    QScrollBar* bar = trace->Editor->verticalScrollBar();
    QImage frame(trace->Editor->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        bar->setValue((step++ * 7919) % (bar->maximum() + 1));
        trace->Editor->viewport()->render(&frame); // runs the paint of the visible lines
    }
    benchmark::DoNotOptimize(frame.constBits());
}
BENCHMARK(BM_ScrollAndRepaintAtAMillion)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return orvant::bench::RunWidgetBenchmarks(argc, argv);
}
