/*
 * Builds the Real Move panel, converts its distance fields to reachable microsteps, and sends the
 * resulting commands. Activation loads the stored values from the session's move record. Leaving a
 * field or pressing Enter in it is caught by the event filter, which converts the text against the
 * microsteps-per-unit field and the digit count, stores the value back and re-shows it. Each
 * button click runs through Request, so only one controller exchange runs at a time. The
 * MoveRequests member does the actual line traffic.
 */
#include "realmove/trealmove_dlg.h"

#include "language/command_checker.h"
#include "language/command_errors.h"
#include "language/real_move_conversion.h"
#include "language/session.h"
#include "link/controller_link.h"
#include "link/latin1_text.h"
#include "link/operator.h"
#include "widgets/masked_edit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace orvant {

namespace {

constexpr int kClientWidth = 456;
constexpr int kClientHeight = 275;
constexpr int kStoredWidth = 10; // the stored values as the panel opens

// Every button on the panel is made here, so no button can become the dialog's default.
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // Enter belongs to the fields: it must never press a move or Reset by being "default".
    button->setAutoDefault(false);
    return button;
}

// A caption whose accelerator only moves the focus to its control: on a column of move
// buttons, an accelerator that clicked the first button would start the motor.
class FocusLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Shortcut && buddy()) {
            buddy()->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        return QLabel::event(event);
    }
};

QLabel* MakeLabel(QWidget* parent, const QString& caption, const QRect& geometry,
                  QWidget* buddy = nullptr) {
    auto* label = new FocusLabel(caption, parent);
    label->setGeometry(geometry);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

} // namespace

TRealMoveDlg::TRealMoveDlg(Session& session, Operator& op, ControllerLink& link, LineSender& sender,
                           QWidget* parent)
    : QDialog(parent), session_(session), op_(op), requests_(session, link, sender) {
    setObjectName("TRealMoveDlg");
    setWindowTitle("User Window");
    setFixedSize(kClientWidth, kClientHeight);
    setModal(true);
    setProperty("helpContext", kRealMoveHelpContext);

    // Controls are created in tab order: the settings row, then the move rows left to right.
    ILStepPerUnit = new MaskedEdit("!9999999999;1; ", this);
    ILStepPerUnit->setObjectName("ILStepPerUnit");
    ILStepPerUnit->setGeometry(134, 10, 76, 22);
    MakeLabel(this, "&MicroSteps per Unit", QRect(8, 12, 124, 18), ILStepPerUnit);

    IlDecDigit = new MaskedEdit("!9;1;_", this);
    IlDecDigit->setObjectName("IlDecDigit");
    IlDecDigit->setGeometry(310, 10, 22, 22);
    MakeLabel(this, "Decimal digits", QRect(216, 12, 92, 18), IlDecDigit);

    Button2 = MakeButton(this, "Button2", "Re&set", QRect(344, 8, 50, 26));
    Button3 = MakeButton(this, "Button3", "Stop", QRect(398, 8, 50, 26));

    constexpr int kRowTop = 68;
    constexpr int kRowStep = 30;
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        // Rows start 30 pixels apart: rows 0 to 3 sit at y = 68, 98, 128 and 158.
        const int y = kRowTop + kRowStep * i;
        BBack[i] = MakeButton(this, "BBack" + n, i == 0 ? " <<--" : "<<--", QRect(8, y, 60, 24));
        ILRel[i] = new QLineEdit("0", this);
        ILRel[i]->setObjectName("ILRel" + n);
        ILRel[i]->setGeometry(74, y + 1, 110, 22);
        BFor[i] = MakeButton(this, "BFor" + n, "-->>", QRect(190, y, 60, 24));
        ILAbs[i] = new QLineEdit("0", this);
        ILAbs[i]->setObjectName("ILAbs" + n);
        ILAbs[i]->setGeometry(262, y + 1, 110, 22);
        BGo[i] = MakeButton(this, "BGo" + n, "GO", QRect(378, y, 60, 24));

        // The row index is captured by value, so each button reports its own row to the shared
        // handler.
        connect(BFor[i], &QPushButton::clicked, this, [this, i] { BForClick(i); });
        connect(BBack[i], &QPushButton::clicked, this, [this, i] { BBackClick(i); });
        connect(BGo[i], &QPushButton::clicked, this, [this, i] { BGoClick(i); });
    }
    // Only the first row's controls get accelerators; the other rows are reached by Tab.
    MakeLabel(this, "&Backward", QRect(8, 46, 60, 18), BBack[0]);
    MakeLabel(this, "&Relative move", QRect(74, 46, 110, 18), ILRel[0]);
    MakeLabel(this, "&Forward", QRect(190, 46, 60, 18), BFor[0]);
    MakeLabel(this, "&Absolute move", QRect(262, 46, 110, 18), ILAbs[0]);
    MakeLabel(this, "&GO", QRect(378, 46, 60, 18), BGo[0]);

    Button1 = MakeButton(this, "Button1", "&Upload Abs. Position", QRect(8, 196, 160, 28));
    UploadText = new QLabel(this);
    UploadText->setObjectName("UploadText");
    UploadText->setGeometry(180, 192, 180, 34);
    QFont font = UploadText->font();
    font.setBold(true);
    font.setPixelSize(19);
    UploadText->setFont(font);
    UploadText->setStyleSheet("color: blue;");

    CancelBtn = MakeButton(this, "CancelBtn", "Cancel", QRect(370, 238, 78, 28));

    connect(Button1, &QPushButton::clicked, this, &TRealMoveDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TRealMoveDlg::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TRealMoveDlg::Button3Click);
    connect(CancelBtn, &QPushButton::clicked, this, &TRealMoveDlg::reject);
    connect(IlDecDigit, &MaskedEdit::textChanged, this, &TRealMoveDlg::IlDecDigitChange);

    // The filter watches the inner line edit of the masked field, because focus and key events go
    // to that widget rather than to the MaskedEdit.
    ILStepPerUnit->lineEdit()->installEventFilter(this);
    for (QLineEdit* field : ILRel)
        field->installEventFilter(this);
    for (QLineEdit* field : ILAbs)
        field->installEventFilter(this);

    ILStepPerUnit->setFocus();
}

// Without removing the filters, a focus-out during teardown would call the conversion code on
// members that are already being torn down.
TRealMoveDlg::~TRealMoveDlg() {
    // The fields lose the focus while they are destroyed; nothing is converted then.
    ILStepPerUnit->lineEdit()->removeEventFilter(this);
    for (QLineEdit* field : ILRel)
        field->removeEventFilter(this);
    for (QLineEdit* field : ILAbs)
        field->removeEventFilter(this);
}

// The flag is set around the work because the work can process events while it waits; a second
// click arriving meanwhile only beeps and does not start a nested request.
template <typename Work> void TRealMoveDlg::Request(Work work) {
    if (busy_) {
        op_.playSound(Sound::Default);
        return;
    }
    busy_ = true;
    work();
    busy_ = false;
}

// Cancel and the window's close both end up here, so the panel cannot close while a request is
// still waiting for the controller.
void TRealMoveDlg::reject() {
    if (busy_) {
        op_.playSound(Sound::Default);
        return;
    }
    QDialog::reject();
}

// Runs each time the panel becomes the active window, so returning from another window reloads the
// fields from the record and discards any unconverted edits.
void TRealMoveDlg::FormActivate() {
    MoveExchangeRecord& move = session_.Move;
    UploadText->setText("????????");
    ILStepPerUnit->setText(QString::number(move.StepsPerUnit));
    for (int i = 0; i < 4; ++i) {
        ILRel[i]->setText(
            Latin1(UserUnitsText(move.RelDistance[i], move.DecimalDigits, kStoredWidth)));
        ILAbs[i]->setText(
            Latin1(UserUnitsText(move.AbsPosition[i], move.DecimalDigits, kStoredWidth)));
    }
    // A changed text runs the digits handling, which re-shows the reachable values.
    const bool oneDigit = move.DecimalDigits >= 0 && move.DecimalDigits <= 9;
    // A stored digit count outside 0..9 empties the field, and the change handler then puts the
    // digit that is in use back into it.
    IlDecDigit->setText(oneDigit ? QString::number(move.DecimalDigits) : QString());
}

double& TRealMoveDlg::StoredValue(QLineEdit* field) {
    MoveExchangeRecord& move = session_.Move;
    for (int i = 0; i < 4; ++i) {
        if (field == ILRel[i])
            return move.RelDistance[i];
        if (field == ILAbs[i])
            return move.AbsPosition[i];
    }
    return move.RelDistance[0]; // not reached: every distance field is in one of the rows
}

// The previous stored value is passed in as well as the text; the stored value is always
// overwritten with the result, and both error boxes can appear for one conversion.
RealMoveConversion TRealMoveDlg::ConvertField(QLineEdit* field) {
    double& stored = StoredValue(field);
    const RealMoveConversion c =
        ConvertRealMove(field->text().toStdString(), stored,
                        StepsPerUnitFromText(ILStepPerUnit->text().toStdString()),
                        session_.CurrentRecord().M, decDigits_);
    if (!c.isNumber)
        op_.showBox(BoxKind::Error, kNoRealNumberText);
    if (!c.steps)
        op_.showBox(BoxKind::Error, kDistanceBeyondRangeText);
    stored = c.value;
    return c;
}

void TRealMoveDlg::DistanceExit(QLineEdit* field) {
    const RealMoveConversion c = ConvertField(field);
    field->setText(Latin1(c.shown));
}

void TRealMoveDlg::ReshowDistances() {
    for (QLineEdit* field : ILAbs)
        DistanceExit(field);
    for (QLineEdit* field : ILRel)
        DistanceExit(field);
}

void TRealMoveDlg::SendMove(char letter, QLineEdit* field) {
    // The lambda captures by reference, which is sound only because Request runs it at once.
    Request([&] {
        const RealMoveConversion c = ConvertField(field);
        if (!c.steps)
            return; // beyond the controller's range: nothing is sent
        // The letter is joined to the microstep count; for example 'F' and 1600 give "F1600". The
        // run command "R" follows as a separate line.
        session_.PendingMoveCommand = letter + std::to_string(*c.steps);
        requests_.MoveCommand(MoveRequest::PendingCommand);
        requests_.MoveCommand(MoveRequest::Run);
        // After a move the shown position is no longer known, so question marks replace it until
        // the next upload.
        UploadText->setText("?????????");
    });
}

void TRealMoveDlg::BForClick(int row) {
    SendMove('F', ILRel[row]);
}

void TRealMoveDlg::BBackClick(int row) {
    SendMove('B', ILRel[row]);
}

void TRealMoveDlg::BGoClick(int row) {
    SendMove('G', ILAbs[row]);
}

void TRealMoveDlg::Button2Click() {
    Request([&] {
        // The backslash is the reset command, and it is sent without a following run command.
        session_.PendingMoveCommand = "\\";
        requests_.MoveCommand(MoveRequest::PendingCommand);
    });
}

void TRealMoveDlg::Button3Click() {
    Request([&] {
        session_.PendingMoveCommand = "K";
        requests_.MoveCommand(MoveRequest::PendingCommand);
    });
}

// UploadDone is cleared before the read, so the record shows the upload as unfinished until
// ReadPosition completes.
void TRealMoveDlg::Button1Click() {
    Request([&] {
        MoveExchangeRecord& move = session_.Move;
        move.UploadDone = 0;
        requests_.ReadPosition();
        if (move.UploadAnswered) {
            UploadText->setText(
                Latin1(UploadedPositionText(move.UploadedPosition, move.StepsPerUnit, decDigits_)));
        } else {
            UploadText->setText(Latin1(CommandErrorMessage(kNoAnswer)));
            op_.playSound(Sound::CriticalStop);
        }
    });
}

// The text is normalised through StepsPerUnitFromText, written back, and stored before the
// distances are re-shown, so they convert with the new value.
void TRealMoveDlg::ILStepPerUnitExit(bool enter) {
    if (enter)
        op_.playSound(Sound::Default);
    const std::int32_t spu = StepsPerUnitFromText(ILStepPerUnit->text().toStdString());
    ILStepPerUnit->setText(QString::number(spu));
    session_.Move.StepsPerUnit = spu;
    ReshowDistances();
    if (enter)
        ILStepPerUnit->selectAll();
}

void TRealMoveDlg::IlDecDigitChange() {
    const QString text = IlDecDigit->text();
    // Only a single ASCII digit is accepted; anything else puts back the digit in use, and that
    // change re-enters this handler with valid text.
    if (text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128) {
        decDigits_ = text[0].digitValue();
        ReshowDistances();
    } else {
        // Runs this handler again with the digit in use.
        IlDecDigit->setText(QString::number(decDigits_));
    }
}

bool TRealMoveDlg::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field)
        return QDialog::eventFilter(watched, event);
    // A field's context menu takes the focus for a moment, and a closing panel converts
    // nothing.
    if (event->type() == QEvent::FocusOut && isVisible() &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (field == ILStepPerUnit->lineEdit())
            ILStepPerUnitExit(false);
        else
            DistanceExit(field);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (field == ILStepPerUnit->lineEdit()) {
                ILStepPerUnitExit(true);
            } else {
                DistanceExit(field);
                field->selectAll();
            }
            // Enter is consumed so that it goes no further; this way the dialog cannot act on it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The base handler runs first; FormActivate then follows only when the panel gains activation, not
// when it loses it.
void TRealMoveDlg::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TRealMoveDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

} // namespace orvant
