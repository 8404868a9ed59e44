/*
 * Checks the serial setup dialog alone, then the serial setup run through it against the simulated
 * controller. The unit tests fill the dialog in a fixed order: SetDevices gives it the detected
 * ports and the four environment paths, SetPresets the stored SerialChoices, and ApplyFound the
 * results of a controller search. choices() then reads back what the controls hold. The Fast
 * Indexer box switches the baud group between two rate lists, and the device field and per-channel
 * labels follow the selected channel. The SimLinkTest cases route bench->ui.ask through
 * AskSerialSettings and check what SetSerialClick stores in session.Link, the device store and the
 * panels, and what reaches the simulator.
 */
#include "commands/command_line_sender.h"
#include "commands/tset_serial_dlg.h"
#include "link/channel_devices.h"
#include "link_fixture.h"
#include "support/fixed_serial_port_list.h"
#include "support/scoped_env.h"
#include "widgets/radio_group.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace orvant {
namespace {

// Pins every caption, item list and accelerator the operator sees; a fresh dialog offers the
// normal rate list.
TEST(SetSerialDlg, CaptionsAndItems) {
    TSetSerialDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Serial Setup Dialog");
    EXPECT_EQ(dlg.property("helpContext").toInt(), 10704);
    EXPECT_EQ(dlg.ChannelGroup->title(), "&Chanel");
    EXPECT_EQ(dlg.ChannelGroup->items(), QStringList({"Com1", "Com2", "Com3", "Com4"}));
    EXPECT_EQ(dlg.BaudGroup->title(), "&Baud Rate");
    EXPECT_EQ(dlg.BaudGroup->items(), QStringList({"300", "1200", "2400", "4800"}));
    EXPECT_EQ(dlg.ResetCheck->text(), " &Reset MCU");
    EXPECT_EQ(dlg.FastCheck->text(), "&Fast Indexer type");
    EXPECT_EQ(dlg.AutoInitCheck->text(), "Auto init when starting Orvant PC Utilities");
    EXPECT_EQ(dlg.OKBtn->text(), "OK");
    EXPECT_TRUE(dlg.OKBtn->isDefault());
    EXPECT_EQ(dlg.CancelBtn->text(), "Cancel");
    QStringList labels;
    // The fixed serial format is shown as plain labels, so they are found by their text among all
    // child labels and not by object name.
    for (auto* l : dlg.findChildren<QLabel*>())
        labels << l->text();
    for (const char* text : {"8 data bits", "No parity", "1 stop bit"})
        EXPECT_TRUE(labels.contains(text)) << text;
    EXPECT_EQ(dlg.FindBtn->text(), "Fi&nd");
}

// Each row stores a channel, a baud item, the Fast flag and two check states. It then expects the
// rate list that the Fast flag selects and the item shown in it.
TEST(SetSerialDlg, PresetsShowTheStoredSettings) {
    struct Case {
        SerialChoices stored;
        QStringList baudItems;
        int baudIndex;
    };
    const Case cases[] = {
        {{0, 3, false, true, false, {}}, {"300", "1200", "2400", "4800"}, 3},
        {{2, 0, true, false, false, {}}, {"600", "2400", "4800", "9600"}, 0},
        {{3, 3, true, true, false, {}}, {"600", "2400", "4800", "9600"}, 3},
        {{1, 2, true, false, false, {}}, {"600", "2400", "4800", "9600"}, 2},
        {{7, 9, false, true, false, {}}, {"300", "1200", "2400", "4800"}, 3}, // damaged
    };
    // The damaged row holds channel 7 and baud item 9. The dialog shows COM1 and clamps the rate
    // to the last normal item, index 3, instead of failing.
    for (const auto& c : cases) {
        TSetSerialDlg dlg;
        dlg.SetPresets(c.stored);
        const SerialChoices shown = dlg.choices();
        EXPECT_EQ(dlg.BaudGroup->items(), c.baudItems);
        EXPECT_EQ(shown.baudIndex, c.baudIndex);
        EXPECT_EQ(shown.channelIndex, c.stored.channelIndex > 3 ? 0 : c.stored.channelIndex);
        EXPECT_EQ(shown.fastIndexer, c.stored.fastIndexer);
        EXPECT_EQ(shown.autoInit, c.stored.autoInit);
        EXPECT_TRUE(shown.resetMcu); // ticked every time the dialog opens
    }
}

// Ticking or clearing Fast swaps the normal list 300, 1200, 2400, 4800 for the fast list 600,
// 2400, 4800, 9600. The chosen rate is kept where the other list has it, so 2400 moves from index
// 2 to 1 and back. Otherwise 300 and 1200 become 600 at index 0, 600 becomes 1200 at index 1, and
// 9600 becomes 4800 at index 3.
TEST(SetSerialDlg, FastClickKeepsTheSameRateSelected) {
    struct Case {
        bool fastBefore;
        int indexBefore;
        QString rateAfter; // selected item after the click
        int indexAfter;
    };
    const Case cases[] = {
        {false, 0, "600", 0}, // 300 has no fast twin: the lowest rate
        {false, 1, "600", 0}, // 1200 has none either
        {false, 2, "2400", 1}, {false, 3, "4800", 2}, {true, 0, "1200", 1},
        {true, 1, "2400", 2},  {true, 2, "4800", 3},  {true, 3, "4800", 3}, // 9600 has no slow twin
    };
    for (const auto& c : cases) {
        TSetSerialDlg dlg;
        // The presets set the starting state directly, and click() then goes through the box's own
        // signal, as an operator's click would.
        dlg.SetPresets({0, c.indexBefore, c.fastBefore, true, true, {}});
        dlg.FastCheck->click();
        EXPECT_EQ(dlg.FastCheck->isChecked(), !c.fastBefore);
        const int index = dlg.BaudGroup->currentIndex();
        EXPECT_EQ(index, c.indexAfter) << c.fastBefore << " " << c.indexBefore;
        EXPECT_EQ(dlg.BaudGroup->items().value(index), c.rateAfter)
            << c.fastBefore << " " << c.indexBefore;
    }
}

// Empty presets, then controls changed by hand: choices() must read each control as it now stands,
// not the values it was opened with.
TEST(SetSerialDlg, ChoicesFollowTheControls) {
    TSetSerialDlg dlg;
    dlg.SetPresets({});
    dlg.ChannelGroup->setCurrentIndex(3);
    dlg.BaudGroup->setCurrentIndex(1);
    dlg.ResetCheck->setChecked(false);
    dlg.AutoInitCheck->setChecked(false);
    const SerialChoices c = dlg.choices();
    EXPECT_EQ(c.channelIndex, 3);
    EXPECT_EQ(c.baudIndex, 1);
    EXPECT_FALSE(c.resetMcu);
    EXPECT_FALSE(c.autoInit);
    EXPECT_FALSE(c.fastIndexer);
}

} // namespace
} // namespace orvant

namespace orvant {
namespace {

// A detected USB serial port that carries a description, serial number, vendor and product ids and
// a by-id path. A choice of it can therefore be remembered by identity and not only by device
// path.
SerialPortEntry UsbAdapter(const std::string& device) {
    SerialPortEntry e;
    e.device = device;
    e.description = "FT232R USB UART";
    e.serialNumber = "A10K";
    e.vendorId = 0x0403;
    e.productId = 0x6001;
    e.byIdPath = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K-if00-port0";
    return e;
}

// Text of the label showing a channel's device; channel is a zero-based COM index and is not
// range-checked here.
QString LabelText(const TSetSerialDlg& dlg, int channel) {
    return dlg.ChannelDeviceLabels[static_cast<std::size_t>(channel)]->text();
}

// Covers the four ways a channel label is filled. A channel with nothing set shows the default
// path, an environment path shows the path with its variable name, and a present chosen device
// shows its description with the path as tooltip. A chosen device that no listed port matches
// shows its stored description marked absent.
TEST(SetSerialDlgDevices, EachChannelShowsItsDevice) {
    TSetSerialDlg dlg;
    dlg.SetDevices({UsbAdapter("/dev/ttyUSB1")}, {"", "/tmp/sim", "", ""});
    SerialChoices presets;
    presets.chosenDevices[2] = ChooseDevice("/dev/ttyUSB1", {UsbAdapter("/dev/ttyUSB1")});
    // Copied from the present choice and given another by-id path and serial number, so that no
    // listed port matches it.
    ChosenDevice unplugged = *presets.chosenDevices[2];
    unplugged.byIdPath = "/dev/serial/by-id/usb-other";
    unplugged.serialNumber = "B20X";
    unplugged.description = "CH340";
    presets.chosenDevices[3] = unplugged;
    dlg.SetPresets(presets);
    EXPECT_EQ(LabelText(dlg, 0), "/dev/ttyS0");
    EXPECT_EQ(LabelText(dlg, 1), "/tmp/sim (ORVANT_COM2)");
    EXPECT_EQ(LabelText(dlg, 2), "FT232R USB UART");
    EXPECT_EQ(LabelText(dlg, 3), "CH340 (absent)");
    EXPECT_EQ(dlg.ChannelDeviceLabels[2]->toolTip(), "/dev/ttyUSB1");
}

// A long path is shortened at its start, so that the device's own name stays in view; the
// whole path is the row's tooltip.
TEST(SetSerialDlgDevices, LongPathsKeepTheirEnd) {
    // The 120 filler characters make the path far longer than a label can show.
    const QString deep = "/dev/serial/by-path/" + QString(120, 'p') + "/usb-Prolific_PL2303-port7";
    TSetSerialDlg dlg;
    dlg.SetDevices({}, {"", deep.toStdString(), "", ""});
    SerialChoices presets;
    presets.chosenDevices[2] = ChosenDevice{deep.toStdString(), {}, {}, {}, {}, {}};
    dlg.SetPresets(presets);
    struct Case {
        int channel;
        QString suffix;
    };
    // Checked for an environment path, which keeps its variable suffix after the shortened part,
    // and for a chosen device, which has no suffix.
    for (const Case& c : {Case{1, " (ORVANT_COM2)"}, Case{2, ""}}) {
        SCOPED_TRACE(c.channel);
        const QString text = LabelText(dlg, c.channel);
        ASSERT_TRUE(text.startsWith(QChar(0x2026))) << text.toStdString();
        ASSERT_TRUE(text.endsWith(c.suffix)) << text.toStdString();
        // Strips the leading ellipsis and the suffix. What remains must be a true tail of the path
        // and at least six characters long.
        const QString shown = text.mid(1, text.size() - 1 - c.suffix.size());
        EXPECT_TRUE(deep.endsWith(shown)) << "not the end of the path: " << text.toStdString();
        EXPECT_GE(shown.size(), 6) << text.toStdString();
        EXPECT_EQ(dlg.ChannelDeviceLabels[static_cast<std::size_t>(c.channel)]->toolTip(), deep);
    }
    EXPECT_TRUE(LabelText(dlg, 2).endsWith("PL2303-port7"));
}

// The single device field edits the device of whichever channel is selected. Switching channels
// reloads the field from that channel's own choice, and choices() returns one optional device per
// channel.
TEST(SetSerialDlgDevices, DeviceFieldFollowsTheSelectedChannel) {
    TSetSerialDlg dlg;
    const SerialPortEntry adapter = UsbAdapter("/dev/ttyUSB0");
    dlg.SetDevices({adapter}, {"", "/tmp/sim", "", ""});
    dlg.SetPresets({});
    // COM1: the default item; the list offers the port with its name.
    EXPECT_TRUE(dlg.DeviceCombo->isEnabled());
    EXPECT_EQ(dlg.DeviceCombo->currentIndex(), 0);
    // A port item shows the device path, two spaces, then its description; item 0 is the default
    // entry.
    EXPECT_EQ(dlg.DeviceCombo->itemText(1), "/dev/ttyUSB0  FT232R USB UART");
    dlg.DeviceCombo->setCurrentIndex(1);
    EXPECT_EQ(LabelText(dlg, 0), "FT232R USB UART");
    // COM2 is set by the environment: shown, not editable.
    dlg.ChannelGroup->setCurrentIndex(1);
    // An environment path overrides any choice, so the field is disabled and names the variable
    // instead of offering ports.
    EXPECT_FALSE(dlg.DeviceCombo->isEnabled());
    EXPECT_TRUE(dlg.DeviceCombo->currentText().contains("ORVANT_COM2"));
    // COM4: a free path typed in.
    dlg.ChannelGroup->setCurrentIndex(3);
    dlg.DeviceCombo->setEditText("/dev/ttyACM0");
    EXPECT_EQ(LabelText(dlg, 3), "/dev/ttyACM0");
    // Back on COM1 its choice is still there.
    dlg.ChannelGroup->setCurrentIndex(0);
    EXPECT_EQ(dlg.DeviceCombo->currentIndex(), 1);

    const SerialChoices c = dlg.choices();
    ASSERT_TRUE(c.chosenDevices[0]);
    // Selecting a listed port keeps its identity fields, so the choice can be matched again under
    // another device path.
    EXPECT_EQ(c.chosenDevices[0]->byIdPath, adapter.byIdPath); // remembered by its identity
    EXPECT_FALSE(c.chosenDevices[1]);
    EXPECT_FALSE(c.chosenDevices[2]);
    ASSERT_TRUE(c.chosenDevices[3]);
    EXPECT_EQ(c.chosenDevices[3]->path, "/dev/ttyACM0");
    // The default item forgets the choice.
    dlg.DeviceCombo->setCurrentIndex(0);
    EXPECT_FALSE(dlg.choices().chosenDevices[0]);
}

// ApplyFound moves the dialog to the found controller: its channel, the baud item for its rate,
// and the Fast flag when only one list has that rate. A rate in both lists, such as 2400, keeps
// the current Fast state and picks its item in that list: index 1 when fast, 2 when not. A result
// with channel -1 was found on a listed port, so it becomes the device of the selected channel,
// here COM3.
TEST(SetSerialDlgDevices, FoundControllerSelectsChannelBaudItemAndFast) {
    struct Case {
        const char* name;
        bool fastBefore;
        FoundController found;
        int channel;
        int baudIndex;
        bool fast;
        const char* comThreeDevice; // the device chosen for the selected COM3, or none
    };
    const Case cases[] = {
        {"on a channel's device, a Fast rate",
         false,
         {"/tmp/sim", 1, 9600, 'B'},
         1,
         3,
         true,
         nullptr},
        {"on a channel's device, a normal rate",
         true,
         {"/tmp/sim", 1, 300, 'B'},
         1,
         0,
         false,
         nullptr},
        {"2400 keeps the Fast flag as it is",
         true,
         {"/tmp/sim", 0, 2400, 'B'},
         0,
         1,
         true,
         nullptr},
        {"found among the ports: the selected channel's device",
         false,
         {"/dev/ttyUSB0", -1, 2400, 'b'},
         2,
         2,
         false,
         "/dev/ttyUSB0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSetSerialDlg dlg;
        dlg.SetDevices({UsbAdapter("/dev/ttyUSB0")}, {"", "/tmp/sim", "", ""});
        // The presets select COM3 and the lowest rate, so every change seen in choices() comes
        // from ApplyFound.
        dlg.SetPresets({2, 0, c.fastBefore, true, true, {}});
        dlg.ApplyFound({c.found});
        const SerialChoices s = dlg.choices();
        EXPECT_EQ(s.channelIndex, c.channel);
        EXPECT_EQ(s.baudIndex, c.baudIndex);
        EXPECT_EQ(s.fastIndexer, c.fast);
        // The result label shows the found controller's own summary text.
        EXPECT_EQ(dlg.FindResultLabel->text().toStdString(), c.found.Summary());
        if (c.comThreeDevice) {
            ASSERT_TRUE(s.chosenDevices[2]);
            EXPECT_EQ(s.chosenDevices[2]->path, c.comThreeDevice);
            EXPECT_EQ(LabelText(dlg, 2), "FT232R USB UART");
        } else {
            EXPECT_FALSE(s.chosenDevices[2]);
        }
    }
    // Nothing found: it says so and nothing changes.
    TSetSerialDlg dlg;
    dlg.SetPresets({2, 1, true, false, true, {}});
    const SerialChoices before = dlg.choices();
    dlg.ApplyFound({});
    const SerialChoices after = dlg.choices();
    EXPECT_EQ(dlg.FindResultLabel->text(), "No controller found; nothing changed.");
    EXPECT_TRUE(after == before);
}

// runFinder is the hook the Find button calls with a finder and the candidate list, so replacing
// it lets the test act while the search runs. Calling reject() there stands for Esc: during a
// search it must cancel the finder, not close the dialog. Once the hook returns, the buttons and
// caption come back and the label says nothing changed.
TEST(SetSerialDlgDevices, FindButtonRunsTheSearchAndStopsIt) {
    TSetSerialDlg dlg;
    dlg.SetDevices({}, {"/tmp/a", "/tmp/b", "/tmp/c", "/tmp/d"});
    dlg.SetPresets({2, 3, false, true, true, {}});
    EXPECT_EQ(dlg.FindBtn->text(), "Fi&nd"); // Alt+N
    std::vector<FindCandidate> searched;
    bool stoppedByEsc = false;
    dlg.runFinder = [&](ControllerFinder& finder, const std::vector<FindCandidate>& candidates) {
        searched = candidates;
        // While it runs: Stop in place of Find, OK and Cancel unavailable, Esc stops.
        EXPECT_EQ(dlg.FindBtn->text(), "&Stop");
        EXPECT_FALSE(dlg.OKBtn->isEnabled());
        EXPECT_FALSE(dlg.CancelBtn->isEnabled());
        dlg.reject();
        stoppedByEsc = finder.Cancelled();
        return std::vector<FoundController>{};
    };
    dlg.show();
    dlg.FindBtn->click();
    EXPECT_TRUE(stoppedByEsc);
    EXPECT_TRUE(dlg.isVisible()); // Esc stopped the search, not the dialog
    ASSERT_EQ(searched.size(), 4u);
    // The four environment paths give four candidates, and the selected channel's device is
    // searched first.
    EXPECT_EQ(searched[0], (FindCandidate{"/tmp/c", 2})); // the selected channel first
    EXPECT_EQ(dlg.FindBtn->text(), "Fi&nd");
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    EXPECT_EQ(dlg.FindResultLabel->text(), "Search stopped; nothing changed.");
    EXPECT_EQ(dlg.choices().channelIndex, 2);
}

} // namespace
} // namespace orvant

namespace orvant {
namespace {

// Return in the editable field's line edit must accept the dialog. The typed path must also be
// committed as the device of COM1, the selected channel, when choices() is read after closing.
TEST(SetSerialDlgDevices, EnterInTheDeviceFieldIsOk) {
    TSetSerialDlg dlg;
    dlg.SetDevices({UsbAdapter("/dev/ttyUSB0")}, {"", "", "", ""});
    dlg.SetPresets({});
    dlg.show();
    dlg.DeviceCombo->setFocus();
    dlg.DeviceCombo->setEditText("/dev/ttyACM0");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dlg.DeviceCombo->lineEdit(), &press);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_TRUE(dlg.choices().chosenDevices[0]);
    EXPECT_EQ(dlg.choices().chosenDevices[0]->path, "/dev/ttyACM0");
}

} // namespace
} // namespace orvant

namespace orvant {
namespace {

// The presets select COM2, which the environment fixes, as it does COM1. A controller found on a
// listed port cannot become COM2's device, so the dialog moves to COM3 and chooses the port there,
// and COM2 gets no chosen device.
TEST(SetSerialDlgDevices, FoundPortGoesToAChannelTheEnvironmentDoesNotFix) {
    TSetSerialDlg dlg;
    dlg.SetDevices({UsbAdapter("/dev/ttyUSB0")}, {"/tmp/a", "/tmp/b", "", ""});
    dlg.SetPresets({1, 3, false, true, true, {}});
    dlg.ApplyFound({{"/dev/ttyUSB0", -1, 4800, 'B'}});
    const SerialChoices s = dlg.choices();
    EXPECT_EQ(s.channelIndex, 2);
    ASSERT_TRUE(s.chosenDevices[2]);
    EXPECT_EQ(s.chosenDevices[2]->path, "/dev/ttyUSB0");
    EXPECT_FALSE(s.chosenDevices[1]);
}

} // namespace
} // namespace orvant

// The serial setup run through the dialog, against the simulator.
namespace orvant::test {
namespace {

// Exact texts compared whole: the event the operator stub records on a successful connection, and
// the link summary the third panel shows after setup.
const QString kSuccess = "Message: Succesful connection";
const QString kLinkDefaults = "X=All;  M=4;  Q=1;  S=200;  V=1000;  A=64;  R=200;  ";

// The serial setup asks through the Serial Setup Dialog, run by the scripted operator.
std::function<bool(SerialChoices&, SerialSetup&)> SettingsFromTheDialog(Operator& op) {
    // Routes the setup's settings question through the real dialog with no parent widget, so the
    // next scripted operator step answers it.
    return [&op](SerialChoices& choices, SerialSetup& setup) {
        return AskSerialSettings(op, nullptr, choices, setup);
    };
}

// BaudIndex and AutoInit are set to non-default values, so a Cancel that wrote the dialog's values
// back would be caught. The only recorded event must be the dialog itself, the port stays closed
// and nothing reaches the simulator.
TEST_F(SimLinkTest, CancelInTheDialogChangesNothing) {
    bench->session.Link.BaudIndex = 1;
    bench->session.Link.AutoInit = 1;
    bench->ui.ask = SettingsFromTheDialog(bench->op);
    bench->op.dialogs.push_back(ScriptedOperator::fill(
        {{"ChannelGroup", 2}, {"BaudGroup", 0}, {"FastCheck", true}, {"AutoInitCheck", false}},
        false));
    const LinkSettings before = bench->session.Link;
    bench->setup.SetSerialClick();
    EXPECT_EQ(bench->op.events, QStringList({"Dialog: TSetSerialDlg"}));
    EXPECT_TRUE(before == bench->session.Link);
    EXPECT_FALSE(bench->port.IsOpen());
    EXPECT_TRUE(bench->panels.empty());
    EXPECT_TRUE(SimCommands().empty());
}

// The scripted step reads the opening state, changes the controls and returns true, and setup then
// applies the result to the link fields, port speed, model code and panels.
TEST_F(SimLinkTest, DialogChoicesAreStoredAndUsed) {
    sim.SetModelByte('E');
    bench->ui.ask = SettingsFromTheDialog(bench->op);
    SerialChoices shown;
    bench->op.dialogs.push_back([&](QDialog& d) {
        shown = static_cast<TSetSerialDlg&>(d).choices();
        ScriptedOperator::setControls(d, {{"BaudGroup", 1},
                                          {"FastCheck", true},
                                          {"ResetCheck", false},
                                          {"AutoInitCheck", false}});
        return true;
    });
    bench->setup.SetSerialClick();
    // The dialog showed the stored settings with Reset MCU ticked.
    EXPECT_TRUE(shown == (SerialChoices{0, 3, false, true, true, {}}));
    // Ticking Fast moved "1200" (index 1) down to "600" (index 0).
    EXPECT_EQ(bench->session.Link.BaudIndex, 0);
    EXPECT_EQ(bench->session.Link.FastIndexer, 1);
    EXPECT_EQ(bench->session.Link.AutoInit, 0);
    EXPECT_EQ(bench->port.ComPortSpeed(), br600);
    EXPECT_EQ(bench->session.ModelCode(), 3);
    EXPECT_EQ(bench->panels[0].last(), "  Type of MCU : K2207E1, 2000 bits");
    EXPECT_EQ(bench->panels[1].last(), "Serial: COM1, 600 Bd");
    EXPECT_EQ(bench->panels[2].last(), kLinkDefaults);
    EXPECT_EQ(bench->op.events,
              QStringList({"Dialog: TSetSerialDlg", "Sound: Default", "Sound: Default", kSuccess}));
    EXPECT_EQ(SimCommands()[0].substr(0, 1), "^"); // no reset: Reset MCU was cleared
}

// Sending a command before any serial setup warns, runs the dialog and connects, and only then
// sends the command. The test waits for four commands in the simulator log, with U20 second and
// the typed V1500 last.
TEST_F(SimLinkTest, CommandBeforeSetupRunsTheDialogThenGoesOut) {
    bench->ui.ask = SettingsFromTheDialog(bench->op);
    CommandLineSender sender(bench->link, bench->setup, bench->op);
    bench->op.dialogs.push_back(ScriptedOperator::fill({{"ResetCheck", false}}));
    EXPECT_TRUE(sender.SendCommand("V1500").sent());
    ASSERT_TRUE(sim.WaitForLogSize(4, 2.0));
    const auto commands = SimCommands();
    EXPECT_EQ(commands.back(), "V1500");
    EXPECT_EQ(commands[1], "U20");
    EXPECT_EQ(bench->op.events.first(),
              "Warning: COM port not initiated.\rPlease set Serial Setup Values");
    EXPECT_EQ(bench->op.events[1], "Dialog: TSetSerialDlg");
    EXPECT_EQ(bench->op.events.last(), kSuccess);
}

} // namespace
} // namespace orvant::test

namespace orvant::test {
namespace {

// COM1, COM3 and COM4 point at paths that do not exist in a temporary directory, and COM2 at the
// simulator's slave side running at 2400 Bd. Find must settle on COM2 with the normal list's 2400
// item, index 2, and OK then identifies the controller with those settings.
TEST_F(SimLinkTest, FindInTheDialogSelectsChannelAndRateThenOkIdentifies) {
    sim.SetBaud(2400);
    QTemporaryDir dir;
    const ScopedChannel com1(1, dir.filePath("none1").toStdString());
    const ScopedChannel com2(2, sim.SlavePath());
    const ScopedChannel com3(3, dir.filePath("none3").toStdString());
    const ScopedChannel com4(4, dir.filePath("none4").toStdString());
    bench->ui.ask = SettingsFromTheDialog(bench->op);
    QString result;
    bench->op.dialogs.push_back([&](QDialog& d) {
        auto& dlg = static_cast<TSetSerialDlg&>(d);
        dlg.FindBtn->click();
        result = dlg.FindResultLabel->text();
        return ScriptedOperator::pressButton(d, true);
    });
    bench->setup.SetSerialClick();
    EXPECT_EQ(result, "K2207B on " + QString::fromStdString(sim.SlavePath()) + " at 2400 Bd");
    EXPECT_EQ(bench->session.Link.ChannelIndex, 1);
    EXPECT_EQ(bench->session.Link.BaudIndex, 2);
    EXPECT_EQ(bench->session.Link.FastIndexer, 0);
    EXPECT_EQ(bench->panels[1].last(), "Serial: COM2, 2400 Bd");
    EXPECT_EQ(bench->panels[0].last(), "  Type of MCU : K2207B, 2032 bits");
    EXPECT_TRUE(bench->op.events.contains(kSuccess));
}

// ORVANT_COM3 is cleared so that COM3 takes its device from the dialog. The fixed port list holds
// only the simulator's path, which becomes combo item 1.
TEST_F(SimLinkTest, DeviceChosenInTheDialogIsKeptAndOpened) {
    ScopedEnv noVariable("ORVANT_COM3");
    SerialPortEntry port;
    port.device = sim.SlavePath();
    port.description = "Simulated K2207";
    bench->ports.entries = {port};
    ChannelDeviceStore& store = bench->store;
    ChannelDevices& devices = bench->setup.Devices();
    const FixedSerialPortList& list = bench->ports;
    bench->ui.ask = SettingsFromTheDialog(bench->op);
    QString label;
    bench->op.dialogs.push_back([&](QDialog& d) {
        auto& dlg = static_cast<TSetSerialDlg&>(d);
        ScriptedOperator::setControls(d, {{"ChannelGroup", 2}, {"ResetCheck", false}});
        dlg.DeviceCombo->setCurrentIndex(1);
        label = dlg.ChannelDeviceLabels[2]->text();
        return ScriptedOperator::pressButton(d, true);
    });
    bench->setup.SetSerialClick();
    EXPECT_EQ(label, "Simulated K2207");
    ASSERT_TRUE(store.Chosen(2));
    EXPECT_EQ(store.Chosen(2)->path, sim.SlavePath());
    EXPECT_EQ(bench->panels[1].last(), "Serial: COM3, 4800 Bd");
    EXPECT_EQ(bench->panels[0].last(), "  Type of MCU : K2207B, 2032 bits");
    // Resolve reports that COM3's device now comes from the stored choice.
    EXPECT_EQ(devices.Resolve(2).source, DeviceSource::Chosen);
    // The link holds the port now: the list says in use, the dialog shows it as ours.
    ASSERT_TRUE(bench->port.IsOpen());
    EXPECT_EQ(list.Ports()[0].usability.status, PortStatus::InUse);
    // The setup's list for the dialog counts the port the link itself holds as usable, so
    // reopening the dialog still offers it.
    EXPECT_EQ(bench->setup.PortsForDialog()[0].usability.status, PortStatus::Usable);
}

// A settings file that could not be read whole is not written over: the operator is told,
// and the device chosen in the dialog is the channel's device until the program ends.
TEST_F(SimLinkTest, ADamagedSettingsFileKeepsTheChoiceForTheRunOnly) {
    // The store file gets a line it cannot parse. After the dialog chooses the simulator for COM3,
    // setup must warn, leave the file byte for byte as it was, and still use the choice for this
    // run.
    ScopedEnv noVariable("ORVANT_COM3");
    const QString path = bench->store.FilePath();
    const QByteArray damaged = "[COM3]\ndevice=/dev/ttyUSB0\nthis line is no setting\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    SerialPortEntry port;
    port.device = sim.SlavePath();
    bench->ports.entries = {port};
    const ChannelDevices& devices = bench->setup.Devices();
    bench->ui.ask = SettingsFromTheDialog(bench->op);
    bench->op.dialogs.push_back([&](QDialog& d) {
        auto& dlg = static_cast<TSetSerialDlg&>(d);
        ScriptedOperator::setControls(d, {{"ChannelGroup", 2}, {"ResetCheck", false}});
        dlg.DeviceCombo->setCurrentIndex(1);
        return ScriptedOperator::pressButton(d, true);
    });
    bench->setup.SetSerialClick();
    ASSERT_FALSE(bench->op.boxes().isEmpty());
    EXPECT_EQ(bench->op.boxes().first(),
              "Warning: The device of COM3 could not be kept for the next start:\rcannot read " +
                  path +
                  ": line 3 is damaged; it is left as it is\rIt is used until the program "
                  "ends.");
    EXPECT_EQ(bench->panels[1].last(), "Serial: COM3, 4800 Bd");
    EXPECT_TRUE(bench->op.events.contains(kSuccess));
    EXPECT_EQ(devices.Resolve(2).device, sim.SlavePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
}

} // namespace
} // namespace orvant::test
