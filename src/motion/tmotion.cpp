/*
 * Builds the motion calculator window: five value fields with captions and units, Apply and Close
 * buttons, and a sketch whose labels are its named children, found through Label. Apply reads the
 * field texts, calls CalculateMotion and shows each message as an error box. A solved result is
 * written back into the fields, with the computed one highlighted, and the sketch labels are
 * shown. Editing a field, or focusing a different field, resets the result: the labels are hidden
 * again, Apply is re-enabled and the computed field is cleared. The state diagramHidden_,
 * unknown_, result_ and triangular_ carries a result between these steps.
 */
#include "motion/tmotion.h"

#include "language/session.h"
#include "link/operator.h"
#include "motion/motion_diagram.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <vector>

namespace orvant {

namespace {

struct FieldSpec {
    const char* name;
    const char* caption;
    const char* unit;
};

// The order must match the MotionValue indices, the edits array in the constructor, Field and
// session.MotionTexts.
const FieldSpec kFields[kMotionValueCount] = {
    {"DEdit", "&Distance (S)", "steps"},
    {"AEdit", "&Acceleration (A)", "steps/s\u00b2"},
    {"TEdit", "&Time (Tm)", "s"},
    {"MEdit", "&Max velocity (Vmax)", "steps/s"},
    {"SEdit", "&S/S velocity (Vstart)", "steps/s"},
};

// The sketch labels: objectName and design caption. The value labels get their texts from
// ShowDiagramLabels.
struct LabelSpec {
    const char* name;
    const char* caption;
};

// Every name used by Label, including every entry of kResultLabels, must appear here, or Label
// returns null.
const LabelSpec kLabels[] = {
    {"VelocityAxisCaption", "[Steps/s]"},
    {"TimeAxisCaption", "[s]"},
    {"DiagramTitle", "v=f(t)"},
    {"VMaxText", "V max"},
    {"Vmax", ""},
    {"VStartText", "V start"},
    {"Vmin", ""},
    {"X0", "T0"},
    {"x1", "T1"},
    {"x2", "T2"},
    {"x3", "T3"},
    {"x4", "T4"},
    {"X5", "Tm"},
    {"S1", "S1"},
    {"VS1", ""},
    {"S11", "S1"},
    {"VS11", ""},
    {"S2", "S2"},
    {"VS2", ""},
    {"OutS", ""},
    {"T12", ""},
};

// The labels that belong to a result: hidden while no valid result is shown.
const char* const kResultLabels[] = {"T12", "VS1",  "VS2",  "VS11",     "S1",   "S11",
                                     "S2",  "OutS", "X0",   "x1",       "x2",   "x3",
                                     "x4",  "X5",   "Vmax", "VMaxText", "Vmin", "VStartText"};

} // namespace

TMotion::TMotion(const Session& session, Operator& op, QWidget* parent)
    : QMdiSubWindow(parent), op_(op) {
    setObjectName("Motion");
    setWindowTitle("Motion Calculator");
    setProperty("helpContext", 10308);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* body = new QWidget;
    auto* columns = new QHBoxLayout(body);
    auto* fieldsColumn = new QVBoxLayout;
    auto* grid = new QGridLayout;
    QLineEdit** edits[kMotionValueCount] = {&DEdit, &AEdit, &TEdit, &MEdit, &SEdit};
    for (int i = 0; i < kMotionValueCount; ++i) {
        auto* caption = new QLabel(kFields[i].caption);
        // For example, "DEdit" gives the caption name "DCaption".
        caption->setObjectName(QString(kFields[i].name).replace("Edit", "Caption"));
        auto* edit = new QLineEdit(QString::fromStdString(session.MotionTexts[i]));
        edit->setObjectName(kFields[i].name);
        edit->setMaximumWidth(110);
        caption->setBuddy(edit);
        // Each field takes two grid rows: the caption spans both columns in row 2i, and the edit
        // and unit share row 2i+1. The third field, for example, uses rows 4 and 5.
        grid->addWidget(caption, 2 * i, 0, 1, 2);
        grid->addWidget(edit, 2 * i + 1, 0);
        grid->addWidget(new QLabel(kFields[i].unit), 2 * i + 1, 1);
        *edits[i] = edit;
        connect(edit, &QLineEdit::textChanged, this, &TMotion::ResetResult);
        // Enter applies only while Apply is enabled, which stops being the case after a solved
        // result until it is reset.
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            if (Apply->isEnabled())
                ApplyClick();
        });
    }
    fieldsColumn->addLayout(grid);
    fieldsColumn->addStretch(1);
    auto* buttons = new QHBoxLayout;
    Apply = new QPushButton("A&pply");
    Apply->setObjectName("Apply");
    Apply->setDefault(true);
    Close = new QPushButton("&Close");
    Close->setObjectName("Close");
    buttons->addWidget(Apply);
    buttons->addWidget(Close);
    fieldsColumn->addLayout(buttons);
    columns->addLayout(fieldsColumn);
    connect(Apply, &QPushButton::clicked, this, &TMotion::ApplyClick);
    connect(Close, &QPushButton::clicked, this, &TMotion::CloseClick);

    // The sketch and its labels must exist before SetDiagramHidden, which looks every result label
    // up by name.
    sketch_ = new MotionSketch(*this);
    for (const LabelSpec& spec : kLabels) {
        auto* label = new QLabel(spec.caption, sketch_);
        label->setObjectName(spec.name);
    }
    Label("DiagramTitle")->setStyleSheet("color: red; font-weight: bold;");
    columns->addWidget(sketch_, 1);
    setWidget(body);
    setTabOrder(DEdit, AEdit);
    setTabOrder(AEdit, TEdit);
    setTabOrder(TEdit, MEdit);
    setTabOrder(MEdit, SEdit);
    setTabOrder(SEdit, Apply);
    setTabOrder(Apply, Close);

    // focusChanged is application-wide; FocusChanged drops focus that moves outside this window.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { FocusChanged(now); });

    SetDiagramHidden(true);
    triangular_ = true;
    resize(640, 330);
    DEdit->setFocus();
}

// Child widgets are destroyed before QObject's own disconnection, so this stops focus changes
// during that teardown from reaching a partly destroyed window.
TMotion::~TMotion() {
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

QLineEdit* TMotion::Field(MotionValue value) const {
    const std::array<QLineEdit*, kMotionValueCount> fields = {DEdit, AEdit, TEdit, MEdit, SEdit};
    return fields[static_cast<std::size_t>(value)];
}

QLabel* TMotion::Label(const QString& name) const {
    return sketch_->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
}

void TMotion::FocusChanged(QWidget* now) {
    if (!now || !isAncestorOf(now))
        return;
    // Focus returning to the same widget, for example after visiting another window, does not
    // count as entering and keeps the result.
    const bool entered = now != lastFocus_;
    lastFocus_ = now;
    for (int i = 0; i < kMotionValueCount; ++i)
        if (entered && now == Field(static_cast<MotionValue>(i)))
            ResetResult();
}

void TMotion::ApplyClick() {
    std::array<std::string, kMotionValueCount> texts;
    for (int i = 0; i < kMotionValueCount; ++i)
        texts[static_cast<std::size_t>(i)] =
            Field(static_cast<MotionValue>(i))->text().toStdString();
    result_ = CalculateMotion(texts);
    unknown_ = result_.unknown;
    for (const std::string& message : result_.messages)
        op_.showBox(BoxKind::Error, QString::fromStdString(message));
    // A refused reading keeps the current display and only moves focus to the field named, when
    // one is.
    if (result_.outcome == MotionOutcome::ReadingRefused) {
        if (result_.focus)
            Field(*result_.focus)->setFocus();
    } else if (result_.solved()) {
        triangular_ = result_.triangular;
        // ShowValues fires textChanged on every field, but diagramHidden_ is still true here, so
        // ResetResult returns at once. Unhiding first would wipe the result just shown.
        ShowValues();
        SetDiagramHidden(false);
        // This must follow SetDiagramHidden(false), because it re-shows S2 and VS2 and hides x1
        // and x3 for a triangular profile, after the unhide.
        ShowDiagramLabels();
        Apply->setEnabled(false);
    } else {
        SetDiagramHidden(true);
    }
    sketch_->update();
}

void TMotion::CloseClick() {
    close();
}

void TMotion::ResetResult() {
    // Returning when already hidden also makes the clear below harmless: its textChanged comes
    // back here after diagramHidden_ is set.
    if (diagramHidden_)
        return;
    SetDiagramHidden(true);
    Apply->setEnabled(true);
    if (unknown_) {
        QLineEdit* field = Field(*unknown_);
        QPalette p = field->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        field->setPalette(p);
        field->clear();
    }
    sketch_->update();
}

void TMotion::ShowValues() {
    const MotionDisplayTexts texts = DisplayTexts(result_);
    for (int i = 0; i < kMotionValueCount; ++i)
        Field(static_cast<MotionValue>(i))
            ->setText(QString::fromStdString(texts.fields[static_cast<std::size_t>(i)]));
    // Only the computed field is highlighted: yellow background, and red text as well when it is
    // the time.
    if (!unknown_)
        return;
    QLineEdit* field = Field(*unknown_);
    QPalette p = field->palette();
    p.setColor(QPalette::Base, Qt::yellow);
    if (*unknown_ == MotionValue::Time)
        p.setColor(QPalette::Text, Qt::red);
    field->setPalette(p);
}

void TMotion::ShowDiagramLabels() {
    const MotionDisplayTexts t = DisplayTexts(result_);
    const auto set = [this](const char* name, const std::string& text) {
        Label(name)->setText(QString::fromStdString(text));
    };
    set("OutS", t.OutS);
    set("X0", t.X0);
    set("x1", t.x1);
    set("x2", t.x2);
    set("x3", t.x3);
    set("x4", t.x4);
    set("Vmax", t.Vmax);
    set("Vmin", t.Vmin);
    set("VS1", t.VS1);
    set("VS11", t.VS1);
    set("VS2", t.VS2);
    set("T12", t.T12);
    // These four belong only to the trapezoidal profile, which has a constant-velocity phase
    // between T1 and T3.
    for (const char* name : {"x1", "x3", "S2", "VS2"})
        Label(name)->setVisible(t.trapezoidal);
    PlaceDiagramLabels();
}

void TMotion::SetDiagramHidden(bool hidden) {
    diagramHidden_ = hidden;
    for (const char* name : kResultLabels)
        Label(name)->setVisible(!hidden);
    if (!hidden) {
        // S2 and VS2 stay hidden here even when a result is shown; ShowDiagramLabels decides
        // whether they appear.
        Label("S2")->hide();
        Label("VS2")->hide();
    }
    // Called on both show and hide, so the labels that remain visible are placed again.
    PlaceDiagramLabels();
}

} // namespace orvant
