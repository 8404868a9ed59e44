// The Serial Setup Dialog's devices: the device beside each channel, the selected channel's
// device field, and the search for a controller.

#include "commands/tset_serial_dlg.h"
#include "link/serial_rates.h"
#include "widgets/radio_group.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvant {

namespace {
// Fixed width of each channel's device label; ShowChannelDevices elides the name to fit this width
// beside its suffix.
constexpr int kDeviceLabelWidth = 190; // pixels of a short device name beside its channel

// FindClick shows the Stop caption while a search runs and puts this one back when it ends.
const QString kFindCaption = QStringLiteral("Fi&nd");
const QString kStopCaption = QStringLiteral("&Stop");

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The text of a port in the device field: its path and what it says about itself.
QString PortItemText(const SerialPortEntry& port) {
    QString text = Q(port.device);
    const std::string name = PortShortName(port);
    if (name != port.device)
        text += "  " + Q(name);
    if (port.usability.status != PortStatus::Usable)
        text += "  (" + Q(PortStatusText(port.usability.status)) + ")";
    return text;
}
} // namespace

// Each label goes into column 1 of the channel group's grid on row i, beside the radio item on
// that row; if the group's layout is not a grid, the labels are made but not placed.
QLayout* TSetSerialDlg::BuildDeviceControls() {
    // The device of each channel, on the row of its radio item.
    auto* grid = qobject_cast<QGridLayout*>(ChannelGroup->layout());
    for (int i = 0; i < kChannelCount; ++i) {
        auto* label = new QLabel(ChannelGroup);
        label->setObjectName(QStringLiteral("ChannelDevice%1").arg(i));
        label->setMinimumWidth(kDeviceLabelWidth);
        if (grid)
            grid->addWidget(label, i, 1);
        ChannelDeviceLabels[static_cast<std::size_t>(i)] = label;
    }
    // Switching channel reloads the device field, and LoadDeviceField first stores what the field
    // held for the channel it showed before, so each channel keeps its own edit.
    for (QAbstractButton* item : ChannelGroup->findChildren<QAbstractButton*>())
        connect(item, &QAbstractButton::toggled, this, [this](bool on) {
            if (on)
                LoadDeviceField();
        });

    DeviceCombo = new QComboBox(this);
    DeviceCombo->setObjectName("DeviceCombo");
    DeviceCombo->setEditable(true);
    // Typed paths stay edit text and never become items, so the list always holds exactly the
    // default entry plus ports_.
    DeviceCombo->setInsertPolicy(QComboBox::NoInsert);
    DeviceCombo->setMinimumContentsLength(32);
    DeviceCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    DeviceCombo->view()->setTextElideMode(Qt::ElideLeft);
    // ResolvedDevice reads the field for the shown channel, so the labels follow typing as it
    // happens; the guard skips the signals that clear() and addItem emit while LoadDeviceField
    // refills the field with deviceFieldChannel_ at -1.
    connect(DeviceCombo, &QComboBox::currentTextChanged, this, [this] {
        if (deviceFieldChannel_ >= 0)
            ShowChannelDevices();
    });
    auto* deviceLabel = new QLabel("De&vice:", this);
    deviceLabel->setBuddy(DeviceCombo);
    FindBtn = new QPushButton(kFindCaption, this);
    FindBtn->setObjectName("FindBtn");
    // Not auto-default, so Enter in the device field does not start a search.
    FindBtn->setAutoDefault(false);
    connect(FindBtn, &QPushButton::clicked, this, &TSetSerialDlg::FindClick);
    FindResultLabel = new QLabel(this);
    FindResultLabel->setObjectName("FindResultLabel");
    FindResultLabel->setWordWrap(true);

    auto* row = new QHBoxLayout;
    row->addWidget(deviceLabel);
    row->addWidget(DeviceCombo, 1);
    row->addWidget(FindBtn);
    auto* rows = new QVBoxLayout;
    rows->addLayout(row);
    rows->addWidget(FindResultLabel);
    return rows;
}

void TSetSerialDlg::SetDevices(std::vector<SerialPortEntry> ports,
                               std::array<std::string, kChannelCount> environment) {
    ports_ = std::move(ports);
    environment_ = std::move(environment);
    // Reset first so that LoadDeviceField's TakeDeviceField stores nothing from a field filled for
    // the old port list.
    deviceFieldChannel_ = -1;
    ShowChannelDevices();
    LoadDeviceField();
}

ChannelDevice TSetSerialDlg::ResolvedDevice(int channelIndex) const {
    const auto i = static_cast<std::size_t>(channelIndex);
    // For the channel the field shows, the field's current contents replace the stored choice, so
    // the labels and the search see an edit before it is taken.
    auto chosen = chosen_[i];
    if (channelIndex == deviceFieldChannel_)
        chosen = DeviceFieldChoice();
    // The lambda ignores the variable name it is given and answers with this channel's stored
    // device; an empty string counts as unset.
    const auto environment = [this, i](const std::string&) -> std::optional<std::string> {
        if (environment_[i].empty())
            return std::nullopt;
        return environment_[i];
    };
    return ResolveChannel(channelIndex, environment, chosen, ports_);
}

void TSetSerialDlg::ShowChannelDevices() {
    for (int i = 0; i < kChannelCount; ++i) {
        const ChannelDevice d = ResolvedDevice(i);
        QString suffix;
        if (d.source == DeviceSource::Environment)
            suffix += " (" + Q(d.variable) + ")";
        if (d.absent)
            suffix += " (absent)";
        QLabel* label = ChannelDeviceLabels[static_cast<std::size_t>(i)];
        // A long path loses its start, never its end: the end names the device itself.
        const QFontMetrics metrics = label->fontMetrics();
        // For example, a suffix 60 px wide leaves 130 px for the name, and a suffix 150 px wide
        // leaves max(63, 40) = 63 px, because the name always keeps at least a third of the width.
        const int room =
            std::max(kDeviceLabelWidth / 3, kDeviceLabelWidth - metrics.horizontalAdvance(suffix));
        label->setText(metrics.elidedText(Q(d.name), Qt::ElideLeft, room) + suffix);
        label->setToolTip(Q(d.device));
    }
}

std::optional<ChosenDevice> TSetSerialDlg::DeviceFieldChoice() const {
    // A disabled field means the environment fixes the channel, so the stored choice comes back
    // unchanged.
    if (deviceFieldChannel_ < 0 || !DeviceCombo->isEnabled())
        return deviceFieldChannel_ < 0 ? std::nullopt
                                       : chosen_[static_cast<std::size_t>(deviceFieldChannel_)];
    const QString text = DeviceCombo->currentText().trimmed();
    // An exact match with an item takes that item's data: the port's bare path, or empty for the
    // default entry. Any other text counts as a free path.
    const int index = DeviceCombo->findText(DeviceCombo->currentText(), Qt::MatchExactly);
    const std::string path =
        index >= 0 ? DeviceCombo->itemData(index).toString().toStdString() : text.toStdString();
    if (path.empty())
        return std::nullopt; // the channel's default device
    const auto& kept = chosen_[static_cast<std::size_t>(deviceFieldChannel_)];
    // Compared by path or by byIdPath, since the field can show either one for the same adapter.
    if (kept && (kept->path == path || (!kept->byIdPath.empty() && kept->byIdPath == path)))
        return kept; // unchanged: keeps the identity of an adapter that is absent now
    return ChooseDevice(path, ports_);
}

// Does nothing while deviceFieldChannel_ is -1, which is the case during a refill and right after
// SetDevices or ApplyFound reset it.
void TSetSerialDlg::TakeDeviceField() {
    if (deviceFieldChannel_ >= 0)
        chosen_[static_cast<std::size_t>(deviceFieldChannel_)] = DeviceFieldChoice();
}

void TSetSerialDlg::LoadDeviceField() {
    // Order matters: take the old channel's field, detach it, refill it, then attach the new
    // channel last, so the refill's own signals never overwrite a choice.
    TakeDeviceField();
    const int channel = SanitizedChannelIndex(ChannelGroup->currentIndex());
    const auto i = static_cast<std::size_t>(channel);
    deviceFieldChannel_ = -1; // while the field is refilled, nothing is taken from it
    DeviceCombo->clear();
    // The default entry shows the channel's device as resolved with no environment, no choice and
    // no ports; its empty data makes DeviceFieldChoice return nullopt.
    DeviceCombo->addItem(
        Q(ResolveChannel(channel, nullptr, std::nullopt, {}).device) + "  (default)", QString());
    for (const auto& port : ports_) {
        DeviceCombo->addItem(PortItemText(port), Q(port.device));
        DeviceCombo->setItemData(DeviceCombo->count() - 1, Q(port.device), Qt::ToolTipRole);
    }
    if (!environment_[i].empty()) {
        DeviceCombo->setEditText(Q(environment_[i]) + "  (" + Q(ChannelVariable(channel)) + ")");
        DeviceCombo->setEnabled(false);
    } else {
        DeviceCombo->setEnabled(true);
        const ChannelDevice resolved = ResolveChannel(channel, nullptr, chosen_[i], ports_);
        // With no choice, index 0 selects the default entry; with a choice, the item whose data is
        // the resolved device is selected, and if there is none the edit text shows the chosen
        // path.
        const int index = chosen_[i] ? DeviceCombo->findData(Q(resolved.device)) : 0;
        if (index >= 0)
            DeviceCombo->setCurrentIndex(index);
        else // a free path, or an adapter that is not plugged in now
            DeviceCombo->setEditText(Q(chosen_[i]->path));
    }
    deviceFieldChannel_ = channel;
    ShowChannelDevices();
}

void TSetSerialDlg::FindClick() {
    // A second click while a search runs only cancels it.
    if (runningFinder_) {
        runningFinder_->Cancel();
        return;
    }
    if (!runFinder)
        return;
    // The field is taken first, so the candidates are built from the devices as they stand in the
    // dialog, including an edit not yet stored.
    TakeDeviceField();
    std::array<ChannelDevice, kChannelCount> channels;
    for (int i = 0; i < kChannelCount; ++i)
        channels[static_cast<std::size_t>(i)] = ResolvedDevice(i);
    const auto candidates =
        FindCandidates(channels, ports_, SanitizedChannelIndex(ChannelGroup->currentIndex()));

    // The finder lives on this stack frame, and runningFinder_ points to it only until runFinder
    // returns, so Cancel from Stop or Esc always reaches a finder that still exists.
    SteadyClock clock;
    ControllerFinder finder(clock);
    finder.progress = [this](const FindProgress& p) {
        FindResultLabel->setText(QStringLiteral("Searching %1 at %2 Bd (%3 of %4)...")
                                     .arg(Q(p.device))
                                     .arg(p.rate)
                                     .arg(p.step)
                                     .arg(p.steps));
        return true;
    };
    // While it searches, only the button that stops it (and Esc) work.
    const std::vector<QWidget*> held = {ChannelGroup, BaudGroup, FastCheck,
                                        DeviceCombo,  OKBtn,     CancelBtn};
    // Each widget's earlier state is restored afterwards; for example, DeviceCombo stays disabled
    // for a channel that the environment fixes.
    std::vector<bool> enabled;
    for (QWidget* w : held) {
        enabled.push_back(w->isEnabled());
        w->setEnabled(false);
    }
    runningFinder_ = &finder;
    FindBtn->setText(kStopCaption);
    const auto found = runFinder(finder, candidates);
    runningFinder_ = nullptr;
    FindBtn->setText(kFindCaption);
    for (std::size_t k = 0; k < held.size(); ++k)
        held[k]->setEnabled(enabled[k]);
    // A cancelled search that still found a controller is applied like a finished one.
    if (finder.Cancelled() && found.empty()) {
        FindResultLabel->setText("Search stopped; nothing changed.");
        return;
    }
    ApplyFound(found, finder.Reports());
}

void TSetSerialDlg::ApplyFound(const std::vector<FoundController>& found,
                               const std::vector<ProbeReport>& reports) {
    if (found.empty()) {
        QString text = "No controller found; nothing changed.";
        for (const ProbeReport& report : reports)
            if (report.outcome == ProbeOutcome::Noise)
                text += "\n" + Q(report.candidate.device) + " " +
                        Q(ProbeOutcomeText(report.outcome)) + ".";
        FindResultLabel->setText(text);
        return;
    }
    // Only the first result is used.
    const FoundController& controller = found.front();
    // Taken before any channel change; deviceFieldChannel_ is then set to -1 so that the next
    // LoadDeviceField does not store the old field over the new choice.
    TakeDeviceField();
    if (controller.channelIndex >= 0) {
        ChannelGroup->setCurrentIndex(controller.channelIndex);
    } else {
        // Found among the ports: it becomes the selected channel's device, or that of the
        // first channel that its environment variable does not fix.
        int channel = SanitizedChannelIndex(ChannelGroup->currentIndex());
        auto fixed = [this](int i) { return !environment_[static_cast<std::size_t>(i)].empty(); };
        // The loop keeps going only while the channel is fixed, so it stops at the first free one.
        // For example, if channels 0 and 1 are fixed and 2 is free, it picks channel 2. If every
        // channel is fixed, the check below leaves everything as it was.
        for (int i = 0; fixed(channel) && i < kChannelCount; ++i)
            if (!fixed(i))
                channel = i;
        if (environment_[static_cast<std::size_t>(channel)].empty()) {
            chosen_[static_cast<std::size_t>(channel)] = ChooseDevice(controller.device, ports_);
            deviceFieldChannel_ = -1;
            ChannelGroup->setCurrentIndex(channel);
        }
    }
    // Reloaded even when the channel did not change, because selecting the item that is already
    // selected does not fire toggled.
    LoadDeviceField();
    // The rate is matched under the current Fast setting. If the match needs the other setting,
    // the box is flipped and FastClick rescales the items before the index is set, the same order
    // SetPresets uses. A rate with no match leaves the baud selection as it is.
    if (const auto choice = BaudChoiceForRate(controller.rate, FastCheck->isChecked())) {
        if (FastCheck->isChecked() != choice->fastIndexer) {
            FastCheck->setChecked(choice->fastIndexer);
            FastClick();
        }
        BaudGroup->setCurrentIndex(choice->baudIndex);
    }
    FindResultLabel->setText(Q(controller.Summary()));
    OKBtn->setFocus();
}

void TSetSerialDlg::reject() {
    // CancelBtn is disabled during a search, so this branch is reached by Esc.
    if (runningFinder_) {
        runningFinder_->Cancel();
        return;
    }
    QDialog::reject();
}

} // namespace orvant
