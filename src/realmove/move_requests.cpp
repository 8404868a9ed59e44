/*
 * Sends single command lines to the controller and reads its replies. MoveCommand pauses briefly,
 * then sends either "R" or the session's pending move command. ReadPosition queries U1 to U3 in
 * turn and builds the position from their reply bytes into the session's move record.
 */
#include "realmove/move_requests.h"

#include "language/session.h"
#include "link/controller_link.h"

#include <cstdint>
#include <string>

namespace orvant {

MoveRequests::MoveRequests(Session& session, ControllerLink& link, LineSender& sender)
    : session_(session), link_(link), sender_(sender) {}

void MoveRequests::MoveCommand(MoveRequest request) {
    const std::string text =
        request == MoveRequest::Run ? std::string("R") : session_.PendingMoveCommand;
    link_.WaitSeconds(0.1, true);
    sender_.SendCommand(text);
}

void MoveRequests::ReadPosition() {
    std::int64_t value = 0;
    std::int64_t weight = 1;
    bool answered = true;
    for (int n = 1; n <= 3 && answered; ++n) {
        link_.ReceiveBuffer().Clear();
        std::string command = "U";
        command += std::to_string(n);
        sender_.SendCommand(command);
        answered = link_.WaitForReply(0.7);
        if (answered) {
            // Bytes arrive least significant first: replies 0xA0, 0x86 and 0x01 give 160 + 134·256
            // + 1·65536 = 100000.
            value += link_.ReceiveBuffer().GetByte() * weight;
            weight *= 256;
        }
    }
    // A missing reply stops the loop and marks the read unanswered, but the bytes gathered so far
    // are still stored; UploadDone is set in both cases.
    session_.Move.UploadAnswered = answered ? 1 : 0;
    session_.Move.UploadedPosition = static_cast<std::int32_t>(value);
    session_.Move.UploadDone = 1;
}

} // namespace orvant
