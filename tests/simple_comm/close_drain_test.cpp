// A close lets queued output leave before it discards the rest, and does not wait for a queue
// that has stopped moving. A pseudo-terminal's output queue always reads empty, so the
// queue is played by the test through the close's seam.

#include "port_fixture.h"

#include "simple_comm/serial_device.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace orvant::test {
namespace {

using Clock = std::chrono::steady_clock;

// The queue the close sees: its length as a function of the time since the first look.
struct ScriptedQueue {
    std::function<int(double seconds)> length;
    Clock::time_point first{};
    bool looked = false;
    std::vector<double> looks; // seconds of every look
    double purgedAt = -1;      // seconds of the purge, -1 before it
};
ScriptedQueue* gQueue = nullptr;

double Since(ScriptedQueue& q) {
    const auto now = Clock::now();
    if (!q.looked) {
        q.looked = true;
        q.first = now;
    }
    return std::chrono::duration<double>(now - q.first).count();
}

int ScriptedLength(int) {
    const double t = Since(*gQueue);
    gQueue->looks.push_back(t);
    return gQueue->length(t);
}

int ScriptedPurge(int) {
    gQueue->purgedAt = Since(*gQueue);
    return 0;
}

class SimpleCommCloseDrain : public SimpleCommFixture {
protected:
    void SetUp() override { saved_ = simple_comm::CloseQueue(); }
    void TearDown() override {
        simple_comm::CloseQueue() = saved_;
        gQueue = nullptr;
        SimpleCommFixture::TearDown();
    }

private:
    simple_comm::CloseQueueCalls saved_{};
};

TEST_F(SimpleCommCloseDrain, DrainsFirstAndGivesUpOnAQueueThatStopsShrinking) {
    struct Case {
        const char* name;
        std::function<int(double)> length;
        double earliest; // seconds from the first look to the purge
        double latest;
    };
    const Case cases[] = {
        {"drains to empty in 0.2 s", [](double t) { return t < 0.2 ? 100 - int(t * 500) : 0; }, 0.2,
         0.45},
        {"shrinks for 0.1 s, then stops",
         [](double t) { return t < 0.1 ? 100 - int(t * 500) : 50; }, 0.1 + 0.3, 0.1 + 0.3 + 0.25},
        {"never moves", [](double) { return 80; }, 0.3, 0.55},
        {"keeps shrinking, slowly", [](double t) { return 10000 - int(t * 20); }, 3.0, 3.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedQueue queue;
        queue.length = c.length;
        gQueue = &queue;
        simple_comm::CloseQueue() = {ScriptedLength, ScriptedPurge};
        PtyPair pty;
        const std::int32_t slot = OpenPty(pty);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(Simple_Comm_Close(slot), SIMPLE_COMM_OK);
        ASSERT_FALSE(queue.looks.empty()) << "the close did not wait for the queue";
        ASSERT_GE(queue.purgedAt, 0) << "the close did not purge";
        for (const double look : queue.looks)
            EXPECT_LE(look, queue.purgedAt) << "the queue was looked at after the purge";
        EXPECT_GE(queue.purgedAt, c.earliest);
        EXPECT_LE(queue.purgedAt, c.latest);
    }
}

} // namespace
} // namespace orvant::test
