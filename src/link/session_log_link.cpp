/*
 * Joins a run's session log to a link stack's signals, so that trace lines, command records and
 * link descriptions reach the log as the link produces them. Trace lines go through LogTraceLine,
 * which copies short lines into a stack buffer. Link records are built by DescribeLink from the
 * session's link settings and the identified model. They are written only when the port is ready
 * and the description differs from the last one written.
 */
#include "link/session_log_link.h"

#include "language/controller_models.h"
#include "language/session.h"
#include "link/link_stack.h"
#include "link/serial_rates.h"
#include "link/session_log.h"

#include <memory>

namespace orvant {

namespace {

SessionLogLink DescribeLink(LinkStack& stack, const Session& session) {
    SessionLogLink link;
    // The rate's first space-separated word is read as the number, so a rate text such as "9600
    // bit/s" gives 9600; a text without a leading number gives 0.
    const int channel = SanitizedChannelIndex(session.Link.ChannelIndex);
    link.channel = ChannelText(channel).toStdString();
    link.device = stack.Devices().Resolve(channel).device;
    link.rate = RateForIndex(SanitizedBaudIndex(session.Link.BaudIndex), session.Link.FastIndexer)
                    .text.section(' ', 0, 0)
                    .toInt();
    const auto model = ModelByCode(session.ModelCode());
    // A model code that ModelByCode does not find is recorded as "unknown", not left empty.
    link.model = model ? std::string(model->name) : "unknown";
    return link;
}

} // namespace

void LogTraceLine(SessionLog& log, const QString& line) {
    // Trace lines are short: converted on the stack, without an allocation per line.
    char bytes[256];
    // A line of exactly 256 characters still fits the buffer; only longer ones pay for a
    // QByteArray.
    if (line.size() > static_cast<qsizetype>(sizeof bytes)) {
        const QByteArray longer = line.toLatin1();
        log.Line(std::string_view(longer.constData(), static_cast<std::size_t>(longer.size())));
        return;
    }
    const QChar* chars = line.constData();
    const auto count = static_cast<std::size_t>(line.size());
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = chars[i].toLatin1();
    log.Line(std::string_view(bytes, count));
}

void JoinSessionLog(LinkStack& stack, const Session& session, SessionLog& log) {
    ControllerLink& link = stack.Link();
    // The log is captured by reference, so it must outlive these connections, which end with the
    // link object.
    QObject::connect(&link, &ControllerLink::traceLine, &link,
                     [&log](const QString& line) { LogTraceLine(log, line); });
    QObject::connect(&link, &ControllerLink::logRecord, &link,
                     [&log](const QString& text) { log.Record(text.toLatin1().toStdString()); });
    // A record each time the link that is described changes: set up, identified, moved.
    auto last = std::make_shared<std::string>();
    QObject::connect(&stack.Setup(), &SerialSetup::modelOrSettingsChanged, &link,
                     [&stack, &session, &log, last] {
                         // While the port is not ready nothing is recorded and `last` is left as
                         // it was, so the first change after it becomes ready writes a record.
                         if (!stack.Link().PortReady())
                             return;
                         const SessionLogLink described = DescribeLink(stack, session);
                         // Newlines separate the fields so that two different descriptions cannot
                         // join into the same key.
                         const std::string key = described.channel + '\n' + described.device +
                                                 '\n' + std::to_string(described.rate) + '\n' +
                                                 described.model;
                         if (key == *last)
                             return;
                         *last = key;
                         log.LinkRecord(described);
                     });
}

} // namespace orvant
