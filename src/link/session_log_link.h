#pragma once
// A session log joined to the link: every line the link traces, as it is traced; a record of the
// link (channel, device, rate, model) whenever the identified controller or the link settings
// change; and the records that commands leave through the link (a download's end).

#include <QString>

namespace orvant {

class LinkStack;
class Session;
class SessionLog;

void JoinSessionLog(LinkStack& stack, const Session& session, SessionLog& log);

// One trace line into the log, in the lines' single-byte character set.
void LogTraceLine(SessionLog& log, const QString& line);

} // namespace orvant
