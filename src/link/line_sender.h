#pragma once
// Sends one command line to the controller. The controller link sends it as it is and says
// when the port is not ready; the menu commands send through a sender that has the serial
// set up first in that case.

#include <string>

namespace orvant {

// What became of one SendCommand.
struct SendOutcome {
    enum Status {
        Empty,       // empty text: nothing sent, nothing traced
        NotReady,    // the port is not ready: nothing sent, nothing traced
        Sent,        // every byte of the line was written
        WriteFailed, // the device refused the write (unplugged adapter, hung-up line) or
                     // took not all of it before the output time-out (flow stopped)
        Cancelled,   // the running command was asked to end during the send gap: not sent
    };
    Status status = Empty;
    std::string reason; // the system's reason for WriteFailed
    int taken = 0;      // WriteFailed: the bytes of the line the device took before it stopped
    bool sent() const { return status == Sent; }
};

class LineSender {
public:
    // Sends one command line (without terminator).
    virtual SendOutcome SendCommand(const std::string& text) = 0;

protected:
    ~LineSender() = default;
};

} // namespace orvant
