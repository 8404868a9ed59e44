/*
 * Exercises TCommPortDriver against regular files, missing paths and raw pseudo-terminals, with
 * the test acting as the far end of the line. It checks the defaults, the LineControl record built
 * from the properties, the baud rate table, the reasons a failed Open reports, exclusive opening
 * and how Close restores the device, and the switch from watching readiness to timer polling once
 * a device vanishes. It also checks raw reads, the purge on a speed change and Send's time-out.
 * Received and the PortOnPty fixture are shared by the tests; ScopedChannel maps a channel number
 * to a device path, which kEnvironmentChannels then resolves for the port.
 */
#include "link_fixture.h"
#include "support/environment_channels.h"

#include "link/comm_port_driver.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace orvant::test {
namespace {

// Collects what OnReceiveData delivers.
struct Received {
    // The lambda captures this, so a Received must stay where it was built, never copied or moved,
    // for as long as the port can still emit OnReceiveData.
    explicit Received(TCommPortDriver& port) {
        QObject::connect(&port, &TCommPortDriver::OnReceiveData,
                         [this](TCommPortDriver*, const char* data, int size) {
                             // Each delivery is appended and counted separately, so a test can
                             // tell one block of seven bytes from seven blocks of one.
                             bytes.insert(bytes.end(), data, data + size);
                             ++blocks;
                         });
    }
    std::vector<char> bytes;
    int blocks = 0;
};

// A port on COM6, which leads to a raw pseudo-terminal; the test plays the far end.
class PortOnPty : public ::testing::Test {
protected:
    // SetUp runs after all members are built, so channel 6 already leads to the pty's slave when
    // the port selects COM6.
    void SetUp() override { port.SetComPort(pnCOM6); }
    // Declaration order matters: com6 reads pty.SlavePath() and so must follow pty, and the port
    // comes last.
    RawPty pty;
    const ScopedChannel com6{6, pty.SlavePath()};
    TCommPortDriver port{kEnvironmentChannels};
};

// Sleeps without running the event loop, so written bytes reach the line but the port only sees
// them on an explicit PollReceive.
void Settle(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

TEST(CommPortDriver, DefaultsAtCreation) {
    TCommPortDriver port(kEnvironmentChannels);
    EXPECT_EQ(port.ComPort(), pnCOM1);
    EXPECT_EQ(port.ComPortSpeed(), br9600);
    EXPECT_EQ(port.ComPortDataBits(), db8BITS);
    EXPECT_EQ(port.ComPortStopBits(), sb1BITS);
    EXPECT_EQ(port.ComPortParity(), ptNONE);
    EXPECT_EQ(port.ComPortHwHandshaking(), hhNONE);
    EXPECT_EQ(port.ComPortSwHandshaking(), shNONE);
    EXPECT_EQ(port.ComPortInBufSize(), 2048);
    EXPECT_EQ(port.ComPortOutBufSize(), 4096);
    EXPECT_EQ(port.ComPortPollingDelay(), 50);
    EXPECT_TRUE(port.EnableDTROnOpen());
    EXPECT_EQ(port.OutputTimeout(), 2000);
    EXPECT_EQ(port.ReceiveBlockSize(), 2048u);
    EXPECT_FALSE(port.IsOpen());
}

TEST(CommPortDriver, LineControlFromProperties) {
    TCommPortDriver port(kEnvironmentChannels);
    // The record expected for a port with default properties; fields not set here keep
    // LineControl's own defaults.
    LineControl plain;
    plain.baudRate = 9600;
    plain.binary = true;
    plain.dtrEnabled = true;
    plain.xonLimit = 512;
    plain.xoffLimit = 1;
    plain.dataBits = 8;
    plain.xonChar = 0x11;
    plain.xoffChar = 0x13;
    // With no handshaking and DTR on, binary mode and DTR are the only options set.
    EXPECT_EQ(port.BuildLineControl(), plain);

    port.SetComPortHwHandshaking(hhRTSCTS);
    port.SetComPortSwHandshaking(shXONXOFF);
    port.SetComPortDataBits(db7BITS);
    port.SetComPortParity(ptMARK);
    port.SetComPortStopBits(sb2BITS);
    port.SetComPortSpeed(br56000);
    port.SetEnableDTROnOpen(false);
    // The expected xonLimit is a quarter of the input buffer size, integer-divided: 2048 / 4 = 512
    // by default, 1001 / 4 = 250 here.
    port.SetComPortInBufSize(1001);
    LineControl all = plain;
    all.baudRate = 56000;
    all.dtrEnabled = false;
    all.outCtsFlow = all.rtsHandshake = true;
    all.outXonXoff = all.inXonXoff = true;
    all.xonLimit = 250;
    all.dataBits = 7;
    all.parity = ptMARK;
    all.stopBits = sb2BITS;
    EXPECT_EQ(port.BuildLineControl(), all);
}

TEST(CommPortDriver, BaudRateValues) {
    // Indexed by enumerator value, so the table assumes the enumerators run from 0 with no gaps;
    // for example index 6 is br9600 and gives 9600.
    const int expected[] = {110,   300,   600,   1200,  2400,  4800,  9600,
                            14400, 19200, 38400, 56000, 57600, 115200};
    for (int i = 0; i <= br115200; ++i)
        EXPECT_EQ(BaudRateValue(static_cast<TComPortBaudRate>(i)), expected[i]) << i;
}

TEST(CommPortDriver, ClosedPortSendsNothing) {
    TCommPortDriver port(kEnvironmentChannels);
    // A closed port writes nothing and reports 65535 bytes of free output space; Purge,
    // PollReceive and Close must then do nothing harmful.
    EXPECT_EQ(port.Send("K\r", 2), 0);
    EXPECT_EQ(port.OutputFreeSpace(), 65535);
    port.Purge(true, true);
    port.PollReceive();
    port.Close();
    EXPECT_FALSE(port.IsOpen());
}

TEST(CommPortDriver, OpenFailsCleanlyOnDevicesThatAreNoSerialLine) {
    char file[] = "/tmp/orvant-not-a-tty-XXXXXX";
    const int fd = ::mkstemp(file);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // mkstemp leaves a regular file, which exists but is no terminal, and the suffix names a path
    // that does not exist at all.
    const std::string missing = std::string(file) + "-missing";
    struct Case {
        std::string path;
        std::string reason; // what LastOpenFailure says
    };
    const Case cases[] = {{missing, "No such file or directory: " + missing},
                          {file, "Not a serial line: " + std::string(file)}};
    for (const auto& [path, reason] : cases) {
        const ScopedChannel com6(6, path);
        TCommPortDriver port(kEnvironmentChannels);
        port.SetComPort(pnCOM6);
        int beeps = 0;
        QObject::connect(&port, &TCommPortDriver::beep, [&] { ++beeps; });
        EXPECT_FALSE(port.Open()) << path;
        EXPECT_FALSE(port.IsOpen()) << path;
        // Each failed Open beeps once, starts no poll timer (interval -1) and leaves a readable
        // reason in LastOpenFailure.
        EXPECT_EQ(beeps, 1) << path;
        EXPECT_EQ(port.PollTimerInterval(), -1);
        EXPECT_EQ(port.LastOpenFailure(), reason);
    }
    // Opening never creates the device.
    EXPECT_NE(::access(missing.c_str(), F_OK), 0);
    ::unlink(file);
}

TEST_F(PortOnPty, OpenIsExclusiveAndBeepsOnEveryCall) {
    int beeps = 0;
    QObject::connect(&port, &TCommPortDriver::beep, [&] { ++beeps; });
    ASSERT_TRUE(port.Open());
    EXPECT_TRUE(port.ReadinessWatched());
    EXPECT_EQ(port.PollTimerInterval(), -1); // no polling while the device is there
    // A second Open on an open port returns true and beeps again without reopening, so two calls
    // give two beeps.
    EXPECT_TRUE(port.Open());                // already open: true, not reopened
    EXPECT_EQ(beeps, 2);

    TCommPortDriver second(kEnvironmentChannels);
    second.SetComPort(pnCOM6);
    EXPECT_FALSE(second.Open());
    // Refused by the terminal's exclusive mode (a user) or by the lock (an administrator).
    EXPECT_TRUE(second.LastOpenFailure().ends_with(": " + pty.SlavePath()))
        << second.LastOpenFailure();

    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.ReadinessWatched());
    EXPECT_TRUE(second.Open());
    // Once the first port closes, the device opens again, and a successful Open clears
    // LastOpenFailure to an empty string.
    EXPECT_EQ(second.LastOpenFailure(), "");
}

// Whether a terminal is in exclusive mode (a second open refused to all but the administrator).
bool Exclusive(int fd) {
    int on = 0;
    // Returns false if the ioctl itself fails, as well as when exclusive mode is off.
    return ::ioctl(fd, TIOCGEXCL, &on) == 0 && on != 0;
}

// A closed port leaves the device as it was found: the terminal settings another program
// (or the user's shell) had, open to others again, and not locked.
TEST(CommPortDriver, CloseLeavesTheDeviceAsItWasFound) {
    struct Case {
        const char* name;
        bool vanish; // the far end goes away while the port is open
    };
    const Case cases[] = {{"device present", false}, {"device vanished", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawPty pty;
        // The test's own descriptor on the slave stays open across the port's whole life, so the
        // lock, exclusive mode and settings can be inspected after the port closes.
        const int own = pty.OpenSlave();
        // A cooked terminal, as a shell leaves it: line editing, signals, 38400 Bd.
        termios cooked{};
        ASSERT_EQ(::tcgetattr(own, &cooked), 0);
        cooked.c_lflag |= ICANON | ISIG | ECHO;
        cooked.c_iflag |= ICRNL | IXON;
        cooked.c_oflag |= OPOST;
        cooked.c_cc[VINTR] = 0x03;
        cooked.c_cc[VERASE] = 0x7f;
        ::cfsetispeed(&cooked, B38400);
        ::cfsetospeed(&cooked, B38400);
        ASSERT_EQ(::tcsetattr(own, TCSANOW, &cooked), 0);
        // Reading the settings back makes the later comparison use what the terminal actually
        // stored rather than what was requested.
        ASSERT_EQ(::tcgetattr(own, &cooked), 0);

        const ScopedChannel com6(6, pty.SlavePath());
        TCommPortDriver port(kEnvironmentChannels);
        port.SetComPort(pnCOM6);
        // 300 Bd differs from the cooked 38400 Bd, so a speed that is not restored on close would
        // show.
        port.SetComPortSpeed(br300);
        ASSERT_TRUE(port.Open());
        EXPECT_TRUE(Exclusive(own));
        // While the port is open, the test's non-blocking exclusive flock must fail because the
        // port holds the lock.
        EXPECT_NE(::flock(own, LOCK_EX | LOCK_NB), 0);
        if (c.vanish) {
            // Closing the master hangs up the slave; the event loop is run for up to two seconds
            // until the port notices.
            pty.CloseMaster();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (!port.DeviceLost() && std::chrono::steady_clock::now() < deadline)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            ASSERT_TRUE(port.DeviceLost());
        }
        port.Close();
        EXPECT_EQ(::flock(own, LOCK_EX | LOCK_NB), 0) << "the lock outlived the port";
        ::flock(own, LOCK_UN);
        if (c.vanish)
            continue; // a hung-up line has no settings left to look at
        EXPECT_FALSE(Exclusive(own)) << "the device stayed exclusive";
        termios after{};
        ASSERT_EQ(::tcgetattr(own, &after), 0);
        EXPECT_EQ(after.c_lflag, cooked.c_lflag);
        EXPECT_EQ(after.c_iflag, cooked.c_iflag);
        EXPECT_EQ(after.c_oflag, cooked.c_oflag);
        EXPECT_EQ(after.c_cflag, cooked.c_cflag);
        EXPECT_EQ(::cfgetospeed(&after), static_cast<speed_t>(B38400));
        EXPECT_EQ(after.c_cc[VINTR], 0x03);
        EXPECT_EQ(after.c_cc[VERASE], 0x7f);
        // And a second program opens it, as an ordinary user too.
        TCommPortDriver second(kEnvironmentChannels);
        second.SetComPort(pnCOM6);
        EXPECT_TRUE(second.Open()) << second.LastOpenFailure();
    }
}

TEST(CommPortDriver, RefusedPermissionNamesTheGroupOfTheDevice) {
    char file[] = "/tmp/orvant-device-XXXXXX";
    const int fd = ::mkstemp(file);
    ASSERT_GE(fd, 0);
    ::close(fd);
    struct stat st {};
    // The group of the file is the one the permission hint must name.
    ASSERT_EQ(::stat(file, &st), 0);
    const struct group* group = ::getgrgid(st.st_gid);
    ASSERT_NE(group, nullptr);
    const std::string name = group->gr_name;
    const std::string path = file;
    struct Case {
        const char* name;
        mode_t mode;
        std::string reason;
    };
    const Case cases[] = {
        {"group may read and write", 0660,
         "Permission denied: " + path + " belongs to group " + name +
             "; add your user to it with usermod -aG " + name + " $USER and log in again"},
        // Joining the group would not help: no hint.
        {"owner only", 0600, "Permission denied: " + path},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chmod(file, c.mode), 0);
        // OpenFailureReason is static and takes only the path and the errno value, yet its text
        // changes with the file's mode, so it inspects the path itself on each call.
        EXPECT_EQ(TCommPortDriver::OpenFailureReason(path, EACCES), c.reason);
    }
    ::unlink(file);
}

TEST(CommPortDriver, UnreadableTerminalGivesThePermissionReason) {
    // Root opens a device whatever its mode, so the refusal cannot be produced.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: permissions do not stop the open, so the refused "
                        "permission of a device cannot be shown";
    RawPty pty;
    ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0), 0);
    const ScopedChannel com6(6, pty.SlavePath());
    TCommPortDriver port(kEnvironmentChannels);
    port.SetComPort(pnCOM6);
    EXPECT_FALSE(port.Open());
    EXPECT_TRUE(port.LastOpenFailure().starts_with("Permission denied: " + pty.SlavePath()))
        << port.LastOpenFailure();
}

TEST_F(PortOnPty, ComPortAndInBufSizeWaitForClose) {
    const ScopedChannel com5(5, "/nonexistent/orvant-device");
    ASSERT_TRUE(port.Open());
    // Both setters are ignored while the port is open and take effect only after Close;
    // ReceiveBlockSize follows the input buffer size, going from 2048 to 16.
    port.SetComPort(pnCOM5);
    port.SetComPortInBufSize(16);
    EXPECT_EQ(port.ComPort(), pnCOM6);
    EXPECT_EQ(port.ComPortInBufSize(), 2048);
    EXPECT_EQ(port.ReceiveBlockSize(), 2048u);
    port.Close();
    port.SetComPort(pnCOM5);
    port.SetComPortInBufSize(16);
    EXPECT_EQ(port.ComPort(), pnCOM5);
    EXPECT_EQ(port.ReceiveBlockSize(), 16u);
    // COM5 is mapped to a path that does not exist, so the failure confirms COM5 really was
    // selected.
    EXPECT_FALSE(port.Open()); // COM5 is missing
}

// A device that vanishes under the open port is readable for ever with nothing to read:
// the port stops following its readiness (which would wake the event loop without end),
// reports the loss once and looks at it every ComPortPollingDelay ms instead.
TEST_F(PortOnPty, AVanishedDeviceIsWatchedOnTheTimerInstead) {
    // Set before Open; the delay only becomes the timer interval once the device is lost.
    port.SetComPortPollingDelay(20);
    int losses = 0;
    QObject::connect(&port, &TCommPortDriver::deviceLost, [&] { ++losses; });
    ASSERT_TRUE(port.Open());
    EXPECT_EQ(port.PollTimerInterval(), -1);
    pty.CloseMaster();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!port.DeviceLost() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(port.DeviceLost());
    EXPECT_FALSE(port.ReadinessWatched());
    EXPECT_EQ(port.PollTimerInterval(), 20);
    port.SetComPortPollingDelay(35);
    // Changing the delay while the device is lost updates the running timer straight away.
    EXPECT_EQ(port.PollTimerInterval(), 35);
    // About 100 ms of events, long enough for the 35 ms timer to fire several times; the loss must
    // still be reported only once.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(losses, 1);
    port.Close();
    // Close clears the lost state and stops the timer.
    EXPECT_FALSE(port.DeviceLost());
    EXPECT_EQ(port.PollTimerInterval(), -1);
}

TEST_F(PortOnPty, ReadsRawBytesOneBlockPerPoll) {
    Received received(port);
    ASSERT_TRUE(port.Open());
    EXPECT_GT(port.OutputFreeSpace(), 0);
    EXPECT_LE(port.OutputFreeSpace(), 4096);
    // Bytes a cooked line would change (CR to LF, ^C as a signal) arrive as they are.
    pty.Write({0x03, 0x0D, 0x0A, 0x11, 0x13, 0xFF, 0x00});
    Settle(0.05);
    port.PollReceive();
    EXPECT_EQ(received.bytes,
              (std::vector<char>{'\x03', '\x0d', '\x0a', '\x11', '\x13', '\xff', '\x00'}));
    // Seven bytes are far fewer than the 2048-byte receive block, so one PollReceive delivers them
    // as a single block.
    EXPECT_EQ(received.blocks, 1);
    port.PollReceive(); // nothing more: no delivery
    EXPECT_EQ(received.blocks, 1);
}

TEST_F(PortOnPty, BytesAreDeliveredWhenTheDeviceBecomesReadable) {
    Received received(port);
    ASSERT_TRUE(port.Open());
    // No explicit PollReceive here: delivery must come from the event loop noticing that the
    // device has become readable.
    pty.Write({'A'});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (received.bytes.empty() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(received.bytes, std::vector<char>{'A'});
}

TEST_F(PortOnPty, ChangingTheSpeedWhileOpenPurgesBothQueues) {
    Received received(port);
    ASSERT_TRUE(port.Open());
    pty.Write({1, 2, 3});
    Settle(0.05);
    // Bytes already waiting in the input queue are purged by the speed change, so the following
    // poll delivers nothing.
    port.SetComPortSpeed(br4800);
    port.PollReceive();
    EXPECT_TRUE(received.bytes.empty());
    EXPECT_EQ(port.ComPortSpeed(), br4800);
}

TEST_F(PortOnPty, SendWritesEveryByte) {
    ASSERT_TRUE(port.Open());
    const std::string text = "V1500\r";
    EXPECT_EQ(port.Send(text.data(), static_cast<int>(text.size())), 6);
    const auto bytes = pty.Read(6);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
}

TEST_F(PortOnPty, SendGivesUpWithMinusTheBytesWrittenWhenNothingDrains) {
    // nobody reads the master side: the line fills up
    port.SetOutputTimeout(100);
    ASSERT_TRUE(port.Open());
    // One MiB is written while nothing reads the master, so the line fills and Send must stop on
    // its 100 ms output time-out.
    std::vector<char> big(1 << 20, 'x');
    const auto start = std::chrono::steady_clock::now();
    const int result = port.Send(big.data(), static_cast<int>(big.size()));
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(result, 0);
    EXPECT_GT(-result, 0);
    // The negative result carries the count of bytes written before giving up, which is more than
    // none and fewer than all.
    EXPECT_LT(-result, static_cast<int>(big.size()));
    // The lower bound equals the output time-out; the upper bound allows half a second of slack
    // beyond it.
    EXPECT_GE(took, 0.1); // gave up only after the output time-out without progress
    EXPECT_LT(took, 0.1 + 0.5) << "the send outlived its output time-out";
}

} // namespace
} // namespace orvant::test
