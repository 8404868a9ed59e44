#pragma once
// The Serial Setup Dialog: channel, baud rate, Reset MCU, Fast Indexer type and AutoInit.
// Controls carry object names so that scripted operators can fill them: ChannelGroup,
// BaudGroup (radio groups with a currentIndex property), ResetCheck, FastCheck,
// AutoInitCheck, OKBtn, CancelBtn; and for the devices DeviceCombo, FindBtn, FindResultLabel.
//
// Beside the channels the dialog shows the device each one opens, offers the selected
// channel's device in an editable list of the ports that exist (or a free path), and "Fi&nd"
// searches the channels' devices and the usable ports for a controller.

#include "link/channel_devices.h"
#include "link/controller_finder.h"
#include "link/serial_setup.h"

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QPushButton;

namespace orvant {

class Operator;
class RadioGroup;

inline constexpr int kSerialSetupHelpContext = 10704;

class TSetSerialDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSetSerialDlg(QWidget* parent = nullptr);

    // Applies the presets in the order Fast check box, channel, baud index, AutoInit, so
    // that the baud index set last is the stored one even after FastClick shifted it.
    // Reset MCU is ticked every time.
    void SetPresets(const SerialChoices& choices);
    SerialChoices choices() const;

    // The "&Fast Indexer type" check box was clicked: the rate items double or halve and
    // the selection follows so that the same rate stays selected where it exists.
    void FastClick();

    RadioGroup* ChannelGroup;
    RadioGroup* BaudGroup;
    QCheckBox* ResetCheck;
    QCheckBox* FastCheck;
    QCheckBox* AutoInitCheck;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // --- devices ------------------------------------------------------------------------
    // The ports to offer and the environment's device of each channel (empty where unset);
    // the chosen devices come with the presets.
    void SetDevices(std::vector<SerialPortEntry> ports,
                    std::array<std::string, kChannelCount> environment);
    // The device each channel opens with the choices as they stand in the dialog.
    ChannelDevice ResolvedDevice(int channelIndex) const;
    // "Fi&nd": searches for a controller; while it runs, the button stops it.
    void FindClick();
    // Runs the search (bound to SerialSetup::RunFinder); the dialog gives it its finder.
    std::function<std::vector<FoundController>(ControllerFinder& finder,
                                               const std::vector<FindCandidate>& candidates)>
        runFinder;
    // Applies a search's result: the channel (or the device for the selected channel), the
    // baud item and the Fast flag, and the result text. Nothing found changes nothing.
    // `reports`: what the search made of each device; a device that answers with noise is
    // named when nothing was found.
    void ApplyFound(const std::vector<FoundController>& found,
                    const std::vector<ProbeReport>& reports = {});

    std::array<QLabel*, kChannelCount> ChannelDeviceLabels;
    QComboBox* DeviceCombo;
    QPushButton* FindBtn;
    QLabel* FindResultLabel;

public slots:
    // Esc while a search runs stops the search, not the dialog.
    void reject() override;

protected:
    // The dialog opens centred on the screen, not over its parent.
    void showEvent(QShowEvent* event) override;

private:
    // Makes the device controls; returns their rows for the dialog's layout.
    QLayout* BuildDeviceControls();
    // The device field's choice for the channel it shows.
    std::optional<ChosenDevice> DeviceFieldChoice() const;
    void ShowChannelDevices();
    void LoadDeviceField();
    void TakeDeviceField();

    std::vector<SerialPortEntry> ports_;
    std::array<std::string, kChannelCount> environment_;
    std::array<std::optional<ChosenDevice>, kChannelCount> chosen_;
    int deviceFieldChannel_ = -1;
    ControllerFinder* runningFinder_ = nullptr;
};

// Runs the Serial Setup Dialog through the operator, preset from `choices`, with the ports
// and the search of `setup`; false on Cancel, else `choices` holds the operator's.
bool AskSerialSettings(Operator& op, QWidget* parent, SerialChoices& choices, SerialSetup& setup);

} // namespace orvant
