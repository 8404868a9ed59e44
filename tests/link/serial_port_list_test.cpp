// The port list's statuses: a port another program holds, one the user may not open, one
// that is gone.

#include "link/comm_port_driver.h"
#include "link/serial_port_list.h"
#include "support/fixed_serial_port_list.h"
#include "support/pty_pair.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace orvant {
namespace {

// Each case feeds ClassifyOpenResult an errno and whether the lock was refused. A zero errno with
// a refused lock gives InUse, the same as EBUSY, and both EACCES and EPERM give NoPermission.
TEST(SerialPortList, StatusOfAnOpenAttempt) {
    struct Case {
        const char* name;
        // Zero means the open itself succeeded.
        int openError;
        bool lockRefused;
        PortStatus status;
        const char* reasonPart;
    };
    const Case cases[] = {
        {"opened and locked", 0, false, PortStatus::Usable, ""},
        {"locked by another", 0, true, PortStatus::InUse, "In use by another program: /dev/x"},
        {"held exclusively", EBUSY, false, PortStatus::InUse, "In use by another program"},
        {"permission refused", EACCES, false, PortStatus::NoPermission,
         "Permission denied: /dev/x"},
        {"operation refused", EPERM, false, PortStatus::NoPermission, "/dev/x"},
        {"gone", ENOENT, false, PortStatus::Unavailable, "No such file or directory: /dev/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PortUsability u = ClassifyOpenResult("/dev/x", c.openError, c.lockRefused);
        EXPECT_EQ(u.status, c.status);
        EXPECT_NE(u.reason.find(c.reasonPart), std::string::npos) << u.reason;
        // The reason is empty exactly when the port is usable, so every other status must carry
        // text.
        EXPECT_EQ(u.reason.empty(), c.status == PortStatus::Usable);
    }
}

// The list's own probe, using a real open, classifies a free pseudo-terminal, one another driver
// holds open, and a path that does not exist.
TEST(SerialPortList, PortsCarryTheirStatusFromARealOpen) {
    test::PtyPair free;
    test::PtyPair held;
    const OneDevice heldDevice(held.slavePath());
    TCommPortDriver holder(heldDevice);
    // Keeping this driver open is what makes the probe see the second port as in use.
    ASSERT_TRUE(holder.Open());

    SerialPortEntry a;
    a.device = free.slavePath();
    SerialPortEntry b;
    b.device = held.slavePath();
    SerialPortEntry c;
    c.device = "/dev/orvant-no-such-port";
    const FixedSerialPortList list({a, b, c});
    const auto ports = list.Ports();
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].usability.status, PortStatus::Usable);
    EXPECT_EQ(ports[1].usability.status, PortStatus::InUse);
    EXPECT_EQ(ports[2].usability.status, PortStatus::Unavailable);
    // Probing left the free port usable: nothing of it is held afterwards.
    const OneDevice freeDevice(free.slavePath());
    // Opening the free port after the probe shows that probing released it.
    TCommPortDriver user(freeDevice);
    EXPECT_TRUE(user.Open()) << user.LastOpenFailure();
    // Once the holder closes, the next call to Ports reports the held port as usable, so statuses
    // follow the current state of the device.
    holder.Close();
    EXPECT_EQ(list.Ports()[1].usability.status, PortStatus::Usable);
}

TEST(SerialPortList, NoPermissionCarriesTheGroupHint) {
    // Administrators open every device, so the refusal comes from a probe of the test's own.
    SerialPortEntry port;
    port.device = "/dev/ttyUSB0";
    FixedSerialPortList list({port});
    // Replacing the probe forces an EACCES result for this device.
    list.probe = [](const std::string& device) {
        return ClassifyOpenResult(device, EACCES, false);
    };
    const auto ports = list.Ports();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].usability.status, PortStatus::NoPermission);
    EXPECT_EQ(PortStatusText(ports[0].usability.status), "no permission");
    // The list's reason is the driver's own open-failure text for the same device and errno.
    EXPECT_EQ(ports[0].usability.reason,
              TCommPortDriver::OpenFailureReason("/dev/ttyUSB0", EACCES));
}

TEST(SerialPortList, ByIdLinksLeadToTheirDevices) {
    test::PtyPair pty;
    QTemporaryDir dir;
    const std::string link = dir.filePath("usb-FTDI_FT232R_A10K-if00-port0").toStdString();
    // The link points at the slave side of the pseudo-terminal, so the pair should hold that
    // device path and the link path.
    ASSERT_EQ(::symlink(pty.slavePath().c_str(), link.c_str()), 0);
    const auto links = ByIdLinks(dir.path().toStdString());
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].first, pty.slavePath());
    EXPECT_EQ(links[0].second, link);
    // A directory that does not exist yields an empty list.
    EXPECT_TRUE(ByIdLinks("/nonexistent/by-id").empty());
}

TEST(SerialPortList, Texts) {
    SerialPortEntry e;
    e.device = "/dev/ttyUSB0";
    // With no vendor or product id the text is a dash. The ids then print as four hex digits each,
    // so 0x403 and 0x6001 give "0403:6001".
    EXPECT_EQ(VidPidText(e), "-");
    EXPECT_EQ(PortShortName(e), "/dev/ttyUSB0");
    e.manufacturer = "FTDI";
    // PortShortName prefers the description, then the manufacturer, then the device path.
    EXPECT_EQ(PortShortName(e), "FTDI");
    e.description = "FT232R USB UART";
    e.vendorId = 0x403;
    e.productId = 0x6001;
    EXPECT_EQ(VidPidText(e), "0403:6001");
    EXPECT_EQ(PortShortName(e), "FT232R USB UART");
}

} // namespace
} // namespace orvant
