#pragma once
// A session log joined to the link: every line the link traces, written when the delivery
// or the send it belongs to has been traced; a record of the link (channel, device, rate,
// model) whenever the identified controller or the link settings change; and the records
// that commands leave through the link (a download's end).

namespace orvant {

class LinkStack;
class Session;
class SessionLog;

void JoinSessionLog(LinkStack& stack, const Session& session, SessionLog& log);

} // namespace orvant
