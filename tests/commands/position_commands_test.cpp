// Equal, Backward, Forward and Go Absolute from menu item to wire: the unit, the close
// check, the remembered kind and text, and refused lines.

#include "commands_fixture.h"
#include "widgets/masked_edit.h"
#include "widgets/radio_group.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

namespace orvant::test {
namespace {

using PositionCommandsTest = CommandsTest;

// Queues a dialog step that picks the kind by its index in Radio (0 revolutions, 1 user steps, 2
// microsteps) and types the text into Edit.
std::function<bool(QDialog&)> Position(int kind, const char* text) {
    return ScriptedOperator::fill({{"Radio", kind}, {"Edit", QString(text)}});
}

// An unset M, an unset R or an M of 0 each refuses all four commands with one error event and no
// dialog, since the events hold only that error.
TEST_F(PositionCommandsTest, WithoutMicrostepsOrResolutionAllFourRefuse) {
    const struct {
        const char* name;
        std::int32_t m, r;
    } kUnset[] = {{"M unset", -1, 200}, {"R unset", 4, -1}, {"M zero", 0, 200}};
    for (const auto& c : kUnset) {
        SCOPED_TRACE(c.name);
        Record().M = c.m;
        Record().R = c.r;
        for (const char* handler :
             {"Equal1Click", "Backward1Click", "Forward1Click", "GoAbsolute1Click"}) {
            SCOPED_TRACE(handler);
            // Cleared for each handler so that each refusal is checked alone.
            op.events.clear();
            Choose(handler);
            EXPECT_EQ(op.events,
                      QStringList{"Error: Not init value of MICROSTEPS or MOTOR RESOLUTION"});
        }
    }
    EXPECT_TRUE(NothingSent());
}

TEST_F(PositionCommandsTest, MicrostepsThatAreNoWholeStepNameTheNearestOne) {
    op.dialogs.push_back(Position(2, "40"));
    op.dialogs.push_back(Position(2, "24"));
    op.dialogs.push_back(Position(2, "48"));
    // With the default M = 4 a user step is 16 microsteps, so 40 and 24 are refused, both naming
    // 32, while the dialog stays open; 48 = 3 × 16 is sent as typed.
    Choose("Forward1Click");
    const QString named =
        "Error: Entered Number is not integer multiply of user step !\rNejblizsi cislo je 32";
    EXPECT_EQ(op.boxes(), (QStringList{named, named}));
    EXPECT_EQ(op.events.count("Dialog still open: TPosicionDlg"), 2);
    EXPECT_EQ(Wire(1), std::vector<std::string>{"F48"});
}

// Every kind becomes microsteps on the wire: a revolution is R × 64 (2 × 200 × 64 = 25600), a user
// step is 64 / M (100 × 16 = 1600 at M = 4, 3 × 1 at M = 64), and microsteps go out as typed.
TEST_F(PositionCommandsTest, EachKindSendsMicrosteps) {
    const struct {
        const char* handler;
        int kind;
        const char* text;
        std::int32_t m;
        const char* line;
    } kCases[] = {
        {"Backward1Click", 1, "100", 4, "B1600"},
        {"Equal1Click", 0, "2", 4, "=25600"},
        {"GoAbsolute1Click", 2, "12345", 64, "G12345"},
        {"Forward1Click", 1, "3", 64, "F3"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        Record().M = c.m;
        op.dialogs.push_back(Position(c.kind, c.text));
        Choose(c.handler);
        EXPECT_EQ(Wire(1), std::vector<std::string>{c.line});
    }
    EXPECT_TRUE(op.boxes().isEmpty()) << op.events.join('|').toStdString();
}

TEST_F(PositionCommandsTest, KindAndTextAreSharedByTheFourCommands) {
    op.dialogs.push_back(Position(1, "100"));
    Choose("Forward1Click");
    EXPECT_EQ(Wire(1), std::vector<std::string>{"F1600"});
    int kind = -1;
    QString text, title;
    op.dialogs.push_back([&](QDialog& d) {
        kind = d.findChild<RadioGroup*>("Radio")->currentIndex();
        text = d.findChild<MaskedEdit*>("Edit")->text();
        title = d.windowTitle();
        EXPECT_EQ(d.focusWidget(), d.findChild<MaskedEdit*>("Edit")->lineEdit());
        return ScriptedOperator::press(false)(d);
    });
    Choose("Equal1Click");
    EXPECT_EQ(kind, 1);
    // The shared text comes back left-aligned in eight places, unlike the right-aligned text of
    // the number dialogs.
    EXPECT_EQ(text, "100     ");
    EXPECT_EQ(title, "  Equal Dialog");
}

TEST_F(PositionCommandsTest, TheRangeTextFollowsTheSelection) {
    op.dialogs.push_back([](QDialog& d) {
        auto* radio = d.findChild<RadioGroup*>("Radio");
        auto* range = d.findChild<QLabel*>("Range");
        EXPECT_EQ(radio->currentIndex(), 2) << "microsteps at first";
        // Each range ends at the same 16000000 microsteps: 1250 × 200 × 64 for revolutions and
        // 1000000 × 16 for user steps at M = 4.
        EXPECT_EQ(range->text(), "(1 to 16000000)");
        EXPECT_EQ(radio->items().value(0), "Num. of revolutions ( 200 full steps per revolution)");
        d.findChild<QAbstractButton*>("Radio0")->click();
        EXPECT_EQ(range->text(), "(1 to 1250)");
        d.findChild<QAbstractButton*>("Radio1")->click();
        EXPECT_EQ(range->text(), "(1 to 1000000)");
        return ScriptedOperator::press(false)(d);
    });
    Choose("Backward1Click");
    // The last clicked kind, 1, is kept even though the dialog is cancelled.
    EXPECT_EQ(session.PositionChoice, 1) << "the kind is kept on Cancel too";
}

TEST_F(PositionCommandsTest, ACloseCheckRefusalKeepsTheDialogOpen) {
    // An R of 1000 makes a revolution 64000 microsteps.
    Record().R = 1000;
    op.dialogs.push_back(Position(0, "99999999"));
    op.dialogs.push_back(Position(2, ""));
    op.dialogs.push_back(ScriptedOperator::press(false));
    Choose("Forward1Click");
    // 99999999 revolutions of 64000 microsteps do not fit in 32 bits: refused, never wrapped.
    EXPECT_EQ(op.boxes(),
              (QStringList{"Error: Entered number not OK ", "Error: Entered number not OK "}));
    // The overflow refusal plays CriticalStop; the empty entry shows the same box without the
    // sound.
    EXPECT_EQ(op.events.count("Sound: CriticalStop"), 1) << "an empty entry only shows the box";
    EXPECT_TRUE(NothingSent());
}

TEST_F(PositionCommandsTest, ALineTheCheckerRefusesBringsTheDialogBack) {
    op.dialogs.push_back(Position(0, "2000")); // 25600000 microsteps: above 16000000
    int kind = -1;
    QString text;
    op.dialogs.push_back([&](QDialog& d) {
        kind = d.findChild<RadioGroup*>("Radio")->currentIndex();
        text = d.findChild<MaskedEdit*>("Edit")->text();
        return ScriptedOperator::press(false)(d);
    });
    Choose("GoAbsolute1Click");
    EXPECT_EQ(op.boxes(), QStringList{"Error: Number Out Of Range"});
    EXPECT_EQ(kind, 0);
    // The refused line brings the dialog back with the kind and the text as they were entered.
    EXPECT_EQ(text, "2000    ");
    EXPECT_TRUE(NothingSent());
}

TEST_F(PositionCommandsTest, KeyboardAloneTypesAndSends) {
    op.dialogs.push_back([](QDialog& d) {
        QApplication::setActiveWindow(&d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        // Alt+S and Alt+N move the focus to the kind group and then to the number entry.
        QTest::keyClick(&d, Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(d.findChild<RadioGroup*>("Radio")->isAncestorOf(d.focusWidget()))
            << "Alt+S goes to the kind";
        QTest::keyClick(&d, Qt::Key_N, Qt::AltModifier);
        QWidget* entry = d.findChild<MaskedEdit*>("Edit")->lineEdit();
        EXPECT_EQ(d.focusWidget(), entry) << "Alt+N goes to the number";
        QTest::keyClicks(entry, "64");
        // Keypad Enter accepts the dialog; the kind is still microsteps, the first choice, so 64
        // is sent unchanged.
        QTest::keyClick(entry, Qt::Key_Enter);
        return d.result() == QDialog::Accepted;
    });
    Choose("Forward1Click");
    EXPECT_EQ(Wire(1), std::vector<std::string>{"F64"});
}

} // namespace
} // namespace orvant::test
