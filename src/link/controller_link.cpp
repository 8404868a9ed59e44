#include "controller_link.h"

#include "language/controller_models.h"
#include "language/session.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocale>
#include <QMetaMethod>
#include <QTime>

#include <cstring>

namespace orvant {

namespace {
// The coarse part of a wait sleeps or services events; the last moments spin on the clock so
// that the next command leaves as soon as the gap has elapsed, whatever an event handler
// does meanwhile.
constexpr double kSpinSeconds = 0.002;
} // namespace

ControllerLink::ControllerLink(Session& session, TCommPortDriver& port, const MonotonicClock& clock,
                               CancelRequest& cancel, QObject* parent)
    : QObject(parent), session_(session), port_(port), clock_(clock), cancel_(cancel) {
    port_.SetClock(clock_);
    connect(&port_, &TCommPortDriver::OnReceiveData, this, &ControllerLink::HandleReceiveData,
            Qt::DirectConnection);
}

void ControllerLink::HoldUntil(double time) const {
    for (;;) {
        const double rest = time - clock_.now();
        if (rest < 0)
            return;
        if (rest > kSpinSeconds)
            clock_.sleepFor(rest - kSpinSeconds);
    }
}

bool ControllerLink::ServiceUntil(double time) {
    for (;;) {
        if (cancel_.Requested())
            return false;
        const double rest = time - clock_.now();
        if (rest < 0)
            return true;
        if (rest > kSpinSeconds)
            clock_.serviceEventsFor(rest - kSpinSeconds);
    }
}

SendOutcome ControllerLink::SendCommand(const std::string& text) {
    if (text.empty())
        return {};
    if (cancel_.Requested())
        return {SendOutcome::Cancelled, {}};
    if (!portReady_)
        return {SendOutcome::NotReady, {}};
    const double gap = SendGapSeconds(session_.ModelCode());
    // One command per send: the wire text ends at the first carriage return, so that what
    // reaches the controller is exactly what the trace line shows, never a second command
    // hidden behind it; then at most 255 characters and the terminating carriage return.
    std::string wire = text.substr(0, text.find('\r')).substr(0, kMaxWireCommand);
    wire += '\r';
    if (cancel_.Requested() || (lastSend_ && !ServiceUntil(*lastSend_ + gap)))
        return {SendOutcome::Cancelled, {}};
    const int written = port_.Send(wire.data(), static_cast<int>(wire.size()));
    lastSend_ = clock_.now();
    emit traceLine(SendTraceLine(text, TimeOfDayText()));
    // A write that did not put the whole line on the wire failed: a refusal by the device,
    // a port that is no longer open, or an output time-out (flow stopped), which the
    // driver reports as minus the bytes it got out, possibly none.
    const int took = written < 0 ? -written : written;
    if (port_.LastSendError() != 0)
        return {SendOutcome::WriteFailed, std::strerror(port_.LastSendError()), took};
    if (written == 0 && !port_.IsOpen())
        return {SendOutcome::WriteFailed, "the port is not open", 0};
    if (written != static_cast<int>(wire.size())) {
        return {SendOutcome::WriteFailed,
                took == 0 ? std::string("the device took no bytes")
                          : "the device took " + std::to_string(took) + " of " +
                                std::to_string(wire.size()) + " bytes",
                took};
    }
    return {SendOutcome::Sent, {}};
}

bool ControllerLink::WaitForReply(double seconds) {
    const double deadline = clock_.now() + seconds;
    bool timedOut = false;
    // The first round only delivers what is pending; later rounds block until an event
    // comes (the device becoming readable, a repaint, a click) or the deadline passes.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    for (;;) {
        timedOut = clock_.now() > deadline;
        if (!receiveBuffer_.IsEmpty() || timedOut)
            break;
        if (cancel_.Requested() || port_.DeviceLost())
            return false;
        // A little past the deadline, so that the round that ends the wait is past it.
        clock_.serviceEventsFor(deadline - clock_.now() + 0.001);
    }
    return !timedOut && !cancel_.Requested();
}

void ControllerLink::WaitSeconds(double seconds, bool processMessages) {
    const double deadline = clock_.now() + seconds;
    if (processMessages)
        ServiceUntil(deadline);
    else
        HoldUntil(deadline);
}

void ControllerLink::HandleReceiveData(TCommPortDriver*, const char* data, int size) {
    receiveBuffer_.PutBlock(data, size);
    // A link nobody traces (a search's) builds no trace lines, however much a device sends.
    if (!isSignalConnected(QMetaMethod::fromSignal(&ControllerLink::traceLine)))
        return;
    for (int i = 0; i < size; ++i)
        emit traceLine(InputTraceLine(static_cast<unsigned char>(data[i])));
}

LinkCheckResult ControllerLink::CheckLink(int checkNumber, double seconds) {
    receiveBuffer_.Clear();
    const std::uint8_t expected = ExpectedCheckByte(checkNumber);
    SendCommand(LinkCheckCommand(checkNumber));
    const bool answered = WaitForReply(seconds);
    if (cancel_.Requested())
        return LinkCheckResult::Cancelled;
    if (!answered)
        return LinkCheckResult::NoAnswer;
    while (!receiveBuffer_.IsEmpty())
        if (receiveBuffer_.GetByte() == expected)
            return LinkCheckResult::Matched;
    return LinkCheckResult::WrongAnswer;
}

std::optional<std::uint8_t> ControllerLink::QueryByte(const std::string& command, double seconds) {
    SendCommand(command);
    WaitForReply(seconds);
    if (cancel_.Requested() || receiveBuffer_.IsEmpty())
        return std::nullopt;
    return receiveBuffer_.GetByte();
}

LinkExchange ControllerLink::Exchange(const std::string& command, double window, double settle) {
    LinkExchange exchange;
    // Every byte counts, also beyond what the receive ring holds.
    const QMetaObject::Connection collect = connect(
        &port_, &TCommPortDriver::OnReceiveData, this,
        [&exchange](TCommPortDriver*, const char* data, int size) {
            exchange.answer.insert(exchange.answer.end(), data, data + size);
        },
        Qt::DirectConnection);
    receiveBuffer_.Clear();
    exchange.written = SendCommand(command).sent();
    if (exchange.written && WaitForReply(window))
        WaitSeconds(settle, true);
    disconnect(collect);
    return exchange;
}

QString ControllerLink::SendTraceLine(const std::string& text, const QString& timeOfDay) {
    const std::string part = text.substr(0, text.find('\r'));
    QString line = QString::fromLatin1(part.data(), static_cast<qsizetype>(part.size()));
    line += part.size() < 8 ? QStringLiteral("\t\t") : QStringLiteral("\t");
    line += ';';
    line += timeOfDay;
    return line;
}

QString ControllerLink::InputTraceLine(unsigned char byte) {
    return QStringLiteral("           INPUT ") + QString::number(byte);
}

QString ControllerLink::TimeOfDayText() {
    // The locale's long time format, without the time zone that some locales append: the
    // trace shows hours, minutes and seconds.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    format = format.trimmed();
    if (!format.contains(QLatin1Char('s')))
        format = QStringLiteral("h:mm:ss");
    return QLocale::system().toString(QTime::currentTime(), format);
}

} // namespace orvant
