#pragma once
// Termination signals (closing the terminal, Ctrl+C, a kill, a log-out) are turned into a Qt
// signal of the event loop: the handler only writes the signal's number to a pipe, and the
// work (keeping unsaved edits, writing the state file, closing the port) happens in the loop,
// where it is safe.

#include <QObject>

#include <vector>

class QSocketNotifier;

namespace orvant {

class SignalRelay : public QObject {
    Q_OBJECT
public:
    // Takes over the signals `numbers` for the life of this object (one relay per process).
    explicit SignalRelay(std::vector<int> numbers);
    ~SignalRelay() override;

signals:
    void received(int signal);

private:
    void Drain();

    QSocketNotifier* notifier_ = nullptr;
    std::vector<int> signals_;
};

} // namespace orvant
