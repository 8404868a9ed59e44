// Device names, the settings chosen by the mask, and raw byte transport in both directions.

#include "simple_comm/serial_device.h"

#include "byte_recorder.h"
#include "port_fixture.h"
#include "support/scoped_env.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <termios.h>

namespace orvant::test {
namespace {

using namespace std::chrono_literals;

class SimpleCommLineSettings : public SimpleCommFixture {};

// DevicePathFor maps a name of the form COM followed by a plain positive number, in any letter
// case, to the path in ORVANT_COMn when that variable is set, and otherwise to /dev/ttyS with the
// number minus one. Every other name, including a leading zero, trailing junk, a sign or a number
// too large, comes back unchanged.
TEST_F(SimpleCommLineSettings, DeviceNamesMapComChannelsToPaths) {
    // COM3 and COM12 get overrides. The one-argument forms for COM1 and COM2 must leave those two
    // channels without an override, because the table expects their default /dev/ttyS paths.
    const ScopedEnv com3("ORVANT_COM3", "/dev/pts/7");
    const ScopedEnv com12("ORVANT_COM12", "/dev/ttyUSB0");
    const ScopedEnv com1("ORVANT_COM1");
    const ScopedEnv com2("ORVANT_COM2");
    struct Case {
        const char* name;
        const char* path;
    };
    // Worked rows: COM10 has no variable, so it becomes /dev/ttyS9 (10 minus 1). COM12 takes its
    // variable. COM0 and COM01 are not valid channel numbers, so they pass through as given.
    const Case cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"COM2", "/dev/ttyS1"},
        {"com2", "/dev/ttyS1"},
        {"COM3", "/dev/pts/7"},
        {"COM12", "/dev/ttyUSB0"},
        {"COM10", "/dev/ttyS9"},
        {"COM", "COM"},
        {"COM0", "COM0"},
        {"COM01", "COM01"},
        {"COM1x", "COM1x"},
        {"COMx", "COMx"},
        {"COM-1", "COM-1"},
        {"COM99999", "COM99999"},
        {"/dev/ttyUSB1", "/dev/ttyUSB1"},
        {"", ""},
        {"XCOM1", "XCOM1"},
    };
    for (const Case& c : cases) {
        // Streaming the name labels each failing row, since every row runs in the same test.
        EXPECT_EQ(simple_comm::DevicePathFor(c.name), c.path) << c.name;
    }
}

// The mapping is used by Simple_Comm_Open itself. The COM4 override points at the
// pseudo-terminal's slave, and bytes written to the port arrive unchanged at the master.
TEST_F(SimpleCommLineSettings, ComNameOpensTheMappedDevice) {
    PtyPair pty;
    const ScopedEnv com4("ORVANT_COM4", pty.slavePath());
    std::int32_t slot = -1;
    // The arguments are rate, data bits, parity 0 (none), stop bits 0 (one), mask 0xF (apply all
    // four), no notify window, message 5000, and the slot out-parameter. Being the first open in
    // the fixture, the port gets slot 0.
    EXPECT_EQ(Simple_Comm_Open("COM4", 9600, 8, 0, 0, 0xF, nullptr, 5000, &slot), SIMPLE_COMM_OK);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(Simple_Comm_Write(slot, "U20\r", 4), SIMPLE_COMM_OK);
    EXPECT_EQ(pty.Receive(4, 5s), "U20\r");
}

// These are the four line settings the tests compare, read out of or written into a termios.
struct Flags {
    speed_t speed;
    tcflag_t size;
    tcflag_t parity; // PARENB / PARODD / CMSPAR
    bool twoStopBits;
};

// Parity is compared as this whole group of bits, so none, odd, even, mark and space each give a
// different value.
constexpr tcflag_t kParityBits = PARENB | PARODD | CMSPAR;

Flags FlagsOf(const termios& t) {
    // The output speed stands for the rate. CSIZE isolates the data-bit field, and the stop-bit
    // flag becomes a bool.
    return {cfgetospeed(&t), t.c_cflag & CSIZE, t.c_cflag & kParityBits, (t.c_cflag & CSTOPB) != 0};
}

// The termios is taken by value, so the caller's copy is untouched. The size, parity and stop-bit
// fields are cleared first so that no bit from the old value survives the OR.
termios WithFlags(termios t, const Flags& f) {
    cfsetispeed(&t, f.speed);
    cfsetospeed(&t, f.speed);
    t.c_cflag = (t.c_cflag & ~(CSIZE | kParityBits | CSTOPB)) | f.size | f.parity |
                (f.twoStopBits ? CSTOPB : 0);
    return t;
}

void ExpectFlags(const Flags& got, const Flags& want) {
    // Each field is checked separately, so a failure names the setting that differs.
    EXPECT_EQ(got.speed, want.speed);
    EXPECT_EQ(got.size, want.size);
    EXPECT_EQ(got.parity, want.parity);
    EXPECT_EQ(got.twoStopBits, want.twoStopBits);
}

// Exercises ApplyLineSettings directly on a termios. Mask bit 0x1 selects the rate, 0x2 the data
// bits, 0x4 the parity (0 none, 1 odd, 2 even, 3 mark, 4 space) and 0x8 the stop bits (0 one, 2
// two). Values outside these give EINVAL.
TEST(SimpleCommLineFlags, MaskChoosesWhichSettingsApply) {
    // Each of these differs from the 9600/8/even/one request used by most rows, so every field
    // that the mask lets through shows up as a change.
    const Flags before{B1200, CS7, PARENB | PARODD, true};
    struct Case {
        const char* name;
        simple_comm::LineSettings settings; // rate, size, parity, stop bits, mask
        int status;
        Flags after;
    };
    // In the row "a clear bit ignores a bad value", stop bits 1 would be refused. Mask 0x7 leaves
    // bit 0x8 clear, so the call succeeds and two stop bits remain. Rows with rate 0 likewise
    // succeed, because bit 0x1 is clear.
    const Case cases[] = {
        {"mask 0 keeps everything", {9600, 8, 2, 0, 0x0}, 0, before},
        {"rate", {9600, 8, 2, 0, 0x1}, 0, {B9600, CS7, PARENB | PARODD, true}},
        {"byte size", {9600, 8, 2, 0, 0x2}, 0, {B1200, CS8, PARENB | PARODD, true}},
        {"parity", {9600, 8, 2, 0, 0x4}, 0, {B1200, CS7, PARENB, true}},
        {"stop bits", {9600, 8, 2, 0, 0x8}, 0, {B1200, CS7, PARENB | PARODD, false}},
        {"everything", {9600, 8, 2, 0, 0xF}, 0, {B9600, CS8, PARENB, false}},
        {"unknown mask bits", {9600, 8, 2, 0, 0xF0}, 0, before},
        {"a clear bit ignores a bad value", {9600, 8, 2, 1, 0x7}, 0, {B9600, CS8, PARENB, true}},
        {"no parity", {0, 0, 0, 0, 0x4}, 0, {B1200, CS7, 0, true}},
        {"odd parity", {0, 0, 1, 0, 0x4}, 0, {B1200, CS7, PARENB | PARODD, true}},
        {"mark parity", {0, 0, 3, 0, 0x4}, 0, {B1200, CS7, PARENB | PARODD | CMSPAR, true}},
        {"space parity", {0, 0, 4, 0, 0x4}, 0, {B1200, CS7, PARENB | CMSPAR, true}},
        {"five data bits", {0, 5, 0, 0, 0x2}, 0, {B1200, CS5, PARENB | PARODD, true}},
        {"six data bits", {0, 6, 0, 0, 0x2}, 0, {B1200, CS6, PARENB | PARODD, true}},
        {"two stop bits", {0, 0, 0, 2, 0x8}, 0, before},
        {"115200 bit/s", {115200, 0, 0, 0, 0x1}, 0, {B115200, CS7, PARENB | PARODD, true}},
        {"one and a half stop bits", {0, 0, 0, 1, 0x8}, EINVAL, before},
        {"stop bits 3", {0, 0, 0, 3, 0x8}, EINVAL, before},
        {"byte size 9", {0, 9, 0, 0, 0x2}, EINVAL, before},
        {"parity 5", {0, 0, 5, 0, 0x4}, EINVAL, before},
        {"non-standard rate", {12345, 0, 0, 0, 0x1}, EINVAL, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from a fresh termios built from the same starting settings, so no row
        // depends on the one before.
        termios t = WithFlags(termios{}, before);
        EXPECT_EQ(simple_comm::ApplyLineSettings(&t, c.settings), c.status);
        // For refused rows the resulting termios is not compared, so these rows say nothing about
        // whether it was partly changed.
        if (c.status == 0) {
            ExpectFlags(FlagsOf(t), c.after);
        }
    }
}

// Runs the same mask through Simple_Comm_Open on a real pseudo-terminal, where only the rate and
// stop bits can be seen to change.
TEST_F(SimpleCommLineSettings, MaskChoosesWhatTheDeviceGets) {
    // A pseudo-terminal holds a rate and the stop bits (it always has 8 data bits and no
    // parity). It starts at 1200 bit/s with two stop bits; the open asks for 9600 8N1.
    const Flags before{B1200, CS8, 0, true};
    struct Case {
        const char* name;
        std::uint32_t mask;
        Flags after;
    };
    const Case cases[] = {
        {"mask 0 keeps the device's settings", 0x0, before},
        {"rate only", 0x1, {B9600, CS8, 0, true}},
        {"stop bits only", 0x8, {B1200, CS8, 0, false}},
        {"everything", 0xF, {B9600, CS8, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        // This descriptor is opened before the library opens the device, because the open port
        // refuses later openers. It is used to set and read the device's settings.
        const int own = pty.OpenSlave();
        termios t{};
        ASSERT_EQ(::tcgetattr(own, &t), 0);
        // The assignment stores the starting settings in t, then passes its address to tcsetattr.
        ASSERT_EQ(::tcsetattr(own, TCSANOW, &(t = WithFlags(t, before))), 0);
        std::int32_t slot = -1;
        ASSERT_EQ(Simple_Comm_Open(pty.slavePath().c_str(), 9600, 8, SIMPLE_COMM_PARITY_NONE,
                                   SIMPLE_COMM_ONE_STOPBIT, c.mask, nullptr, 5000, &slot),
                  SIMPLE_COMM_OK);
        // Rereading through the test's own descriptor shows what the open left on the device.
        ASSERT_EQ(::tcgetattr(own, &t), 0);
        ExpectFlags(FlagsOf(t), c.after);
        // Whatever the mask, the device must end up in raw mode, with canonical input, echo and
        // signal characters all off.
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw";
        EXPECT_EQ(Simple_Comm_Close(slot), SIMPLE_COMM_OK);
    }
}

// Each row opens a new port, sends from the master, and compares the notified bytes with what was
// sent.
TEST_F(SimpleCommLineSettings, FarEndBytesArriveUnchanged) {
    // Bytes that a cooked terminal would turn into signals, line ends, flow control or
    // editing, must reach the receiver as they were sent.
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"carriage return", "\r"},
        {"interrupt and quit", "\x03\x1c"},
        {"XON and XOFF", "\x13\x11"},
        {"end of file and erase", std::string("\x04\x7f\x08\x15", 4)},
        {"line feed and NUL", std::string("\n\0", 2)},
        {"high bytes", "\xff\x80"},
        {"reply with line end", "A\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ByteRecorder recorder;
        const std::int32_t slot = OpenPty(pty, recorder.window(), 5000);
        pty.Send(c.bytes);
        // After the expected count arrives, the short sleep gives the port time to deliver any
        // extra byte a translation would add, such as a line feed after a carriage return, before
        // the comparison.
        EXPECT_TRUE(recorder.WaitForBytes(c.bytes.size(), 5s));
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(recorder.bytes(), c.bytes);
        EXPECT_EQ(Simple_Comm_Close(slot), SIMPLE_COMM_OK);
    }
}

} // namespace
} // namespace orvant::test
