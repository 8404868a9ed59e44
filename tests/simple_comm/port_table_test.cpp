// The five slots, the open-port count, the caller's slot variable on failures, and writing.

#include "port_fixture.h"
#include "support/scoped_env.h"

#include "support/hang_guard.h"

#include <termios.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orvant::test {
namespace {

using namespace std::chrono_literals;

class SimpleCommPortTable : public SimpleCommFixture {};

// Only five slots exist. The sixth open fails with SIMPLE_COMM_BAD_SLOT, leaves the caller's slot
// variable alone and does not change the count.
TEST_F(SimpleCommPortTable, SixthOpenIsRefusedAndLeavesTheSlotVariable) {
    std::vector<std::unique_ptr<PtyPair>> ptys;
    for (int i = 0; i < 6; ++i) {
        ptys.push_back(std::make_unique<PtyPair>());
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(OpenPty(*ptys[i]), i);
        EXPECT_EQ(Simple_Comm_PortCount(), i + 1);
    }
    // The value 77 is set beforehand so that any write to the slot variable on failure would be
    // seen.
    std::int32_t slot = 77;
    EXPECT_EQ(
        Simple_Comm_Open(ptys[5]->slavePath().c_str(), 9600, 8, 0, 0, 0xF, nullptr, 5000, &slot),
        SIMPLE_COMM_BAD_SLOT);
    EXPECT_EQ(slot, 77);
    EXPECT_EQ(Simple_Comm_PortCount(), 5);
    // The sixth device was not touched: it can be opened once a slot is free.
    EXPECT_EQ(Simple_Comm_Close(2), SIMPLE_COMM_OK);
    // Freeing slot 2 lets the sixth device in, and it takes that slot as the lowest free one.
    EXPECT_EQ(OpenPty(*ptys[5]), 2);
}

// Each row is one failing open and its expected error code. The device function receives the row's
// fresh pseudo-terminal, so rows can name either its slave or a fixed path.
struct FailedOpen {
    const char* name;
    // Returns the name to open; the pair is a fresh pseudo-terminal.
    std::function<std::string(PtyPair&)> device;
    std::uint32_t baud;
    std::uint8_t byteSize;
    std::uint8_t parity;
    std::uint8_t stopBits;
    std::uint32_t mask;
    int expected;
};

// Returns the fresh pseudo-terminal's slave, for rows whose failure comes from the settings rather
// than the name.
std::string Slave(PtyPair& pty) {
    return pty.slavePath();
}

TEST_F(SimpleCommPortTable, FailedOpenGivesItsErrorAndUndoesEverything) {
    const orvant::test::ScopedEnv com9("ORVANT_COM9", "/nonexistent/orvant-com9");
    // The pseudo-terminal holds only 8 data bits and no parity, so 7 data bits or odd parity, with
    // their mask bits set, fail with EINVAL like values that are simply out of range.
    const std::vector<FailedOpen> cases = {
        {"missing device", [](PtyPair&) { return std::string("/nonexistent/orvant-tty"); }, 9600, 8,
         0, 0, 0xF, ENOENT},
        {"not a serial device", [](PtyPair&) { return std::string("/dev/null"); }, 9600, 8, 0, 0,
         0xF, ENOTTY},
        {"COM name mapped to a missing path",
         [](PtyPair&) {
             return std::string("COM9"); // ORVANT_COM9 names a missing path
         },
         9600, 8, 0, 0, 0xF, ENOENT},
        {"one and a half stop bits", Slave, 9600, 8, 0, 1, 0xF, EINVAL},
        {"unknown stop bits", Slave, 9600, 8, 0, 3, 0x8, EINVAL},
        {"byte size 9", Slave, 9600, 9, 0, 0, 0x2, EINVAL},
        {"byte size 4", Slave, 9600, 4, 0, 0, 0x2, EINVAL},
        {"byte size the device cannot take", Slave, 9600, 7, 0, 0, 0x2, EINVAL},
        {"unknown parity", Slave, 9600, 8, 5, 0, 0x4, EINVAL},
        {"parity the device cannot take", Slave, 9600, 8, 1, 0, 0x4, EINVAL},
        {"non-standard rate", Slave, 12345, 8, 0, 0, 0x1, EINVAL},
        {"rate zero", Slave, 0, 8, 0, 0, 0x1, EINVAL},
    };
    for (const FailedOpen& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        const std::string device = c.device(pty);
        // The count is taken after the pseudo-terminal exists, so only descriptors the failed open
        // leaves behind would change it.
        const int descriptors = OpenDescriptorCount();
        std::int32_t slot = 42;
        EXPECT_EQ(Simple_Comm_Open(device.c_str(), c.baud, c.byteSize, c.parity, c.stopBits, c.mask,
                                   nullptr, 5000, &slot),
                  c.expected);
        // On every failure the slot variable keeps 42 and the count stays 0.
        EXPECT_EQ(slot, 42);
        EXPECT_EQ(Simple_Comm_PortCount(), 0);
        EXPECT_EQ(OpenDescriptorCount(), descriptors) << "device left open";
        // Nothing stays locked: a correct open of a pseudo-terminal still succeeds.
        ASSERT_EQ(OpenPty(pty), 0);
        EXPECT_EQ(Simple_Comm_Close(0), SIMPLE_COMM_OK);
    }
}

// A device already open in a slot gives EBUSY to a second open. Closing releases the exclusive
// claim, so the same device then opens again.
TEST_F(SimpleCommPortTable, SecondOpenOfTheSameDeviceIsRefused) {
    PtyPair pty;
    ASSERT_EQ(OpenPty(pty), 0);
    std::int32_t slot = 42;
    EXPECT_EQ(Simple_Comm_Open(pty.slavePath().c_str(), 9600, 8, 0, 0, 0xF, nullptr, 5000, &slot),
              EBUSY);
    EXPECT_EQ(slot, 42);
    EXPECT_EQ(Simple_Comm_PortCount(), 1);
    EXPECT_EQ(Simple_Comm_Close(0), SIMPLE_COMM_OK);
    EXPECT_EQ(OpenPty(pty), 0) << "closing must give up exclusivity";
}

TEST_F(SimpleCommPortTable, MissingArgumentsAreRefusedWithoutOpening) {
    PtyPair pty;
    std::int32_t slot = 42;
    // A null device name or a null slot pointer gives EFAULT, without opening anything or writing
    // the slot variable.
    EXPECT_EQ(Simple_Comm_Open(nullptr, 9600, 8, 0, 0, 0xF, nullptr, 5000, &slot), EFAULT);
    EXPECT_EQ(slot, 42);
    EXPECT_EQ(Simple_Comm_Open(pty.slavePath().c_str(), 9600, 8, 0, 0, 0xF, nullptr, 5000, nullptr),
              EFAULT);
    EXPECT_EQ(Simple_Comm_PortCount(), 0);
    EXPECT_EQ(OpenPty(pty), 0);
}

// Slot 1 is opened and closed so that the "closed" row tests a slot that once held a port. Every
// refused call leaves port 0 open and the count at 1.
TEST_F(SimpleCommPortTable, WriteAndCloseRefuseSlotsThatAreNotOpen) {
    PtyPair pty;
    ASSERT_EQ(OpenPty(pty), 0);
    PtyPair other;
    ASSERT_EQ(OpenPty(other), 1);
    ASSERT_EQ(Simple_Comm_Close(1), SIMPLE_COMM_OK);

    struct Case {
        const char* name;
        std::int32_t slot;
    };
    const Case cases[] = {
        {"slot 5", 5}, {"slot -1", -1},        {"never opened", 3},
        {"closed", 1}, {"far above", INT_MAX}, {"far below", INT_MIN},
    };
    const char bytes[] = "V1500\r";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Simple_Comm_Write(c.slot, bytes, 6), SIMPLE_COMM_BAD_SLOT);
        EXPECT_EQ(Simple_Comm_Close(c.slot), SIMPLE_COMM_BAD_SLOT);
        EXPECT_EQ(Simple_Comm_PortCount(), 1);
    }
    EXPECT_EQ(Simple_Comm_Close(0), SIMPLE_COMM_OK);
    EXPECT_EQ(Simple_Comm_Close(0), SIMPLE_COMM_BAD_SLOT) << "closing twice";
    EXPECT_EQ(Simple_Comm_PortCount(), 0);
}

// Trace: a, b, c take 0, 1, 2. Closing 1 lets d take 1. Closing 0 and 2 lets e take 0, and b,
// whose earlier port was closed with slot 1, then takes 2.
TEST_F(SimpleCommPortTable, LowestFreeSlotIsTakenFirst) {
    PtyPair a, b, c, d, e;
    ASSERT_EQ(OpenPty(a), 0);
    ASSERT_EQ(OpenPty(b), 1);
    ASSERT_EQ(OpenPty(c), 2);
    ASSERT_EQ(Simple_Comm_Close(1), SIMPLE_COMM_OK);
    EXPECT_EQ(OpenPty(d), 1);
    ASSERT_EQ(Simple_Comm_Close(0), SIMPLE_COMM_OK);
    ASSERT_EQ(Simple_Comm_Close(2), SIMPLE_COMM_OK);
    EXPECT_EQ(OpenPty(e), 0);
    EXPECT_EQ(OpenPty(b), 2);
    EXPECT_EQ(Simple_Comm_PortCount(), 3);
}

// Each row's bytes must reach the master exactly, without any line-end or control-character
// translation.
TEST_F(SimpleCommPortTable, WriteHandsOverExactlyTheBytes) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"command line with carriage return", "V1500\r"},
        {"line feed alone", "\n"},
        {"control and flow-control bytes", std::string("\x00\x03\x04\x11\x13\x1a\x7f", 7)},
        {"high bytes", "\xff\x80\xfe"},
        {"nothing", ""},
        {"a block larger than the terminal buffer", std::string(20000, 'x')},
    };
    PtyPair pty;
    const std::int32_t slot = OpenPty(pty);
    ASSERT_EQ(slot, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string received;
        // The far end reads on its own thread, started before the write, because a 20000-byte
        // block cannot fit in the terminal buffer and the write would otherwise stay blocked.
        std::thread farEnd([&] { received = pty.Receive(c.bytes.size(), 5s); });
        EXPECT_EQ(
            Simple_Comm_Write(slot, c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())),
            SIMPLE_COMM_OK);
        farEnd.join();
        EXPECT_EQ(received, c.bytes);
    }
    // A short read finding nothing shows that no extra byte, such as an added line feed, followed
    // the rows.
    EXPECT_EQ(pty.Receive(1, 50ms), "") << "nothing more was sent";
}

TEST_F(SimpleCommPortTable, WriteWithoutBufferIsRefused) {
    PtyPair pty;
    const std::int32_t slot = OpenPty(pty);
    // A null buffer is refused only when bytes are asked for. A zero-length write succeeds.
    EXPECT_EQ(Simple_Comm_Write(slot, nullptr, 3), EFAULT);
    EXPECT_EQ(Simple_Comm_Write(slot, nullptr, 0), SIMPLE_COMM_OK);
}

// The far end stops the flow (the slave's output obeys XON/XOFF and gets an XOFF) while a
// write is under way on another thread: Close aborts that write, which returns an error,
// and returns within its grace time; no thread is left waiting.
TEST_F(SimpleCommPortTable, CloseAbortsAWriteHeldByStoppedFlowAndReturns) {
    HangGuard guard("closing a port whose write is held by XOFF", 30s);
    PtyPair pty;
    const std::int32_t slot = OpenPty(pty);
    ASSERT_EQ(slot, 0);
    termios t{};
    ASSERT_EQ(::tcgetattr(pty.master(), &t), 0); // acts on the slave's settings
    // With IXON set, the slave's output obeys flow control, so the XOFF sent next stops further
    // output.
    t.c_iflag |= IXON;
    ASSERT_EQ(::tcsetattr(pty.master(), TCSANOW, &t), 0);
    pty.Send("\x13");
    std::this_thread::sleep_for(50ms);

    std::promise<std::int32_t> wrote;
    std::future<std::int32_t> written = wrote.get_future();
    std::thread writer([&wrote] { wrote.set_value(Simple_Comm_Write(0, "K\r", 2)); });
    // A write still pending after 300 ms shows that the stopped flow is holding it.
    EXPECT_EQ(written.wait_for(300ms), std::future_status::timeout)
        << "the stopped flow holds the write";

    const auto start = std::chrono::steady_clock::now();
    const std::int32_t closed = Simple_Comm_Close(slot);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(closed, SIMPLE_COMM_OK);
    ASSERT_EQ(written.wait_for(2s), std::future_status::ready) << "the write was aborted";
    const std::int32_t result = written.get();
    // The aborted write returns an error that is neither success nor SIMPLE_COMM_BAD_SLOT, so it
    // failed in progress rather than being refused.
    EXPECT_NE(result, SIMPLE_COMM_OK);
    EXPECT_NE(result, SIMPLE_COMM_BAD_SLOT);
    writer.join();
    EXPECT_EQ(Simple_Comm_PortCount(), 0);
}

TEST_F(SimpleCommPortTable, FarEndGoneWriteFailsAndCloseStillReleasesEverything) {
    const int descriptors = OpenDescriptorCount();
    {
        PtyPair pty;
        const std::int32_t slot = OpenPty(pty);
        ASSERT_EQ(slot, 0);
        // Closing the master hangs up the terminal under the open port.
        pty.CloseMaster();
        const std::int32_t written = Simple_Comm_Write(slot, "X", 1);
        EXPECT_NE(written, SIMPLE_COMM_OK);
        EXPECT_NE(written, SIMPLE_COMM_BAD_SLOT);
        // The purge of a hung-up terminal may fail; the code is reported, but the reader
        // ends, the device is closed and the slot is free again all the same.
        EXPECT_NE(Simple_Comm_Close(slot), SIMPLE_COMM_BAD_SLOT);
        EXPECT_EQ(Simple_Comm_PortCount(), 0);
    }
    // The count is taken after the block, once the pair's own descriptors are gone, so it returns
    // to the starting value only if the port released its device.
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    PtyPair next;
    // Slot 0 is free again and a new device opens in it.
    EXPECT_EQ(OpenPty(next), 0);
}

} // namespace
} // namespace orvant::test
