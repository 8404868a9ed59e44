// Which device a channel opens, and the per-user file that keeps the operator's choices.

#include "link/channel_devices.h"
#include "support/fixed_serial_port_list.h"
#include "support/hang_guard.h"
#include "support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace orvant {
namespace {

// Every adapter built here has the same description, manufacturer, vendor and product. Cases
// therefore differ only in device path, by-id link and serial number.
SerialPortEntry Adapter(std::string device, std::string byId, std::string serial) {
    SerialPortEntry e;
    e.device = std::move(device);
    e.description = "FT232R USB UART";
    e.manufacturer = "FTDI";
    e.serialNumber = std::move(serial);
    e.vendorId = 0x0403;
    e.productId = 0x6001;
    e.byIdPath = std::move(byId);
    return e;
}

// A by-id link that names the adapter itself and its serial number.
const std::string kById = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K-if00-port0";

// Channel index 1 reads ORVANT_COM2 and falls back to /dev/ttyS1. The cases show the order. A set
// environment variable decides first. A chosen adapter is found by its by-id link, otherwise by
// serial number with vendor and product, wherever it now appears. A free path is used as written.
// An adapter not found gives its by-id link marked absent, never another adapter on its old path.
// name is the description for an adapter and the path otherwise.
TEST(ChannelDevices, ResolutionOrder) {
    const SerialPortEntry onUsb0 = Adapter("/dev/ttyUSB0", kById, "A10K");
    const SerialPortEntry onUsb1 = Adapter("/dev/ttyUSB1", kById, "A10K");
    SerialPortEntry noById = Adapter("/dev/ttyUSB1", "", "A10K");
    // chosenAdapter carries onUsb0's full identity. bySerialOnly lacks the by-id link, so only
    // serial, vendor and product can find it. freePath has no identity at all.
    const ChosenDevice chosenAdapter = ChooseDevice("/dev/ttyUSB0", {onUsb0});
    ChosenDevice bySerialOnly = chosenAdapter;
    bySerialOnly.byIdPath.clear();
    ChosenDevice freePath;
    freePath.path = "/dev/pts/7";

    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        std::optional<ChosenDevice> chosen;
        std::vector<SerialPortEntry> ports;
        std::string device;
        DeviceSource source;
        bool absent;
        std::string shortName;
    };
    const Case cases[] = {
        {"nothing set: the default",
         {},
         std::nullopt,
         {},
         "/dev/ttyS1",
         DeviceSource::Default,
         false,
         "/dev/ttyS1"},
        {"the environment wins over a choice",
         {{"ORVANT_COM2", "/tmp/sim"}},
         chosenAdapter,
         {onUsb0},
         "/tmp/sim",
         DeviceSource::Environment,
         false,
         "/tmp/sim"},
        {"another channel's variable does not count",
         {{"ORVANT_COM1", "/tmp/sim"}},
         freePath,
         {},
         "/dev/pts/7",
         DeviceSource::Chosen,
         false,
         "/dev/pts/7"},
        {"the chosen adapter where it was",
         {},
         chosenAdapter,
         {onUsb0},
         "/dev/ttyUSB0",
         DeviceSource::Chosen,
         false,
         "FT232R USB UART"},
        {"the chosen adapter re-plugged under another path",
         {},
         chosenAdapter,
         {onUsb1},
         "/dev/ttyUSB1",
         DeviceSource::Chosen,
         false,
         "FT232R USB UART"},
        {"found again by serial number, vendor and product",
         {},
         bySerialOnly,
         {noById},
         "/dev/ttyUSB1",
         DeviceSource::Chosen,
         false,
         "FT232R USB UART"},
        {"the chosen adapter unplugged: its by-id name, absent",
         {},
         chosenAdapter,
         {},
         kById,
         DeviceSource::Chosen,
         true,
         "FT232R USB UART"},
        {"another adapter on the old path is not taken",
         {},
         chosenAdapter,
         {Adapter("/dev/ttyUSB0", "/dev/serial/by-id/usb-other", "ZZZ")},
         kById,
         DeviceSource::Chosen,
         true,
         "FT232R USB UART"},
        {"a free path is taken as it is",
         {},
         freePath,
         {onUsb0},
         "/dev/pts/7",
         DeviceSource::Chosen,
         false,
         "/dev/pts/7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda stands in for the process environment and treats an empty value as unset.
        const auto environment = [&c](const std::string& name) -> std::optional<std::string> {
            const auto it = c.environment.find(name);
            if (it == c.environment.end() || it->second.empty())
                return std::nullopt;
            return it->second;
        };
        const ChannelDevice d = ResolveChannel(1, environment, c.chosen, c.ports);
        EXPECT_EQ(d.device, c.device);
        EXPECT_EQ(d.source, c.source);
        EXPECT_EQ(d.absent, c.absent);
        EXPECT_EQ(d.name, c.shortName);
        // variable names the environment variable only when it decided.
        EXPECT_EQ(d.variable, c.source == DeviceSource::Environment ? "ORVANT_COM2" : "");
    }
}

// Channel index 2 reads ORVANT_COM3 and falls back to /dev/ttyS2. The inner block's ScopedEnv is
// out of scope before the empty value is set.
TEST(ChannelDevices, ProcessEnvironmentTakesAnEmptyVariableAsUnset) {
    {
        test::ScopedEnv set("ORVANT_COM3", "/tmp/sim3");
        EXPECT_EQ(ResolveChannel(2, ProcessEnvironment, std::nullopt, {}).device, "/tmp/sim3");
    }
    test::ScopedEnv empty("ORVANT_COM3", "");
    const ChannelDevice d = ResolveChannel(2, ProcessEnvironment, std::nullopt, {});
    EXPECT_EQ(d.device, "/dev/ttyS2");
    EXPECT_EQ(d.source, DeviceSource::Default);
}

// Choosing either the device path or its by-id link gives the same identity: the device path,
// by-id link and serial number. A path no listed port has gives a choice without identity.
TEST(ChannelDevices, ChoosingAPortTakesItsIdentity) {
    const SerialPortEntry port = Adapter("/dev/ttyUSB0", kById, "A10K");
    for (const std::string& path : {std::string("/dev/ttyUSB0"), kById}) {
        SCOPED_TRACE(path);
        const ChosenDevice chosen = ChooseDevice(path, {port});
        EXPECT_EQ(chosen.path, "/dev/ttyUSB0");
        EXPECT_EQ(chosen.byIdPath, kById);
        EXPECT_EQ(chosen.serialNumber, "A10K");
        EXPECT_TRUE(chosen.HasIdentity());
    }
    const ChosenDevice free = ChooseDevice("/dev/ttyACM3", {port});
    EXPECT_EQ(free.path, "/dev/ttyACM3");
    EXPECT_FALSE(free.HasIdentity());
}

// The first store is gone before the second reads the same file, so every value must have been
// written. The folders in the path do not exist beforehand. Channels and the rate are kept apart,
// and forgetting channel 2 leaves channel 0's choice.
TEST(ChannelDevices, StoreKeepsChoicesAndTheRateFound) {
    QTemporaryDir dir;
    const QString file = dir.filePath("config/orvant/serial-ports.conf");
    ChosenDevice adapter = ChooseDevice("/dev/ttyUSB0", {Adapter("/dev/ttyUSB0", kById, "A10K")});
    {
        ChannelDeviceStore store(file);
        EXPECT_FALSE(store.Chosen(2));
        EXPECT_FALSE(store.LastFoundRate());
        std::string error;
        ASSERT_TRUE(store.SetChosen(2, adapter, &error)) << error;
        ChosenDevice free;
        free.path = "/dev/pts/3";
        ASSERT_TRUE(store.SetChosen(0, free, &error)) << error;
        ASSERT_TRUE(store.SetLastFoundRate(2400, &error)) << error;
    }
    ChannelDeviceStore again(file);
    EXPECT_EQ(again.Chosen(2), adapter);
    ASSERT_TRUE(again.Chosen(0));
    EXPECT_EQ(again.Chosen(0)->path, "/dev/pts/3");
    EXPECT_FALSE(again.Chosen(1));
    EXPECT_EQ(again.LastFoundRate(), 2400);
    // Forgetting a choice gives the channel back its default.
    ASSERT_TRUE(again.SetChosen(2, std::nullopt));
    EXPECT_FALSE(ChannelDeviceStore(file).Chosen(2));
    EXPECT_TRUE(ChannelDeviceStore(file).Chosen(0));
}

// A regular file named orvant stands where the folder must go, so both writes fail and say so. The
// error for a choice names the file.
TEST(ChannelDevices, StoreSaysWhenItCannotWrite) {
    QTemporaryDir dir;
    // The folder the file should be in is a file.
    QFile blocker(dir.filePath("orvant"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ChannelDeviceStore store(dir.filePath("orvant/serial-ports.conf"));
    ChosenDevice free;
    free.path = "/dev/pts/3";
    std::string error;
    EXPECT_FALSE(store.SetChosen(0, free, &error));
    EXPECT_NE(error.find("serial-ports.conf"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(store.SetLastFoundRate(1200, &error));
    EXPECT_FALSE(error.empty());
}

// The marker text makes a later comparison fail visibly when the file cannot be opened.
std::string ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<unreadable>");
}

// A failed ASSERT here ends only this helper, not the calling test.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The settings file is a hostile file like any other: what is not a regular file of a sane
// size is refused at once with the reason, never opened to wait; what could not be read
// whole is never written over; and the choice made meanwhile holds for the run.
TEST(ChannelDevices, StoreRefusesHostileFilesAndNeverWritesOverThem) {
    // Each case makes a file the store must refuse, and the reason text it must give. A FIFO
    // opened for reading would block until a writer appears; the symlink to /dev/zero is followed
    // and seen as a character device.
    QTemporaryDir dir;
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        const char* reason;
        bool regular; // its bytes can be compared afterwards
    };
    const QByteArray kept = "[COM2]\ndevice=/dev/ttyUSB4\n";
    const Case cases[] = {
        {"a FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(p.toLocal8Bit(), 0600), 0); },
         "it is a FIFO, not a regular file", false},
        {"a directory", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); },
         "it is a directory, not a regular file", false},
        {"a device",
         [](const QString& p) { ASSERT_EQ(::symlink("/dev/zero", p.toLocal8Bit()), 0); },
         "it is a character device, not a regular file", false},
        {"over 1 MiB",
         [&kept](const QString& p) { WriteFile(p, kept + QByteArray(1024 * 1024, '\n')); },
         "more than the 1048576 bytes allowed", true},
        {"a line that is no setting",
         [&kept](const QString& p) { WriteFile(p, kept + "device /dev/ttyUSB0\n"); },
         "line 3 is damaged", true},
        {"a section without its end", [&kept](const QString& p) { WriteFile(p, "[COM1\n" + kept); },
         "line 1 is damaged", true},
        {"binary bytes",
         [&kept](const QString& p) { WriteFile(p, kept + QByteArray("\0\xff", 2)); },
         "it is not a text file", true},
    };
    // n gives each case its own folder, so no case meets another's file.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString("case%1/serial-ports.conf").arg(n++));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        c.make(path);
        // Only a regular file's bytes can be read for the later comparison.
        const std::string before = c.regular ? ReadAll(path) : std::string();
        // The guard is given the case name and ten seconds for the rest of the case.
        const test::HangGuard guard(c.name, std::chrono::seconds(10));
        ChannelDeviceStore store(path);
        EXPECT_FALSE(store.Chosen(1));
        EXPECT_FALSE(store.LastFoundRate());
        EXPECT_NE(store.ReadProblem().find(c.reason), std::string::npos) << store.ReadProblem();
        ChosenDevice free;
        free.path = "/dev/pts/9";
        std::string error;
        // Writing is refused. The error names the path, gives the reason the read failed, and says
        // the file is left as it is.
        EXPECT_FALSE(store.SetChosen(0, free, &error));
        EXPECT_NE(error.find("cannot read " + path.toStdString() + ": "), std::string::npos)
            << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find("it is left as it is"), std::string::npos) << error;
        error.clear();
        EXPECT_FALSE(store.SetLastFoundRate(1200, &error));
        EXPECT_FALSE(error.empty());
        // The operator's choice applies for the run all the same.
        EXPECT_EQ(store.Chosen(0), free);
        EXPECT_EQ(store.LastFoundRate(), 1200);
        if (c.regular) {
            EXPECT_EQ(ReadAll(path), before) << "a file that was not read whole was written over";
        }
    }
}

// Files of the earlier versions (written by Qt's settings class) are read, and the file this
// store writes reads back the same there.
TEST(ChannelDevices, StoreFileStaysReadableBothWays) {
    // QSettings in IniFormat writes the file as the earlier versions did. The odd path mixes a
    // blank, semicolon, comma, quotes, a backslash and UTF-8, so any escaping mismatch shows. COM1
    // reads as channel 0 and COM3 as channel 2, and vid "0403" is read as 0x0403.
    QTemporaryDir dir;
    const QString path = dir.filePath("serial-ports.conf");
    const std::string odd = "/tmp/my ports;1,\"x\"\\y/caf\xc3\xa9";
    {
        QSettings old(path, QSettings::IniFormat);
        old.setValue("COM1/device", QString::fromStdString(odd));
        old.setValue("COM1/description", "FT232R USB UART");
        old.setValue("COM3/device", "/dev/ttyUSB0");
        old.setValue("COM3/by-id", QString::fromStdString(kById));
        old.setValue("COM3/vid", "0403");
        old.setValue("COM3/pid", "6001");
        old.setValue("other/kept", "as it was");
        old.setValue("find/last-rate", 2400);
        old.sync();
        ASSERT_EQ(old.status(), QSettings::NoError);
    }
    ChannelDeviceStore store(path);
    ASSERT_TRUE(store.Chosen(0));
    EXPECT_EQ(store.Chosen(0)->path, odd);
    EXPECT_EQ(store.Chosen(0)->description, "FT232R USB UART");
    ASSERT_TRUE(store.Chosen(2));
    EXPECT_EQ(store.Chosen(2)->byIdPath, kById);
    EXPECT_EQ(store.Chosen(2)->vendorId, 0x0403);
    EXPECT_EQ(store.LastFoundRate(), 2400);
    EXPECT_EQ(store.ReadProblem(), "");

    ChosenDevice spaced;
    // A leading blank, a tab, a backslash, quotes and @, plus a description starting with
    // "@Variant(", which QSettings treats specially. Both must be written so that this store and
    // QSettings read them back as plain text.
    spaced.path = " /dev/odd\tname\\ \"q\" @x";
    spaced.description = "@Variant(not one)";
    std::string error;
    ASSERT_TRUE(store.SetChosen(1, spaced, &error)) << error;
    ASSERT_TRUE(store.SetLastFoundRate(600, &error)) << error;
    EXPECT_EQ(ChannelDeviceStore(path).Chosen(1), spaced);
    QSettings reread(path, QSettings::IniFormat);
    EXPECT_EQ(reread.value("COM2/device").toString().toStdString(), spaced.path);
    EXPECT_EQ(reread.value("COM2/description").toString().toStdString(), spaced.description);
    EXPECT_EQ(reread.value("COM1/device").toString().toStdString(), odd);
    // A group the store does not use is kept when it writes.
    EXPECT_EQ(reread.value("other/kept").toString(), "as it was");
    EXPECT_EQ(reread.value("find/last-rate").toInt(), 600);
}

// A channel that its environment variable fixes never reads the stored choice.
TEST(ChannelDevices, TheEnvironmentDecidesBeforeTheFileIsRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("serial-ports.conf");
    WriteFile(path, "[COM1]\ndevice=/dev/ttyUSB0\n");
    ChannelDeviceStore store(path);
    FixedSerialPortList ports;
    // Every channel's variable is set, so no channel needs the stored choice.
    const auto everyChannelSet = [](const std::string& name) -> std::optional<std::string> {
        return "/tmp/sim-" + name;
    };
    ChannelDevices channels(store, ports, everyChannelSet);
    // The watch is added after the store and channels are made, so it sees only opens and reads
    // during resolution.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, path.toLocal8Bit().constData(), IN_OPEN | IN_ACCESS), 0);
    const auto all = channels.ResolveAll();
    // Channel index 0 reads ORVANT_COM1.
    EXPECT_EQ(all[0].device, "/tmp/sim-ORVANT_COM1");
    EXPECT_EQ(channels.Resolve(0).source, DeviceSource::Environment);
    char events[4096];
    // The descriptor is non-blocking, so read fails when no event is queued, that is, when the
    // file was neither opened nor read.
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the stored choice was read";
    ::close(watch);
}

// An adapter remembered by its by-id name (it has no serial number) that is unplugged while
// another adapter takes its old /dev/ttyUSBn: the channel reports it absent and does not
// lead to the other adapter.
TEST(ChannelDevices, AnUnpluggedAdapterIsNotReplacedByTheOneOnItsOldPath) {
    // Without a serial number, vendor or product, only its by-id link identifies this adapter. The
    // other adapter takes its old device path under a different by-id link.
    SerialPortEntry mine = Adapter("/dev/ttyUSB0", kById, "");
    mine.vendorId.reset();
    mine.productId.reset();
    const ChosenDevice chosen = ChooseDevice("/dev/ttyUSB0", {mine});
    ASSERT_EQ(chosen.byIdPath, kById);
    ASSERT_TRUE(chosen.serialNumber.empty());
    SerialPortEntry other = Adapter("/dev/ttyUSB0", "/dev/serial/by-id/usb-1a86_CH340-if00", "");
    other.description = "CH340";
    other.vendorId.reset();
    other.productId.reset();
    for (const auto& listed :
         {std::vector<SerialPortEntry>{other}, std::vector<SerialPortEntry>{}}) {
        SCOPED_TRACE(listed.size());
        // nullptr for the environment is accepted. Whether the other adapter is listed or nothing
        // is, the result is absent and names the by-id link.
        const ChannelDevice d = ResolveChannel(1, nullptr, chosen, listed);
        EXPECT_TRUE(d.absent);
        EXPECT_EQ(d.source, DeviceSource::Chosen);
        EXPECT_NE(d.device, "/dev/ttyUSB0");
        EXPECT_EQ(d.device, kById);
    }
}

// The default file lies in the orvant folder under the name serial-ports.conf, not in orv_win.ini.
TEST(ChannelDevices, DefaultFileIsOfTheWorkbenchsOwn) {
    const QString path = ChannelDeviceStore::DefaultFilePath();
    EXPECT_TRUE(path.endsWith("/orvant/serial-ports.conf")) << path.toStdString();
    EXPECT_FALSE(path.contains("orv_win.ini"));
}

} // namespace
} // namespace orvant
