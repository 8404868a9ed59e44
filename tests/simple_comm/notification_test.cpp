// Delivery of received bytes: what is notified, in which order, and how closing and
// unregistering end deliveries without waiting on the receiver.

#include "byte_recorder.h"
#include "port_fixture.h"

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace orvant::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Closing must never sit out the reader's ten-second grace time.
constexpr auto kPromptly = 5s;

class SimpleCommNotification : public SimpleCommFixture {};

// Waits until the reader has taken every byte out of the terminal.
bool WaitUntilDrained(PtyPair& pty) {
    // Polls the slave's input queue every 5 ms and gives up with false after 5 s.
    const auto deadline = Clock::now() + 5s;
    while (pty.SlaveInputQueued() > 0) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::string Pattern(std::size_t size, unsigned seed) {
    // Byte i is (7·i + seed) mod 256; for example, seed 1 gives 1, 8, 15 and so on. Because 7 and
    // 256 share no factor, each run of 256 bytes holds every value once, so a lost, doubled or
    // swapped byte changes the string. Different seeds keep the ports' streams apart.
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + seed) % 256);
    }
    return bytes;
}

// The reader drains the terminal in every row, but a notification goes out only when the handle is
// non-null, still registered, and the message is not SIMPLE_COMM_NO_NOTIFY.
TEST_F(SimpleCommNotification, WhoIsNotified) {
    enum class Target { Registered, Null, Unregistered };
    struct Case {
        const char* name;
        Target target;
        std::uint32_t message;
        bool notified;
    };
    const Case cases[] = {
        {"registered receiver", Target::Registered, 5000, true},
        {"message 1024 means no notification", Target::Registered, SIMPLE_COMM_NO_NOTIFY, false},
        {"null handle", Target::Null, 5000, false},
        {"receiver gone before the bytes", Target::Unregistered, 5000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ByteRecorder recorder;
        const NotifyWindow window = c.target == Target::Null ? nullptr : recorder.window();
        // Opened first, to watch the input queue: the open port keeps every new opener out
        // (an ordinary user is refused).
        pty.OpenSlave();
        const std::int32_t slot = OpenPty(pty, window, c.message);
        if (c.target == Target::Unregistered) {
            // Unregistering happens after the open but before any byte arrives, so the port still
            // holds the handle when the bytes come.
            recorder.Unregister();
        }
        pty.Send("U20\r");
        // The reader takes the bytes in every case.
        EXPECT_TRUE(WaitUntilDrained(pty));
        if (c.notified) {
            EXPECT_TRUE(recorder.WaitForBytes(4, 5s));
        } else {
            // A negative result has no event to wait for. The pause gives a late delivery time to
            // appear before the check.
            std::this_thread::sleep_for(50ms);
        }
        EXPECT_EQ(recorder.bytes(), c.notified ? "U20\r" : "");
        EXPECT_EQ(Simple_Comm_Close(slot), SIMPLE_COMM_OK);
    }
}

// Two ports share one receiver but use different messages. Each byte must arrive as its own notice
// with wParam 1 and its port's slot, sent from a reader thread that is not the test thread.
TEST_F(SimpleCommNotification, EachByteIsOneMessageFromTheReaderThread) {
    PtyPair pty0, pty1;
    ByteRecorder recorder;
    const std::int32_t slot0 = OpenPty(pty0, recorder.window(), 5000);
    const std::int32_t slot1 = OpenPty(pty1, recorder.window(), 6001);
    pty1.Send("ab");
    ASSERT_TRUE(recorder.WaitForBytes(2, 5s));
    // Sending "c" only after "ab" has been recorded fixes the order, so notices 0 and 1 belong to
    // the second port and notice 2 to the first.
    pty0.Send("c");
    ASSERT_TRUE(recorder.WaitForBytes(3, 5s));
    const auto notices = recorder.notices();
    ASSERT_EQ(notices.size(), 3u);
    for (std::size_t i = 0; i < notices.size(); ++i) {
        const bool first = i < 2;
        EXPECT_EQ(notices[i].window, recorder.window());
        EXPECT_EQ(notices[i].message, first ? 6001u : 5000u);
        EXPECT_EQ(notices[i].wParam, 1u);
        EXPECT_EQ(notices[i].port, first ? slot1 : slot0);
        EXPECT_NE(notices[i].thread, std::this_thread::get_id());
    }
    EXPECT_EQ(notices[0].thread, notices[1].thread);
    EXPECT_NE(notices[0].thread, notices[2].thread) << "one reader per port";
}

TEST_F(SimpleCommNotification, BurstsArriveCompleteAndInOrder) {
    struct Case {
        const char* name;
        int ports;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"one port", 1, 10000},
        {"five ports at once", 5, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<PtyPair>> ptys;
        std::vector<std::unique_ptr<ByteRecorder>> recorders;
        std::vector<std::string> sent;
        for (int i = 0; i < c.ports; ++i) {
            ptys.push_back(std::make_unique<PtyPair>());
            recorders.push_back(std::make_unique<ByteRecorder>());
            sent.push_back(Pattern(c.bytes, static_cast<unsigned>(i)));
            // The fixture starts with no open ports, so the ports take slots 0 to c.ports−1 in
            // order. The closing loop relies on that.
            ASSERT_EQ(OpenPty(*ptys[i], recorders[i]->window(), 5000), i);
        }
        std::vector<std::thread> writers;
        for (int i = 0; i < c.ports; ++i) {
            // Each writer captures i by value. The vectors are captured by reference and are not
            // resized while the writers run.
            writers.emplace_back([&, i] { ptys[i]->Send(sent[i]); });
        }
        for (auto& writer : writers) {
            writer.join();
        }
        for (int i = 0; i < c.ports; ++i) {
            EXPECT_TRUE(recorders[i]->WaitForBytes(c.bytes, 60s));
            // EXPECT_TRUE on the comparison avoids printing two 10000-byte strings when the check
            // fails.
            EXPECT_TRUE(recorders[i]->bytes() == sent[i]) << "port " << i;
        }
        for (int i = 0; i < c.ports; ++i) {
            EXPECT_EQ(Simple_Comm_Close(i), SIMPLE_COMM_OK);
        }
    }
}

// Close must return well within the grace time in three cases: bytes still flowing, the reader
// blocked on a held message to the closing thread, and Close called by the reader from inside a
// delivery.
TEST_F(SimpleCommNotification, CloseIsPromptWhateverTheReaderIsDoing) {
    enum class Receiver { Recording, HeldByClosingThread, ClosesItself };
    struct Case {
        const char* name;
        Receiver receiver;
    };
    const Case cases[] = {
        {"bytes streaming in", Receiver::Recording},
        {"reader waiting for the closing thread", Receiver::HeldByClosingThread},
        {"closed from inside the notification", Receiver::ClosesItself},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ByteRecorder recorder;
        // This is read by the test thread only after Close has returned, which is when the reader
        // stops touching it.
        std::vector<Simple_Comm_Held*> held; // only touched by the reader until closed
        std::promise<std::int32_t> selfClose;
        std::atomic<bool> closedItself{false};
        if (c.receiver == Receiver::HeldByClosingThread) {
            // Hands every message to the test thread, which is busy closing and never
            // handles it: a blocking call to the closing thread.
            recorder.OnEachByte([&](const Simple_Comm_Message& m) {
                // A hold succeeds only inside a delivery. It makes the reader wait until the
                // message is released.
                if (Simple_Comm_Held* h = Simple_Comm_HoldMessage(&m)) {
                    held.push_back(h);
                }
            });
        } else if (c.receiver == Receiver::ClosesItself) {
            recorder.OnEachByte([&](const Simple_Comm_Message& m) {
                // The exchange lets only the first delivery close the port. A second set_value on
                // the promise would throw.
                if (!closedItself.exchange(true)) {
                    selfClose.set_value(Simple_Comm_Close(m.port));
                }
            });
        }
        const std::int32_t slot = OpenPty(pty, recorder.window(), 5000);
        pty.StartStream(Pattern(64, 1));
        // Waiting for one recorded byte ensures the reader is inside its delivery loop before
        // Close is called.
        ASSERT_TRUE(recorder.WaitForBytes(1, 5s));

        const auto start = Clock::now();
        if (c.receiver == Receiver::ClosesItself) {
            // In the self-close row the result comes from the reader thread, so the wait is
            // bounded rather than blocking forever.
            auto result = selfClose.get_future();
            ASSERT_EQ(result.wait_for(kPromptly), std::future_status::ready);
            EXPECT_EQ(result.get(), SIMPLE_COMM_OK);
        } else {
            EXPECT_EQ(Simple_Comm_Close(slot), SIMPLE_COMM_OK);
        }
        EXPECT_LT(Clock::now() - start, kPromptly);
        // In all three rows the slot is freed by the time Close returns.
        EXPECT_EQ(Simple_Comm_PortCount(), 0);
        pty.StopStream();

        // A held message whose port closed is abandoned: it is not to be handled.
        for (Simple_Comm_Held* h : held) {
            EXPECT_EQ(Simple_Comm_TakeHeld(h), nullptr);
            // Each hold is released even though it was abandoned, as every successful hold needs.
            Simple_Comm_ReleaseHeld(h);
        }
        const std::size_t afterClose = recorder.bytes().size();
        // The count taken right after Close must not grow during the pause, which would mean a
        // delivery after close.
        std::this_thread::sleep_for(30ms);
        EXPECT_EQ(recorder.bytes().size(), afterClose) << "no delivery after close";
    }
}

// While a delivery's message is held, the reader delivers no further byte. Taking the held message
// yields the library's own copy, and releasing it lets the reader continue.
TEST_F(SimpleCommNotification, HeldMessageKeepsTheReaderWaitingUntilReleased) {
    PtyPair pty;
    ByteRecorder recorder;
    std::mutex mutex;
    std::vector<Simple_Comm_Held*> held;
    recorder.OnEachByte([&](const Simple_Comm_Message& m) {
        // The callback runs on the reader thread, so the mutex guards the vector against the test
        // thread.
        std::lock_guard<std::mutex> lock(mutex);
        held.push_back(Simple_Comm_HoldMessage(&m));
    });
    pty.OpenSlave(); // before the port takes the device for itself
    const std::int32_t slot = OpenPty(pty, recorder.window(), 5000);
    pty.Send("xy");
    ASSERT_TRUE(recorder.WaitForBytes(1, 5s));
    // Had the reader not waited, "y" would have been delivered during this pause.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(recorder.bytes(), "x") << "the reader waits for the held message";

    Simple_Comm_Held* first = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_EQ(held.size(), 1u);
        first = held[0];
    }
    ASSERT_NE(first, nullptr);
    // TakeHeld gives the message as delivered: wParam is the byte count and lParam points to the
    // library's copy of the byte.
    const Simple_Comm_Message* taken = Simple_Comm_TakeHeld(first);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->wParam, 1u);
    EXPECT_EQ(*reinterpret_cast<const char*>(taken->lParam), 'x') << "the library's copy";
    EXPECT_EQ(taken->port, slot);
    // Releasing the first hold frees the reader to deliver "y".
    Simple_Comm_ReleaseHeld(first);

    ASSERT_TRUE(recorder.WaitForBytes(2, 5s));
    EXPECT_EQ(recorder.bytes(), "xy");
    // The byte is recorded before the delivery holds its message: wait for the hold as well.
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (held.size() >= 2)
                break;
        }
        std::this_thread::sleep_for(10ms);
    }

    // Unregistering abandons the second held message and frees the reader.
    Simple_Comm_Held* second = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_EQ(held.size(), 2u);
        second = held[1];
    }
    // After unregistering, the second hold's message can no longer be taken, and the reader goes
    // on without delivering.
    recorder.Unregister();
    EXPECT_EQ(Simple_Comm_TakeHeld(second), nullptr);
    Simple_Comm_ReleaseHeld(second);
    // "z" is read from the terminal but not delivered, so the recording stays "xy".
    pty.Send("z");
    EXPECT_TRUE(WaitUntilDrained(pty)) << "the reader goes on";
    EXPECT_EQ(recorder.bytes(), "xy");
    EXPECT_EQ(Simple_Comm_Close(slot), SIMPLE_COMM_OK);
}

// A procedure that does nothing, which is enough for a valid registration.
void IgnoreMessage(void*, const Simple_Comm_Message*) {}

TEST_F(SimpleCommNotification, MisusedNotificationCallsAreRefused) {
    // Registration needs a procedure. Unregistering a null, already removed or never issued handle
    // gives SIMPLE_COMM_BAD_SLOT.
    EXPECT_EQ(Simple_Comm_RegisterNotify(nullptr, nullptr), nullptr);
    const NotifyWindow window = Simple_Comm_RegisterNotify(&IgnoreMessage, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Simple_Comm_UnregisterNotify(window), SIMPLE_COMM_OK);
    EXPECT_EQ(Simple_Comm_UnregisterNotify(window), SIMPLE_COMM_BAD_SLOT) << "twice";
    EXPECT_EQ(Simple_Comm_UnregisterNotify(nullptr), SIMPLE_COMM_BAD_SLOT);
    const NotifyWindow next = Simple_Comm_RegisterNotify(&IgnoreMessage, nullptr);
    EXPECT_NE(next, window) << "handles are not reused";
    Simple_Comm_UnregisterNotify(next);

    // Holding a message outside a delivery.
    Simple_Comm_Message fake{};
    // A message not handed out by a delivery cannot be held. Null holds are refused, and releasing
    // null is harmless.
    EXPECT_EQ(Simple_Comm_HoldMessage(&fake), nullptr);
    EXPECT_EQ(Simple_Comm_HoldMessage(nullptr), nullptr);
    EXPECT_EQ(Simple_Comm_TakeHeld(nullptr), nullptr);
    Simple_Comm_ReleaseHeld(nullptr);
}

// Unregistering from inside the procedure must return SIMPLE_COMM_OK without waiting for the
// delivery that is running the call.
TEST_F(SimpleCommNotification, UnregisterFromInsideTheProcedureDoesNotWaitForItself) {
    PtyPair pty;
    ByteRecorder recorder;
    std::promise<std::int32_t> result;
    std::atomic<bool> done{false};
    recorder.OnEachByte([&](const Simple_Comm_Message& m) {
        if (!done.exchange(true)) {
            result.set_value(Simple_Comm_UnregisterNotify(m.window));
        }
    });
    const std::int32_t slot = OpenPty(pty, recorder.window(), 5000);
    pty.Send("ab");
    auto future = result.get_future();
    ASSERT_EQ(future.wait_for(kPromptly), std::future_status::ready);
    EXPECT_EQ(future.get(), SIMPLE_COMM_OK);
    EXPECT_EQ(Simple_Comm_Close(slot), SIMPLE_COMM_OK);
    // Only "a" was delivered. Once the handle is unregistered, "b" reaches nobody.
    EXPECT_EQ(recorder.bytes(), "a");
}

} // namespace
} // namespace orvant::test

namespace orvant::test {
namespace {

// A receiver that blocks without holding its message makes Close wait out the ten-second grace
// time and then leave the reader behind. The slot is freed anyway, and when the slot is reused the
// old reader must not touch the new device.
TEST_F(SimpleCommNotification, ReaderStuckInItsReceiverIsLeftBehindAfterTheGraceTime) {
    PtyPair stuckPty;
    ByteRecorder stuck;
    std::promise<void> unblock;
    std::shared_future<void> unblocked = unblock.get_future().share();
    // The lambda holds its own copy of the shared future, and the wait keeps the reader inside its
    // delivery.
    stuck.OnEachByte([unblocked](const Simple_Comm_Message&) { unblocked.wait(); });
    const std::int32_t slot = OpenPty(stuckPty, stuck.window(), 5000);
    stuckPty.Send("s");
    ASSERT_TRUE(stuck.WaitForBytes(1, 5s));

    // The receiver blocks without holding the message: close waits out the grace time and
    // then gives up on the reader, but still frees the slot and closes the device.
    const auto start = Clock::now();
    EXPECT_EQ(Simple_Comm_Close(slot), SIMPLE_COMM_OK);
    // The 9 s bound leaves a margin below the ten-second grace time.
    EXPECT_GE(Clock::now() - start, 9s);
    EXPECT_EQ(Simple_Comm_PortCount(), 0);

    // The slot is reused; the old reader must not read the new device.
    PtyPair freshPty;
    ByteRecorder fresh;
    ASSERT_EQ(OpenPty(freshPty, fresh.window(), 5000), slot);
    // The old reader is freed only once the new port occupies the same slot, so any confusion
    // between the two would show in the recordings.
    unblock.set_value();
    freshPty.Send("abc");
    EXPECT_TRUE(fresh.WaitForBytes(3, 5s));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(fresh.bytes(), "abc");
    // The stuck receiver got no byte beyond its first, so the old reader read nothing more after
    // being left behind.
    EXPECT_EQ(stuck.bytes(), "s");
    EXPECT_EQ(Simple_Comm_Close(slot), SIMPLE_COMM_OK);
}

} // namespace
} // namespace orvant::test
