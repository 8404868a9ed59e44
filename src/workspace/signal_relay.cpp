/*
 * Installs a handler for each given signal that writes the signal's number as one byte into a
 * non-blocking pipe. A QSocketNotifier on the read end calls Drain in the event loop, and Drain
 * emits received once per byte.
 */
#include "workspace/signal_relay.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace orvant {

namespace {

int relayPipe[2] = {-1, -1};

void RelaySignal(int signal) {
    // errno is saved and restored because the handler interrupts code that may read it after the
    // write.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    (void)!::write(relayPipe[1], &number, 1);
    errno = saved;
}

} // namespace

SignalRelay::SignalRelay(std::vector<int> numbers) : signals_(std::move(numbers)) {
    // If the pipe cannot be made, no handler is installed and received is never emitted.
    if (::pipe2(relayPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(relayPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalRelay::Drain);
    for (const int s : signals_) {
        struct sigaction action {};
        action.sa_handler = RelaySignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(s, &action, nullptr);
    }
}

SignalRelay::~SignalRelay() {
    // The handlers are reset before the pipe is closed, so no signal writes to a closed
    // descriptor.
    for (const int s : signals_)
        std::signal(s, SIG_DFL);
    delete notifier_;
    for (int& fd : relayPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void SignalRelay::Drain() {
    unsigned char number = 0;
    // The read end is non-blocking, so the loop ends once the pipe is empty.
    while (::read(relayPipe[0], &number, 1) == 1)
        emit received(number);
}

} // namespace orvant
