#pragma once
// The workbench's end of the controller link: one command line out with the model's send
// gap and a trace line, every received byte into the receive ring and the trace, a bounded
// wait for a reply, and the two exchanges that identify a controller: the link check and
// the one-byte query.

#include "language/link_check.h"
#include "link/cancel_request.h"
#include "link/circle_char_buffer.h"
#include "link/comm_port_driver.h"
#include "link/line_sender.h"
#include "link/monotonic_clock.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvant {

class Session;

// A request and every byte of its answer.
struct LinkExchange {
    bool written = false; // the device took the whole line
    std::vector<std::uint8_t> answer;
};

inline constexpr int kMaxWireCommand = 255; // characters of one command on the wire

class ControllerLink : public QObject, public LineSender {
    Q_OBJECT
public:
    // The link's waits end at once while `cancel` is requested.
    ControllerLink(Session& session, TCommPortDriver& port, const MonotonicClock& clock,
                   CancelRequest& cancel, QObject* parent = nullptr);

    // Sends one command line (without terminator) after the send gap of the current model,
    // then traces it. The gap is waited out servicing events; when the running command is
    // asked to end meanwhile, nothing is sent or traced (Cancelled). On the wire: the text up to
    // its first carriage return, at most 255 characters of it, and one carriage return. Empty text
    // does nothing. Before the port is ready nothing is sent or traced (NotReady): the caller
    // decides what follows. The outcome tells callers that care (a download) whether the device
    // took the bytes; a failed write is traced like any other.
    SendOutcome SendCommand(const std::string& text) override;
    // Services events until a byte is in the receive ring (true) or `seconds` have passed
    // (false). A byte that arrives in the round the deadline passes counts as none. Ends
    // early, as no reply (false), when the device vanished or the running command is asked
    // to end.
    bool WaitForReply(double seconds);
    // Waits exactly `seconds` (ending strictly after them). With processMessages events are
    // serviced meanwhile and a request to end the running command ends the wait early;
    // without it nothing is serviced (no received data is delivered, no timer runs).
    void WaitSeconds(double seconds, bool processMessages);

    // The link check: clears the receive ring, sends "^n" for `checkNumber` and waits
    // `seconds` for the reply; then takes bytes until the one the check expects (Matched: what
    // followed it stays in the ring) or the ring is empty (WrongAnswer).
    LinkCheckResult CheckLink(int checkNumber, double seconds);
    // Sends `command` and waits `seconds` for one byte, taken from the ring: the model query
    // (U20) and the mode register (U15). The ring is not cleared first: the caller clears it
    // where the exchange wants that. None when nothing came or the wait was cancelled.
    std::optional<std::uint8_t> QueryByte(const std::string& command, double seconds);
    // A search's request: clears the receive ring, sends `command` and collects every byte
    // that answers it: what came within `window`, and whatever followed the first byte for
    // `settle` more. Nothing is waited for when the device did not take the line.
    LinkExchange Exchange(const std::string& command, double window, double settle);

    // Asks the running command to end: every serviced wait ends at once, as a cancellation
    // (a reply wait as no reply, a send gap without sending), until ClearCancel. The main
    // window asks this when it is closed during a command; a search asks it from its own
    // thread.
    void RequestCancel() { cancel_.Request(); }
    void ClearCancel() { cancel_.Clear(); }
    bool CancelRequested() const { return cancel_.Requested(); }
    TCircleCharBuffer& ReceiveBuffer() { return receiveBuffer_; }
    bool PortReady() const { return portReady_; }
    void SetPortReady(bool ready) { portReady_ = ready; }

    // The receive handler bound to the port's OnReceiveData.
    void HandleReceiveData(TCommPortDriver* sender, const char* data, int size);

    // Clock time at which the previous send's write returned; none before the first send.
    std::optional<double> LastSendTime() const { return lastSend_; }

    // The trace line of a sent command: its text up to the first carriage return, one TAB
    // (two when that part is shorter than 8 characters), ";" and `timeOfDay`.
    static QString SendTraceLine(const std::string& text, const QString& timeOfDay);
    // The trace line of one received byte: 11 blanks, "INPUT ", the value in decimal.
    static QString InputTraceLine(unsigned char byte);
    // The current time of day in the desktop's long time format (hours, minutes, seconds).
    static QString TimeOfDayText();

    // A record for the session log that is not a trace line (a download's end).
    void RecordForLog(const std::string& text) {
        emit logRecord(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    }

signals:
    void traceLine(const QString& line);
    void logRecord(const QString& text);

private:
    // Returns once the clock is strictly past `time`, without servicing events.
    void HoldUntil(double time) const;
    // Services events until the clock is strictly past `time` (true), or returns false at
    // once when the running command is asked to end. The last moments spin without
    // servicing, so that the wait ends as soon as the time has come.
    bool ServiceUntil(double time);

    Session& session_;
    TCommPortDriver& port_;
    const MonotonicClock& clock_;
    TCircleCharBuffer receiveBuffer_;
    bool portReady_ = false;
    CancelRequest& cancel_;
    std::optional<double> lastSend_;
};

} // namespace orvant
