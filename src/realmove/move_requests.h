#pragma once
// The two synchronous requests of the Real Move panel: send the pending move command (or
// "R") after a short pause, and read the absolute position into the move exchange record.

namespace orvant {

class ControllerLink;
class LineSender;
class Session;

enum class MoveRequest {
    PendingCommand, // the session's pending move command
    Run,            // "R"
};

class MoveRequests {
public:
    // Lines go out through `sender`; the replies come from `link`'s receive ring.
    MoveRequests(Session& session, ControllerLink& link, LineSender& sender);

    // After 0.1 s (serviced), sends the pending move command or "R".
    void MoveCommand(MoveRequest request);
    // Reads U1, U2, U3 (least significant first, stopping at the first missing byte) into
    // the session's move exchange record.
    void ReadPosition();

private:
    Session& session_;
    ControllerLink& link_;
    LineSender& sender_;
};

} // namespace orvant
