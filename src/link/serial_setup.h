#pragma once
// Serial setup and controller identification: opens the link with the operator's settings,
// checks that a K2207 answers, asks which model it is and publishes the three status texts
// (panel 0 model, panel 1 link, panel 2 settings summary).

#include "language/link_check.h"
#include "link/channel_devices.h"
#include "link/controller_finder.h"

#include <QObject>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace orvant {

class ControllerLink;
class MonotonicClock;
class Operator;
class SerialSetup;
class Session;
class TCommPortDriver;

// What the Serial Setup Dialog shows and yields.
struct SerialChoices {
    int channelIndex = 0;
    int baudIndex = 3;
    bool fastIndexer = false;
    bool autoInit = true;
    bool resetMcu = true;
    // The device the operator chose for each channel; none: the channel's default device.
    std::array<std::optional<ChosenDevice>, kChannelCount> chosenDevices;

    bool operator==(const SerialChoices&) const = default;
};

inline const QString kNoInitLinkText = QStringLiteral("Serial: no init");

// What the serial setup needs from the user interface above the link.
class SerialSetupUi {
public:
    // Shows the Serial Setup Dialog preset from `choices`; false on Cancel, else fills
    // `choices`. The dialog lists the ports and searches for a controller through `setup`.
    virtual bool AskSettings(SerialChoices& choices, SerialSetup& setup) = 0;
    // Disables (false) / enables (true) the ten main menus during SerialInit.
    virtual void SetMainMenusEnabled(bool enabled) = 0;

protected:
    ~SerialSetupUi() = default;
};

class SerialSetup : public QObject {
    Q_OBJECT
public:
    // `devices` resolves the channels and keeps the operator's choices, `numbers` draws the
    // link check numbers, `clock` times a search.
    SerialSetup(Session& session, Operator& op, ControllerLink& link, TCommPortDriver& port,
                ChannelDevices& devices, SerialSetupUi& ui, CheckNumbers& numbers,
                const MonotonicClock& clock, QObject* parent = nullptr);

    // The Serial Setup Dialog (through the user interface), then OpenPort and IdentifyController
    // with the operator's Reset choice and a reset wait of 2.5 s. Cancel changes nothing.
    void SetSerialClick();
    // Start-up set-up from the stored settings: reset, 2.2 s reset wait; the main menus
    // are disabled meanwhile.
    void SerialInit();
    // Closes and reopens the port with the stored settings; true when it opened.
    bool OpenPort();
    void IdentifyController(bool reset, double resetWait);
    // Panel 2: the settings summary of the current address.
    void ShowSettingsSummary();
    // The final step of both entry points: panels 0 and 1, then the settings summary.
    void PublishPanels();

    QString ModelText() const { return modelText_; }
    QString LinkText() const { return linkText_; }

    // Runs `finder` over `candidates`. The link's own port is closed meanwhile, since it may
    // hold one of the devices, and reopened afterwards as it was; the rate found is
    // remembered for the next search.
    std::vector<FoundController> RunFinder(ControllerFinder& finder,
                                           const std::vector<FindCandidate>& candidates,
                                           bool stopAtFirst);

    // The ports for the dialog, with the device the link's own port holds shown usable: it
    // is this program's, and a search closes it first.
    std::vector<SerialPortEntry> PortsForDialog() const;

    // Where the channels' devices come from and where the operator's choices are kept.
    ChannelDevices& Devices() { return devices_; }
    const MonotonicClock& Clock() const { return clock_; }

signals:
    void panelText(int panel, const QString& text);
    // The controller model or the settings of the addresses may have changed.
    void modelOrSettingsChanged();

private:
    void KeepChosenDevices(const SerialChoices& choices);
    // The error beep and "No Answer" of a query that brought no byte.
    void NoAnswer();

    Session& session_;
    Operator& op_;
    ControllerLink& link_;
    TCommPortDriver& port_;
    ChannelDevices& devices_;
    SerialSetupUi& ui_;
    CheckNumbers& numbers_;
    const MonotonicClock& clock_;
    QString modelText_;
    QString linkText_;
};

} // namespace orvant
