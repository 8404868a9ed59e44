// The Real Move panel driven like an operator drives it, against the simulator.

#include "commands/command_context.h"
#include "language/state_file.h"
#include "link_fixture.h"
#include "realmove/realmove_commands.h"
#include "realmove/trealmove_dlg.h"
#include "widgets/masked_edit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace orvant::test {
namespace {

// Each test starts with the link open and the M address field set to 16, which makes moves go in
// whole steps of 4 microsteps, as the examples below use.
class RealMovePanelTest : public SimLinkTest {
protected:
    void SetUp() override {
        SimLinkTest::SetUp();
        OpenLink();
        bench->session.SetAddressValue(AddressField::M, 16);
    }
    void TearDown() override {
        // The panel is destroyed before the base teardown because it was built on the bench's
        // session, operator and link.
        panel.reset();
        SimLinkTest::TearDown();
    }

    // A new panel, shown and active (its activation has run).
    TRealMoveDlg& Open() {
        panel = std::make_unique<TRealMoveDlg>(bench->session, bench->op, bench->link, bench->link);
        panel->show();
        panel->activateWindow();
        // Waiting for activation lets the panel's activation handling run, which re-shows the
        // fields and sets the focus before a test looks at them.
        EXPECT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        return *panel;
    }

    // Clicks `button`; the simulator's log gets `count` more lines. Returns the steady-clock
    // microseconds at the click.
    std::int64_t Click(QPushButton* button, std::size_t count) {
        const std::size_t before = sim.Log().size();
        // The time is taken before the click, so every send the click causes can be checked
        // against it.
        const std::int64_t at = sim::K2207Simulator::MonotonicMicros();
        button->click();
        // The click may return before the last line reaches the simulator, so the test waits up to
        // 2 s for the log to grow.
        EXPECT_TRUE(sim.WaitForLogSize(before + count, 2.0));
        return at;
    }

    std::unique_ptr<TRealMoveDlg> panel;
};

TEST_F(RealMovePanelTest, OpensWithTheLayoutAndTheStoredValues) {
    bench->session.Move.RelDistance[1] = 2.5;
    TRealMoveDlg& p = Open();
    EXPECT_EQ(p.windowTitle(), "User Window");
    EXPECT_EQ(p.size(), QSize(456, 275));
    // The panel is modal, and none of its buttons is an auto-default.
    EXPECT_TRUE(p.isModal());
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {
        {"Button2", "Re&set"},   {"Button3", "Stop"},
        {"BBack1", " <<--"},     {"BBack2", "<<--"},
        {"BBack4", "<<--"},      {"BFor1", "-->>"},
        {"BFor4", "-->>"},       {"BGo1", "GO"},
        {"BGo4", "GO"},          {"Button1", "&Upload Abs. Position"},
        {"CancelBtn", "Cancel"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        auto* button = p.findChild<QPushButton*>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_FALSE(button->autoDefault()) << "Enter in a field must not press it";
    }
    // Eight question marks stand in the upload field until a position is read.
    EXPECT_EQ(p.UploadText->text(), "????????");
    EXPECT_EQ(p.ILStepPerUnit->editMask(), "!9999999999;1; ");
    // The mask takes up to ten digits shown right-aligned with blanks; the unit starts at 10
    // microsteps per unit.
    EXPECT_EQ(p.ILStepPerUnit->text(), "        10");
    EXPECT_EQ(p.IlDecDigit->editMask(), "!9;1;_");
    EXPECT_EQ(p.IlDecDigit->text(), "1");
    EXPECT_EQ(p.DecDigits(), 1);
    // The digits handling re-showed every field as the reachable value in 15 characters.
    EXPECT_EQ(p.ILRel[0]->text(), "            0.0");
    EXPECT_EQ(p.ILRel[1]->text(), "            2.4"); // 25 / 4 = 6.25: 6 x 4 = 24 microsteps
    EXPECT_EQ(p.ILAbs[3]->text(), "            0.0");
    // The panel opens with the focus in the microsteps-per-unit field.
    EXPECT_EQ(QApplication::focusWidget(), p.ILStepPerUnit->lineEdit());
    EXPECT_TRUE(bench->op.boxes().isEmpty());
    // Opening the panel sends nothing to the controller.
    EXPECT_TRUE(sim.Log().empty());
}

TEST_F(RealMovePanelTest, EachMoveButtonSendsItsCommandThenRunAfterThePause) {
    TRealMoveDlg& p = Open();
    // Worked cases: "2" is 20 microsteps, 5 × 4, so B20; "0.5" is 5, 1.25 steps down to 1, so G4;
    // "-3" sends F0 and stores 0; "  7" is 70, 17.5 steps rounded to the even 18, so G72.
    const struct {
        const char* name;
        std::function<QPushButton*()> button;
        QLineEdit* field;
        QString text;
        std::string command;
        double stored;
    } cases[] = {
        // 10 per unit, M = 16: 12.3 / 4 = 3.075, 3 x 4 = 12 microsteps.
        {"forward", [&] { return p.BFor[0]; }, p.ILRel[0], "1.23", "F12", 1.23},
        {"backward", [&] { return p.BBack[1]; }, p.ILRel[1], "2", "B20", 2},
        {"go", [&] { return p.BGo[2]; }, p.ILAbs[2], "0.5", "G4", 0.5},
        {"negative distance", [&] { return p.BFor[3]; }, p.ILRel[3], "-3", "F0", 0},
        {"go row 4, a half to the even", [&] { return p.BGo[3]; }, p.ILAbs[3], "  7", "G72", 7},
    };
    // One panel serves every case, so each case's lines are counted from the log size before its
    // click.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.field->setText(c.text);
        // Setting the upload text to "x" shows that a move overwrites it with nine question marks,
        // one more than the eight shown at opening.
        p.UploadText->setText("x");
        const std::size_t before = sim.Log().size();
        const std::int64_t clicked = Click(c.button(), 2);
        const auto log = sim.Log();
        ASSERT_EQ(log.size(), before + 2);
        EXPECT_EQ(log[before].text, c.command);
        EXPECT_EQ(log[before + 1].text, "R");
        // Each request pauses 0.1 s before its send; a byte reaches the simulator no
        // earlier than it was written.
        EXPECT_GE(log[before].micros, clicked + 100000);
        // Two pauses of 0.1 s come before the run command, so "R" arrives no earlier than 0.2 s
        // after the click.
        EXPECT_GE(log[before + 1].micros, clicked + 200000);
        EXPECT_EQ(c.field->text(), c.text) << "the button does not rewrite the field";
        EXPECT_EQ(p.UploadText->text(), "?????????");
    }
    EXPECT_EQ(bench->session.Move.RelDistance[0], 1.23);
    EXPECT_EQ(bench->session.Move.RelDistance[1], 2);
    EXPECT_EQ(bench->session.Move.AbsPosition[2], 0.5);
    EXPECT_EQ(bench->session.Move.RelDistance[3], 0);
    // The last case was an absolute go to 72, so the simulator stands at 72.
    EXPECT_EQ(sim.Position(), 72);
    EXPECT_TRUE(bench->op.boxes().isEmpty());
}

TEST_F(RealMovePanelTest, ResetAndStopSendOneLineEach) {
    TRealMoveDlg& p = Open();
    Click(p.Button2, 1);
    Click(p.Button3, 1);
    // Waiting 300 ms shows that no run command follows a reset or a stop.
    QTest::qWait(300); // no run command follows
    EXPECT_EQ(SimCommands(), (std::vector<std::string>{"\\", "K"}));
    // Reset and stop leave the upload field as it was at opening.
    EXPECT_EQ(p.UploadText->text(), "????????");
}

TEST_F(RealMovePanelTest, ATextThatIsNoNumberMovesTheStoredDistance) {
    bench->session.Move.RelDistance[0] = 3;
    TRealMoveDlg& p = Open();
    // A comma is not accepted, so the error box appears and the stored 3 is moved: 30 microsteps,
    // 7.5 steps rounded to the even 8, 8 × 4 = 32.
    p.ILRel[0]->setText("1,5");
    Click(p.BFor[0], 2);
    EXPECT_EQ(bench->op.boxes(), QStringList{"Error: It is no real number - syntax error"});
    EXPECT_EQ(SimCommands(), (std::vector<std::string>{"F32", "R"})); // 30 / 4 = 7.5: 8 x 4
    EXPECT_EQ(bench->session.Move.RelDistance[0], 3);
}

TEST_F(RealMovePanelTest, ADistanceBeyondThirtyTwoBitsIsNotSent) {
    bench->session.Move.RelDistance[0] = 3;
    TRealMoveDlg& p = Open();
    p.ILRel[0]->setText("214748364.8"); // 2147483648 microsteps would wrap to a reversed move
    p.BBack[0]->click();
    QTest::qWait(300);
    // The out-of-range distance sends nothing, keeps the stored value and leaves the upload field
    // as it was.
    EXPECT_TRUE(sim.Log().empty());
    ASSERT_EQ(bench->op.boxes().size(), 1);
    EXPECT_TRUE(bench->op.boxes()[0].startsWith("Error: Distance is beyond the range"));
    EXPECT_EQ(bench->session.Move.RelDistance[0], 3);
    EXPECT_EQ(p.UploadText->text(), "????????");
}

TEST_F(RealMovePanelTest, UploadShowsThePositionInUserUnits) {
    sim.SetPosition(10000); // answers 0x10, 0x27, 0x00
    TRealMoveDlg& p = Open();
    Click(p.Button1, 3);
    EXPECT_EQ(SimCommands(), (std::vector<std::string>{"U1", "U2", "U3"}));
    // 10000 microsteps at 10 per unit are 1000 units, shown with one decimal digit right-aligned
    // in ten characters.
    EXPECT_EQ(p.UploadText->text(), "    1000.0");
    EXPECT_EQ(bench->session.Move.UploadedPosition, 10000);
    EXPECT_EQ(bench->session.Move.UploadDone, 1);
    EXPECT_FALSE(bench->op.events.contains("Sound: CriticalStop"));
}

TEST_F(RealMovePanelTest, ASilentControllerShowsNoAnswerWithTheErrorSound) {
    sim.SetSilent(true);
    TRealMoveDlg& p = Open();
    // The click returns only after the read has given up, so its result can be checked at once.
    p.Button1->click();
    EXPECT_EQ(p.UploadText->text(), "No Answer");
    EXPECT_EQ(bench->op.events, QStringList{"Sound: CriticalStop"});
    EXPECT_EQ(SimCommands(), (std::vector<std::string>{"U1"}));
    EXPECT_EQ(bench->session.Move.UploadAnswered, 0);
}

TEST_F(RealMovePanelTest, NothingElseRunsWhileThePositionReadWaits) {
    sim.SetSilent(true);
    TRealMoveDlg& p = Open();
    // The read services events while it waits: a move or Esc then must not run inside it.
    QTimer::singleShot(200, &p, [&] {
        p.BFor[0]->click();
        QTest::keyClick(&p, Qt::Key_Escape);
    });
    p.Button1->click();
    EXPECT_EQ(p.UploadText->text(), "No Answer");
    EXPECT_EQ(bench->op.events,
              (QStringList{"Sound: Default", "Sound: Default", "Sound: CriticalStop"}));
    EXPECT_EQ(SimCommands(), (std::vector<std::string>{"U1"}));
    EXPECT_TRUE(p.isVisible());
}

TEST_F(RealMovePanelTest, MicrostepsPerUnitOnEnterAndOnLeaving) {
    const struct {
        const char* name;
        QString text;
        bool enter;
        std::int32_t expected;
        QString rel1; // 1.23 re-shown with that unit and M = 16
    } cases[] = {
        {"Enter", "20", true, 20, "            1.2"}, // 24.6 / 4 = 6.15: 24 microsteps
        {"zero", "0", true, 1, "            0.0"},    // 1.23 / 4: 0 microsteps
        {"above the limit", "9999999", false, 8000000, "            1.2"},
        {"beyond 32 bits", "9999999999", false, 8000000, "            1.2"},
        {"empty", "", false, 1, "            0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRealMoveDlg& p = Open();
        // Events are cleared so that only this case's sound is compared.
        bench->op.events.clear();
        p.ILRel[0]->setText("1.23");
        p.ILStepPerUnit->setFocus();
        p.ILStepPerUnit->setText(c.text);
        if (c.enter) {
            // Enter commits the unit with a default sound and selects the whole entry.
            QTest::keyClick(p.ILStepPerUnit->lineEdit(), Qt::Key_Return);
            EXPECT_EQ(bench->op.events, QStringList{"Sound: Default"});
            EXPECT_EQ(p.ILStepPerUnit->lineEdit()->selectedText(), p.ILStepPerUnit->displayText());
            EXPECT_TRUE(p.isVisible()) << "Enter does not close the panel";
        } else {
            // Leaving the field commits the unit as Enter does, but without a sound.
            p.ILRel[1]->setFocus();
            EXPECT_TRUE(bench->op.events.isEmpty());
        }
        // Worked limits: 0 and an empty entry become 1, so 1.23 is 1 microstep, 0 steps, 0.0;
        // 9999999 and an entry beyond 32 bits become 8000000, and 1.23 × 8000000 = 9840000, an
        // exact 2460000 steps, shown as 1.2.
        EXPECT_EQ(p.ILStepPerUnit->text(), QString::number(c.expected).rightJustified(10));
        EXPECT_EQ(bench->session.Move.StepsPerUnit, c.expected);
        EXPECT_EQ(p.ILRel[0]->text(), c.rel1);
    }
    // Changing the unit never sends anything to the controller.
    EXPECT_TRUE(sim.Log().empty());
}

TEST_F(RealMovePanelTest, AcceleratorsMoveTheFocusAndEscCloses) {
    TRealMoveDlg& p = Open();
    const struct {
        Qt::Key key;
        QWidget* focused;
    } cases[] = {
        {Qt::Key_R, p.ILRel[0]}, {Qt::Key_A, p.ILAbs[0]}, {Qt::Key_M, p.ILStepPerUnit->lineEdit()},
        {Qt::Key_B, p.BBack[0]}, {Qt::Key_F, p.BFor[0]},  {Qt::Key_G, p.BGo[0]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        // Each Alt press goes to the widget that has the focus at that moment, so the focus
        // reached by one case is the starting point of the next.
        QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), c.focused);
    }
    QTest::qWait(300);
    EXPECT_TRUE(sim.Log().empty()) << "a column caption's accelerator starts no move";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier); // Re&set
    QTest::qWait(300); // an accelerator clicks its button after a short animation
    ASSERT_TRUE(sim.WaitForLogSize(1, 2.0));
    EXPECT_EQ(SimCommands(), std::vector<std::string>{"\\"});
    // Esc closes the panel as a rejection.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(p.result(), QDialog::Rejected);
}

TEST_F(RealMovePanelTest, TheTwoSettingsFieldsTakeWhatTheirMasksAllowFromTheKeyboard) {
    bench->session.Move.RelDistance[0] = 1.23;
    TRealMoveDlg& p = Open();
    // Keyboard focus selects the whole entry, so typing replaces it; a sign, a point and
    // letters are refused, and an eleventh digit does not fit.
    QTest::keyClicks(p.ILStepPerUnit->lineEdit(), "-2x.0");
    EXPECT_EQ(p.ILStepPerUnit->text(), "        20");
    // Tab commits 20 as the unit, and the distance fields are re-shown with it.
    QTest::keyClick(p.ILStepPerUnit->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(bench->session.Move.StepsPerUnit, 20);
    EXPECT_EQ(p.ILRel[0]->text(), "            1.2"); // 24.6 / 4 = 6.15: 24 microsteps

    // A tab-reason focus selects the whole entry, so the typed 3 below replaces the 1 instead of
    // being added to it.
    p.IlDecDigit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(p.IlDecDigit->lineEdit(), "x");
    EXPECT_EQ(p.IlDecDigit->text(), "1") << "a letter is refused";
    QTest::keyClicks(p.IlDecDigit->lineEdit(), "3");
    EXPECT_EQ(p.DecDigits(), 3);
    // With three decimal digits the reachable 1.2 is shown as 1.200 in fifteen characters.
    EXPECT_EQ(p.ILRel[0]->text(), "          1.200");
    QTest::keyClick(p.IlDecDigit->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(p.IlDecDigit->text(), "3") << "an emptied field takes the digits in use back";
    EXPECT_EQ(p.DecDigits(), 3);
    EXPECT_TRUE(bench->op.boxes().isEmpty());
    EXPECT_TRUE(sim.Log().empty());
}

TEST_F(RealMovePanelTest, LeavingADistanceFieldShowsTheReachableValue) {
    bench->session.Move.AbsPosition[0] = 2;
    TRealMoveDlg& p = Open();
    p.ILAbs[0]->setFocus();
    p.ILAbs[0]->clear();
    // 1.23 at 10 per unit is 12.3 microsteps, 3 whole steps of 4, so 12 microsteps, shown as 1.2.
    QTest::keyClicks(p.ILAbs[0], "1.23");
    QTest::keyClick(p.ILAbs[0], Qt::Key_Tab);
    EXPECT_EQ(p.ILAbs[0]->text(), "            1.2");
    EXPECT_EQ(bench->session.Move.AbsPosition[0], 1.23) << "the record keeps the value entered";
    // Tab moves the focus on to the GO button of the same row.
    EXPECT_EQ(QApplication::focusWidget(), p.BGo[0]);

    p.ILAbs[0]->setFocus();
    p.ILAbs[0]->setText("abc");
    // A text that is no number brings the error box and the field goes back to the last value
    // shown, with the panel still open.
    QTest::keyClick(p.ILAbs[0], Qt::Key_Enter);
    EXPECT_EQ(bench->op.boxes(), QStringList{"Error: It is no real number - syntax error"});
    EXPECT_EQ(p.ILAbs[0]->text(), "            1.2");
    EXPECT_TRUE(p.isVisible());
    EXPECT_TRUE(sim.Log().empty());
}

TEST_F(RealMovePanelTest, DecimalDigitsAreForThisOpeningOnly) {
    // The command context needs an active script; this stub returns an empty optional.
    struct : ActiveScript {
        std::optional<std::vector<std::string>> ActiveScriptLines() override { return {}; }
    } noScript;
    CommandContext context{bench->session, bench->op, bench->link, bench->setup,
                           bench->link,    noScript,  nullptr,     nullptr};
    QStringList seen;
    auto step = [&](const QString& digits) {
        // Each handler records the digits and the first distance before and after changing the
        // digits, then closes the panel through ScriptedOperator::pressButton.
        return [&, digits](QDialog& d) {
            auto& p = static_cast<TRealMoveDlg&>(d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&p));
            seen << p.IlDecDigit->text() + "|" + p.ILRel[0]->text();
            p.IlDecDigit->setText(digits);
            seen << QString::number(p.DecDigits()) + "|" + p.ILRel[0]->text();
            return ScriptedOperator::pressButton(d, false);
        };
    };
    bench->op.dialogs.push_back(step("3"));
    // An empty entry leaves one decimal digit in use, so the second opening shows and keeps 1.
    bench->op.dialogs.push_back(step(""));
    RealMove1Click(context);
    // The second opening starts again at one digit although the first set three, and the session's
    // DecimalDigits stays 1.
    RealMove1Click(context);
    EXPECT_EQ(seen, (QStringList{"1|            0.0", "3|          0.000", "1|            0.0",
                                 "1|            0.0"}));
    EXPECT_EQ(bench->session.Move.DecimalDigits, 1);
    EXPECT_EQ(bench->op.events, (QStringList{"Dialog: TRealMoveDlg", "Sound: Default",
                                             "Dialog: TRealMoveDlg", "Sound: Default"}));
}

TEST_F(RealMovePanelTest, DistancesAndUnitSurviveARestart) {
    TRealMoveDlg& p = Open();
    const QString texts[8] = {"0.1", "2.5", "3", "4.75", "10", "20.5", "0.3", "1e3"};
    // The unit is typed and its field focused; moving the focus to the first distance then leaves
    // it and commits 64.
    p.ILStepPerUnit->setText("64");
    p.ILStepPerUnit->setFocus();
    for (int i = 0; i < 4; ++i) {
        p.ILRel[i]->setText(texts[i]);
        // Focusing each next field makes the previous one lose the focus, which commits its text;
        // the last field is left by focusing Cancel.
        p.ILRel[i]->setFocus(); // leaves the previous field
        p.ILAbs[i]->setText(texts[4 + i]);
        p.ILAbs[i]->setFocus();
    }
    p.CancelBtn->setFocus();
    const MoveExchangeRecord before = bench->session.Move;
    EXPECT_EQ(before.StepsPerUnit, 64);
    EXPECT_EQ(before.RelDistance[0], 0.1);
    // The exponent form "1e3" is stored as 1000.
    EXPECT_EQ(before.AbsPosition[3], 1000);
    // The panel is destroyed before the move record goes through the state-file encoding.
    panel.reset();

    StateFileContent saved;
    saved.Move = before;
    // Encoding and decoding the state file play a restart for the move record.
    const StateFileRead read = DecodeStateFile(EncodeStateFile(saved));
    ASSERT_TRUE(read.HasMove);
    bench->session.Move = read.Content.Move;
    // The record read back is byte for byte the record before the restart.
    EXPECT_EQ(EncodeMoveRecord(bench->session.Move), EncodeMoveRecord(before));

    TRealMoveDlg& again = Open();
    EXPECT_EQ(again.ILStepPerUnit->text(), "        64");
    EXPECT_EQ(again.ILRel[0]->text(), "            0.1");
    // The reopened panel shows the restored values: 64 in ten characters and 1000.0 in fifteen.
    EXPECT_EQ(again.ILAbs[3]->text(), "         1000.0");
}

} // namespace
} // namespace orvant::test
