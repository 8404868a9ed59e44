// "Upload...": the Upload Dialog, the single and three-byte reads, the value box and the flag
// box, against the simulator.

#include "transfer/tupload_dlg.h"
#include "transfer/tupload_output_flag_dlg.h"
#include "transfer/tupload_output_int_dlg.h"
#include "transfer_fixture.h"
#include "widgets/radio_group.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace orvant::test {
namespace {

// Runs the "Upload1Click" command against the simulator with a scripted operator. Each test sets
// register answers on the simulator, queues the operator's dialog answers in op.dialogs in the
// order the dialogs should open, runs the command, and then checks the recorded operator events
// and the "U<n>" requests the simulator logged. Choose answers the Upload Dialog, and
// ExpectValueBox copies the following value box into a ValueBoxSeen before pressing its OK, so
// Choose must be queued first. The cases cover the dialog's layout, single and three-byte reads,
// the flag box, the Block item, Cancel, a missing byte and a refused second command.
struct ValueBoxSeen {
    QString name, dec, hexLabel, hex, bin, binLabel;
};

// Adds helpers that queue scripted answers for the two dialogs an upload shows.
class UploadTest : public TransferTest {
protected:
    // Chooses `item` in the Upload Dialog and presses OK.
    void Choose(int item) { op.dialogs.push_back(ScriptedOperator::fill({{"UploadGroup", item}})); }
    // Reads the value box the command shows, then presses its OK.
    void ExpectValueBox(ValueBoxSeen& seen) {
        // The handler holds `seen` by reference, so the caller's ValueBoxSeen must still exist
        // when the box opens during Run.
        op.dialogs.push_back([&seen](QDialog& d) {
            auto* box = qobject_cast<TUploadOutputIntDlg*>(&d);
            // A box of the wrong type is reported by its object name but still gets OK pressed, so
            // the command is not left waiting on an open dialog.
            EXPECT_NE(box, nullptr) << d.objectName().toStdString();
            if (box) {
                // The brace list fills the fields in their declared order: name, dec, hexLabel,
                // hex, bin, binLabel.
                seen = {box->NameVariable->text(), box->OutputDec->text(), box->LabelHex->text(),
                        box->OutputHex->text(),    box->OutputBin->text(), box->LabelBin->text()};
                EXPECT_EQ(box->windowTitle(), "Upload output box");
            }
            return ScriptedOperator::pressButton(d, true);
        });
    }
};

// Items 0 to 10 make up the first column, and item 11 begins the second.
TEST_F(UploadTest, TheDialogHasItsItemsInTwoColumnsAndTheFirstSelected) {
    TUploadDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "   Upload Dialog");
    EXPECT_EQ(dialog.UploadGroup->title(), "&Upload");
    // Asserted so that the index 21 check below never reads past the end.
    ASSERT_EQ(dialog.UploadGroup->items().size(), 22);
    EXPECT_EQ(dialog.UploadGroup->items()[21], "&Block");
    EXPECT_EQ(dialog.choices().item, 0);
    // The dialog is shown so that its buttons have been placed before their x positions are
    // compared.
    dialog.show();
    auto* first = dialog.findChild<QWidget*>("UploadGroup0");
    auto* twelfth = dialog.findChild<QWidget*>("UploadGroup11");
    ASSERT_TRUE(first && twelfth);
    EXPECT_GT(twelfth->x(), first->x()) << "the second half stands in the second column";
}

TEST_F(UploadTest, ValueBoxesForSingleAndThreeByteReads) {
    struct Case {
        const char* name;
        int item;
        std::map<int, std::uint8_t> answers;
        std::vector<std::string> requests;
        ValueBoxSeen expected;
    };
    // A header with bit 7 first, matching the order of the binary row in each single-byte case.
    const QString bits = " 7  6  5  4  3  2  1  0";
    // Worked case: registers 1, 2 and 3 answer 0x40, 0x1F and 0x00, and the box shows "00 00 1F
    // 40". U1 is therefore the low byte, and 0x1F40 is 8000. In the mode cases, 0x08 sets only bit
    // 3, which is the fifth digit of the bit-7-first row.
    const Case cases[] = {
        {"zero answer to U2",
         1,
         {{2, 0}},
         {"U2"},
         {"Abs. position - MID sig. Byte", "         0", "Hex.", " 00 00 00 00 H",
          " 0  0  0  0  0  0  0  0 ", bits}},
        {"absolute position 8000",
         3,
         {{1, 0x40}, {2, 0x1F}, {3, 0x00}},
         {"U1", "U2", "U3"},
         {"Absolute position", "      8000        Ful step:     125", "Hex.", "  00 00 1F 40 H", "",
          " Out of range"}},
        {"mode steps and direction",
         16,
         {{15, 0x08}},
         {"U15"},
         {"Connect MODE with amplifier", "         8", "Mode:", "1, steps & direction",
          " 0  0  0  0  1  0  0  0 ", bits}},
        {"mode dual DAC",
         16,
         {{15, 0x04}},
         {"U15"},
         {"Connect MODE with amplifier", "         4", "Mode:", "2, dual DAC interface",
          " 0  0  0  0  0  1  0  0 ", bits}},
        {"mode two DACs",
         16,
         {{15, 0x00}},
         {"U15"},
         {"Connect MODE with amplifier", "         0", "Mode:", "3, two DACs interface",
          " 0  0  0  0  0  0  0  0 ", bits}},
    };
    OpenLink();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [reg, answer] : c.answers)
            sim.SetRegisterAnswer(reg, answer);
        // The simulator log grows across cases, so only the requests after this mark belong to the
        // current case.
        const std::size_t before = sim.Log().size();
        Choose(c.item);
        ValueBoxSeen seen;
        ExpectValueBox(seen);
        EXPECT_TRUE(Run("Upload1Click"));
        EXPECT_EQ(op.events, (QStringList{"Dialog: TUploadDlg", "Dialog: TUploadOutputIntDlg"}));
        // Cleared so that the next case's event check starts empty.
        op.events.clear();
        const std::vector<std::string> all = SimCommands();
        // The offset is cast because iterator arithmetic takes a signed difference.
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
                  c.requests);
        EXPECT_EQ(seen.name, c.expected.name);
        EXPECT_EQ(seen.dec, c.expected.dec);
        EXPECT_EQ(seen.hexLabel, c.expected.hexLabel);
        EXPECT_EQ(seen.hex, c.expected.hex);
        EXPECT_EQ(seen.bin, c.expected.bin);
        EXPECT_EQ(seen.binLabel, c.expected.binLabel);
    }
}

// Register 14 answers 0x01, so only bit 0 is set. It shows as the first line, flag 80 ON, while
// bit 7 is the last line, flag 87 OFF.
TEST_F(UploadTest, FlagBoxShowsEightLinesBitZeroFirst) {
    OpenLink();
    sim.SetRegisterAnswer(14, 0x01);
    Choose(15);
    QStringList lines;
    op.dialogs.push_back([&lines](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Dialog");
        // For any other dialog type `lines` stays empty, and the size assertion below fails.
        if (auto* box = qobject_cast<TUploadOutputFlagDlg*>(&d))
            for (QLabel* l : box->FlagLines)
                lines << l->text();
        return ScriptedOperator::pressButton(d, true);
    });
    EXPECT_TRUE(Run("Upload1Click"));
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "User flag   80 - ON");
    EXPECT_EQ(lines[7], "User flag   87 - OFF");
    EXPECT_EQ(SimCommands(), std::vector<std::string>{"U14"});
}

TEST_F(UploadTest, BlockOnlyBeeps) {
    OpenLink();
    Choose(21);
    EXPECT_TRUE(Run("Upload1Click"));
    EXPECT_EQ(op.events, (QStringList{"Dialog: TUploadDlg", "Sound: Default"}));
    // A false return within 0.2 s means that no request reached the simulator at all.
    EXPECT_FALSE(sim.WaitForLogSize(1, 0.2));
}

TEST_F(UploadTest, CancelReadsNothing) {
    OpenLink();
    op.dialogs.push_back(ScriptedOperator::press(false));
    EXPECT_TRUE(Run("Upload1Click"));
    EXPECT_EQ(op.events, QStringList{"Dialog: TUploadDlg"});
    EXPECT_FALSE(sim.WaitForLogSize(1, 0.2));
}

// Item 7 reads register 4 and then register 5. U4 is answered and U5 is not, so one No Answer
// error follows and no later read is sent.
TEST_F(UploadTest, AMissingByteShowsNoAnswerOnceAndStops) {
    OpenLink();
    sim.SetRegisterAnswer(4, 0x10);
    sim.SetRegisterAnswer(5, std::nullopt);
    Choose(7);
    EXPECT_TRUE(Run("Upload1Click"));
    EXPECT_EQ(op.events,
              (QStringList{"Dialog: TUploadDlg", "Sound: CriticalStop", "Error: No Answer"}));
    EXPECT_EQ(SimCommands(), (std::vector<std::string>{"U4", "U5"}));
}

TEST_F(UploadTest, ASecondCommandDuringTheReplyWaitIsRefusedWithABeep) {
    OpenLink();
    sim.SetRegisterAnswer(5, std::nullopt); // the wait lasts its full 0.7 s
    Choose(5);
    bool ran = true;
    // This fires 100 ms into the 0.7 s wait, so its own Run returns false, and its Default beep
    // comes before the first command's CriticalStop.
    QTimer::singleShot(100, form.get(), [&] { ran = Run("Upload1Click"); });
    EXPECT_TRUE(Run("Upload1Click"));
    EXPECT_FALSE(ran);
    EXPECT_EQ(op.events, (QStringList{"Dialog: TUploadDlg", "Sound: Default", "Sound: CriticalStop",
                                      "Error: No Answer"}));
}

} // namespace
} // namespace orvant::test
