/*
 * Supplies the real-time behaviour of the clock seam: a plain thread sleep, an event pass that a
 * one-shot precise timer bounds, and the steady clock reading in seconds.
 */
#include "monotonic_clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <thread>

namespace orvant {

void MonotonicClock::sleepFor(double seconds) const {
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void MonotonicClock::serviceEventsFor(double seconds) const {
    // Whole milliseconds, rounded down: 0.0009 s gives 0, which only processes pending events and
    // does not block.
    const int ms = seconds > 0 ? static_cast<int>(std::floor(seconds * 1000.0)) : 0;
    if (ms <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // The timer only wakes the loop when nothing else does first.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(ms);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

double SteadyClock::now() const {
    // A double count of seconds since the steady clock's epoch, so fractions of a second survive.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace orvant
