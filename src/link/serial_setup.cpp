/*
 * Runs the serial setup. It asks the UI for settings, stores them in the session, opens the port
 * with them, then identifies the controller over the link through an optional reset, the link
 * check, the model query and the mode register. Three status panels go out by signal: 0 for the
 * model, 1 for the link, 2 for the address summary. modelText_ and linkText_ keep the first two
 * between calls, so PublishPanels can send them again at any time. RunFinder frees the held port
 * for a search and reopens it quietly afterwards.
 */
#include "serial_setup.h"

#include "language/command_checker.h"
#include "language/command_errors.h"
#include "language/controller_models.h"
#include "language/session.h"
#include "link/comm_port_driver.h"
#include "link/controller_link.h"
#include "link/latin1_text.h"
#include "link/operator.h"
#include "link/serial_rates.h"

#include <QSignalBlocker>

namespace orvant {

namespace {

QString UnknownModelText() {
    return QString::fromLatin1(kUnknownModelText.data(),
                               static_cast<qsizetype>(kUnknownModelText.size()));
}

} // namespace

SerialSetup::SerialSetup(Session& session, Operator& op, ControllerLink& link,
                         TCommPortDriver& port, ChannelDevices& devices, SerialSetupUi& ui,
                         CheckNumbers& numbers, const MonotonicClock& clock, QObject* parent)
    : QObject(parent), session_(session), op_(op), link_(link), port_(port), devices_(devices),
      ui_(ui), numbers_(numbers), clock_(clock), modelText_(UnknownModelText()),
      linkText_(kNoInitLinkText) {}

void SerialSetup::SetSerialClick() {
    LinkSettings& s = session_.Link;
    SerialChoices choices;
    choices.channelIndex = SanitizedChannelIndex(s.ChannelIndex);
    choices.baudIndex = SanitizedBaudIndex(s.BaudIndex);
    choices.fastIndexer = s.FastIndexer != 0;
    choices.autoInit = s.AutoInit != 0;
    // The reset is offered switched on every time; it is not taken from the session.
    choices.resetMcu = true;
    choices.chosenDevices = devices_.ChosenAll();
    // A declined dialog changes nothing. The headless UI always declines, so there it is a no-op.
    if (!ui_.AskSettings(choices, *this))
        return;
    // Device choices are stored before the port opens; a failure to store them only warns.
    KeepChosenDevices(choices);
    s.ChannelIndex = static_cast<std::uint8_t>(SanitizedChannelIndex(choices.channelIndex));
    s.FastIndexer = choices.fastIndexer ? 1 : 0;
    s.BaudIndex = static_cast<std::uint8_t>(SanitizedBaudIndex(choices.baudIndex));
    s.AutoInit = choices.autoInit ? 1 : 0;
    // Identification follows only a successful open. The panels are published either way, so a
    // failed open shows the no-link text.
    if (OpenPort())
        IdentifyController(choices.resetMcu, 2.5);
    PublishPanels();
}

void SerialSetup::KeepChosenDevices(const SerialChoices& choices) {
    ChannelDeviceStore& store = devices_.Store();
    for (int i = 0; i < kChannelCount; ++i) {
        const auto& wanted = choices.chosenDevices[static_cast<std::size_t>(i)];
        // Unchanged channels are not written again, so only real changes can fail. A failure
        // warns, and the loop goes on with the remaining channels.
        if (store.Chosen(i) == wanted)
            continue;
        std::string error;
        if (!store.SetChosen(i, wanted, &error))
            op_.showBox(BoxKind::Warning, "The device of " + ChannelText(i) +
                                              " could not be kept for the next start:\r" +
                                              QString::fromStdString(error) +
                                              "\rIt is used until the program ends.");
    }
}

std::vector<SerialPortEntry> SerialSetup::PortsForDialog() const {
    auto ports = devices_.PortList().Ports();
    // The open port's own exclusive lock makes the probe report it as InUse. That one entry,
    // matched by canonical path, is shown as usable again.
    if (port_.IsOpen()) {
        const std::string held =
            CanonicalDevicePath(devices_.DeviceOf(static_cast<int>(port_.ComPort())));
        for (auto& port : ports)
            if (port.usability.status == PortStatus::InUse &&
                CanonicalDevicePath(port.device) == held)
                port.usability = {};
    }
    return ports;
}

std::vector<FoundController> SerialSetup::RunFinder(ControllerFinder& finder,
                                                    const std::vector<FindCandidate>& candidates,
                                                    bool stopAtFirst) {
    // The held port is closed during the search, so its device is free to the finder, and it is
    // reopened afterwards.
    const bool wasOpen = port_.IsOpen();
    if (wasOpen)
        port_.Close();
    // The finder starts from the rate last found, which the device store keeps.
    finder.lastFoundRate = devices_.Store().LastFoundRate();
    auto found = finder.Find(candidates, stopAtFirst);
    if (wasOpen) {
        // Back as it was, without the beep of an operator's Open.
        bool reopened = false;
        {
            // port_'s signals are blocked only for this Open; the blocker's scope ends right after
            // it.
            const QSignalBlocker quiet(&port_);
            reopened = port_.Open();
        }
        if (!reopened) {
            // The link is closed now: the status bar and every command must say so, not
            // pretend that commands still go out.
            link_.SetPortReady(false);
            linkText_ = kNoInitLinkText;
            emit panelText(1, linkText_);
            ShowSettingsSummary();
            op_.showBox(BoxKind::Warning,
                        "After the search, the port of " +
                            ChannelText(SanitizedChannelIndex(static_cast<int>(port_.ComPort()))) +
                            " could not be opened again:\r" +
                            QString::fromLocal8Bit(port_.LastOpenFailure()) +
                            "\rThe link is closed; open it in the Serial Setup Dialog.");
        }
    }
    std::string error;
    // Only a non-empty result records a rate: that of the last entry Find returned.
    if (!found.empty() && !devices_.Store().SetLastFoundRate(found.back().rate, &error))
        op_.showBox(BoxKind::Warning, "The rate found could not be kept for the next search:\r" +
                                          QString::fromStdString(error));
    return found;
}

void SerialSetup::SerialInit() {
    // The menus stay disabled for the whole init, since its waits service events, and are enabled
    // again afterwards.
    ui_.SetMainMenusEnabled(false);
    if (OpenPort())
        IdentifyController(true, 2.2);
    PublishPanels();
    ui_.SetMainMenusEnabled(true);
}

bool SerialSetup::OpenPort() {
    LinkSettings& s = session_.Link;
    // A damaged state file may hold indices without a rate or channel: use the defaults,
    // and keep them so that the stored settings say what was opened.
    s.BaudIndex = static_cast<std::uint8_t>(SanitizedBaudIndex(s.BaudIndex));
    s.ChannelIndex = static_cast<std::uint8_t>(SanitizedChannelIndex(s.ChannelIndex));
    const SerialRate rate = RateForIndex(s.BaudIndex, s.FastIndexer != 0);
    const QString channel = ChannelText(s.ChannelIndex);

    // Closing first, and marking the link not ready and the model unknown, leaves no earlier state
    // behind if this open fails.
    if (port_.IsOpen())
        port_.Close();
    link_.SetPortReady(false);
    modelText_ = UnknownModelText();

    port_.SetComPort(static_cast<TComPortNumber>(s.ChannelIndex));
    port_.SetComPortSpeed(rate.speed);
    port_.SetComPortDataBits(db8BITS);
    port_.SetComPortParity(ptNONE);
    port_.SetComPortHwHandshaking(hhNONE);
    port_.SetComPortSwHandshaking(shNONE);
    if (!port_.Open()) {
        op_.showBoxWithDetail(BoxKind::Plain,
                              "COM port initiation not possible with this parameters:\r\r" +
                                  channel + " " + rate.text,
                              QString::fromLocal8Bit(port_.LastOpenFailure()));
        // On failure, linkText_ is set but not emitted; the caller's PublishPanels sends it.
        linkText_ = kNoInitLinkText;
        return false;
    }
    // For example, channel 0 with baud index 3, slow, gives "Serial: COM1, 4800 Bd".
    linkText_ = "Serial: " + channel + ", " + rate.text;
    emit panelText(1, linkText_);
    // Address settings are reset on each successful open, before the link is marked ready for
    // commands.
    session_.ResetAddressSettings();
    link_.SetPortReady(true);
    return true;
}

void SerialSetup::NoAnswer() {
    op_.playSound(Sound::CriticalStop);
    op_.showBox(BoxKind::Plain, Latin1(CommandErrorMessage(kNoAnswer)));
}

void SerialSetup::IdentifyController(bool reset, double resetWait) {
    // The waits service events; when the running command is asked to end (the main window
    // closes), identification stops quietly after the wait that noticed it: no box claims
    // that the controller did not answer.
    if (reset) {
        // The reset command is a single backslash. Its outcome is not checked; the wait and the
        // link check that follow show whether the controller is there.
        link_.SendCommand("\\");
        link_.WaitSeconds(resetWait, true);
    }

    // Link check: the controller answers "^n" with the sine table's value for n.
    switch (link_.CheckLink(numbers_.Draw(), 2.0)) {
    case LinkCheckResult::Matched:
        break;
    case LinkCheckResult::Cancelled:
        return;
    case LinkCheckResult::NoAnswer:
        op_.showBox(BoxKind::Plain, "Serial Setup Failed - no answer from MCU\rPlease check "
                                    "communication cable connection and Baud rate setting");
        return;
    case LinkCheckResult::WrongAnswer:
        op_.showBox(BoxKind::Plain, "Serial Setup Failed - wrong answer from MCU\rPlease check "
                                    "Baud rate setting and communiocation cable connection");
        return;
    }

    // Model: bytes that followed the link check answer are still in the ring and come first.
    const auto model = link_.QueryByte("U20", 2.0);
    // A cancellation during the query returns before any box is shown, even when a byte arrived.
    if (link_.CancelRequested())
        return;
    if (!model) {
        NoAnswer();
    } else {
        // An answer that names no known model leaves the session's model and memory unchanged and
        // shows the unknown text.
        if (const auto known = ModelByAnswer(*model)) {
            session_.ModelCode() = known->code;
            session_.MemoryBits = known->memoryBits;
            modelText_ = Latin1(known->statusText);
        } else {
            modelText_ = UnknownModelText();
        }
        emit panelText(0, modelText_);
        emit modelOrSettingsChanged();
    }

    // Mode register: without bit 3 the controller runs with 4 microsteps.
    link_.ReceiveBuffer().Clear();
    const auto mode = link_.QueryByte("U15", 2.0);
    if (link_.CancelRequested())
        return;
    // A missing mode reply shows the no-answer box, and identification still goes on to the
    // summary and the closing box.
    if (!mode)
        NoAnswer();
    else if ((*mode & 0x08) == 0)
        session_.SetAddressValue(AddressField::M, 4);

    ShowSettingsSummary();
    op_.playSound(Sound::Default);
    op_.showBox(BoxKind::Plain, QStringLiteral("Succesful connection"));
}

void SerialSetup::ShowSettingsSummary() {
    // The summary is built with the link's readiness, so it changes once the port is marked not
    // ready, for example after a failed reopen.
    emit panelText(2, QString::fromStdString(session_.AddressStatusText(link_.PortReady())));
    emit modelOrSettingsChanged();
}

void SerialSetup::PublishPanels() {
    emit panelText(0, modelText_);
    emit panelText(1, linkText_);
    ShowSettingsSummary();
}

} // namespace orvant
