/*
 * Builds the serial setup dialog: channel and baud radio groups, fixed line-format labels, device
 * controls, and the reset, fast-indexer and auto-init check boxes. SetPresets loads saved choices
 * into the widgets, and choices() reads them back with the channel and baud indexes passed through
 * SanitizedChannelIndex and SanitizedBaudIndex. Ticking or clearing fast indexer swaps the baud
 * list and moves the selection by one. AskSerialSettings wires the dialog to the serial setup's
 * ports, devices and finder, and updates the caller's choices only on OK.
 */
#include "commands/tset_serial_dlg.h"

#include "link/operator.h"
#include "link/serial_rates.h"
#include "widgets/dialog_buttons.h"
#include "widgets/radio_group.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace orvant {

TSetSerialDlg::TSetSerialDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("TSetSerialDlg");
    setWindowTitle("Serial Setup Dialog");
    setProperty("helpContext", kSerialSetupHelpContext);

    ChannelGroup = new RadioGroup("&Chanel", this);
    ChannelGroup->setObjectName("ChannelGroup");
    ChannelGroup->setItems({"Com1", "Com2", "Com3", "Com4"});
    BaudGroup = new RadioGroup("&Baud Rate", this);
    BaudGroup->setObjectName("BaudGroup");
    BaudGroup->setItems(BaudItems(false));

    ResetCheck = new QCheckBox(" &Reset MCU", this);
    ResetCheck->setObjectName("ResetCheck");
    // Reset MCU starts ticked, and SetPresets ticks it again every time.
    ResetCheck->setChecked(true);
    FastCheck = new QCheckBox("&Fast Indexer type", this);
    FastCheck->setObjectName("FastCheck");
    AutoInitCheck = new QCheckBox("Auto init when starting Orvant PC Utilities", this);
    AutoInitCheck->setObjectName("AutoInitCheck");
    // QCheckBox::clicked fires only on user clicks, not on setChecked, which is why SetPresets
    // calls FastClick itself.
    connect(FastCheck, &QCheckBox::clicked, this, &TSetSerialDlg::FastClick);

    QHBoxLayout* buttons = OkCancelRow(*this, OKBtn, CancelBtn);

    auto* line = new QVBoxLayout;
    line->addWidget(new QLabel("8 data bits", this));
    line->addWidget(new QLabel("No parity", this));
    line->addWidget(new QLabel("1 stop bit", this));
    line->addStretch();

    auto* groups = new QHBoxLayout;
    groups->addWidget(ChannelGroup);
    groups->addWidget(BaudGroup);
    groups->addLayout(line);

    auto* main = new QVBoxLayout(this);
    main->addLayout(groups);
    main->addLayout(BuildDeviceControls());
    main->addWidget(ResetCheck);
    main->addWidget(FastCheck);
    main->addWidget(AutoInitCheck);
    main->addLayout(buttons);

    ChannelGroup->setCurrentIndex(kDefaultChannelIndex);
    BaudGroup->setCurrentIndex(kDefaultBaudIndex);
}

void TSetSerialDlg::FastClick() {
    // The index is read before setItems replaces the list.
    const int selected = BaudGroup->currentIndex();
    if (FastCheck->isChecked()) {
        BaudGroup->setItems(BaudItems(true));
        // In the fast list the same rate sits one place lower, for example index 2 becomes 1.
        // Index 0 is not reselected.
        if (selected > 0)
            BaudGroup->setCurrentIndex(selected - 1);
    } else {
        BaudGroup->setItems(BaudItems(false));
        // Back in the normal list, indexes 0 to 2 move up by one, for example 1 becomes 2. Any
        // other index is not reselected.
        if (selected >= 0 && selected < 3)
            BaudGroup->setCurrentIndex(selected + 1);
    }
}

void TSetSerialDlg::SetPresets(const SerialChoices& choices) {
    // A change of the check box runs its click handler, as a click would.
    if (FastCheck->isChecked() != choices.fastIndexer) {
        FastCheck->setChecked(choices.fastIndexer);
        FastClick();
    }
    // Channel and baud are set after any list swap, so the saved baud index applies to the list
    // that matches the fast setting.
    ChannelGroup->setCurrentIndex(SanitizedChannelIndex(choices.channelIndex));
    BaudGroup->setCurrentIndex(SanitizedBaudIndex(choices.baudIndex));
    AutoInitCheck->setChecked(choices.autoInit);
    ResetCheck->setChecked(true);
    chosen_ = choices.chosenDevices;
    ShowChannelDevices();
    LoadDeviceField();
}

SerialChoices TSetSerialDlg::choices() const {
    SerialChoices c;
    c.channelIndex = SanitizedChannelIndex(ChannelGroup->currentIndex());
    c.baudIndex = SanitizedBaudIndex(BaudGroup->currentIndex());
    c.fastIndexer = FastCheck->isChecked();
    c.autoInit = AutoInitCheck->isChecked();
    c.resetMcu = ResetCheck->isChecked();
    c.chosenDevices = chosen_;
    // A channel index of -1 means no device field is shown. Otherwise the field's current value
    // overrides the stored entry for that channel.
    if (deviceFieldChannel_ >= 0)
        c.chosenDevices[static_cast<std::size_t>(deviceFieldChannel_)] = DeviceFieldChoice();
    return c;
}

bool AskSerialSettings(Operator& op, QWidget* parent, SerialChoices& choices, SerialSetup& setup) {
    TSetSerialDlg dialog(parent);
    dialog.SetDevices(setup.PortsForDialog(), setup.Devices().EnvironmentAll());
    dialog.SetPresets(choices);
    dialog.runFinder = [&setup](ControllerFinder& finder,
                                const std::vector<FindCandidate>& candidates) {
        return setup.RunFinder(finder, candidates, true);
    };
    // On cancel the caller's choices are left unchanged.
    if (!op.runDialog(dialog))
        return false;
    choices = dialog.choices();
    return true;
}

void TSetSerialDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

} // namespace orvant
