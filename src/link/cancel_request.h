#pragma once
// A request that the running command end: every serviced wait of a link that watches it ends
// at once, as a cancellation, until the request is withdrawn. The command registry asks it
// when the main window closes during a command; a search asks it of its devices' links from
// another thread.

#include <atomic>

namespace orvant {

class CancelRequest {
public:
    void Request() { requested_ = true; }
    void Clear() { requested_ = false; }
    bool Requested() const { return requested_; }

private:
    std::atomic<bool> requested_ = false;
};

} // namespace orvant
