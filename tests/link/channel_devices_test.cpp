// Which device a channel opens, and the per-user file that keeps the operator's choices.

#include "link/channel_devices.h"
#include "support/scoped_env.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace orvant {
namespace {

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

const std::string kById = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K-if00-port0";

TEST(ChannelDevices, ResolutionOrder) {
    const SerialPortEntry onUsb0 = Adapter("/dev/ttyUSB0", kById, "A10K");
    const SerialPortEntry onUsb1 = Adapter("/dev/ttyUSB1", kById, "A10K");
    SerialPortEntry noById = Adapter("/dev/ttyUSB1", "", "A10K");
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
        EXPECT_EQ(d.variable, c.source == DeviceSource::Environment ? "ORVANT_COM2" : "");
    }
}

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

TEST(ChannelDevices, DefaultFileIsOfTheWorkbenchsOwn) {
    const QString path = ChannelDeviceStore::DefaultFilePath();
    EXPECT_TRUE(path.endsWith("/orvant/serial-ports.conf")) << path.toStdString();
    EXPECT_FALSE(path.contains("orv_win.ini"));
}

} // namespace
} // namespace orvant
