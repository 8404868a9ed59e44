// Microstep, Qualification and Index: the settings and the current address they change,
// the chained Qualification dialog and its refusal, and the settings Summary().

#include "commands_fixture.h"
#include "language/session.h"

namespace orvant::test {
namespace {

using SequencerCommands = CommandsTest;

TEST_F(SequencerCommands, MicrostepWithFittingQualificationSendsOnlyTheMicrosteps) {
    Session& s = session; // link defaults: M 4, Q 1
    // Q = 4 suits 16 microsteps, so no Qualification dialog follows.
    s.SetAddressValue(AddressField::Q, 4);
    NextStep([](QDialog& dialog) {
        // RadioGroup1 goes by index: 0 gives M1, 2 gives M4 and 4 gives M16, as the sent lines
        // show.
        EXPECT_EQ(SelectedItem(dialog, "RadioGroup1"), 2) << "M = 4 proposes 4 microsteps";
        ScriptedOperator::setControls(dialog, {{"RadioGroup1", 4}});
        return ScriptedOperator::pressButton(dialog, true);
    });
    Run("Microstep1Click");
    EXPECT_EQ(Sent(1), (std::vector<std::string>{"M16"}));
    // With the current address set to all, the setting also lands in a record other than the
    // current one.
    EXPECT_EQ(s.Records[3].M, 16) << "all addresses";
    EXPECT_TRUE(Summary().contains("M=16;  Q=4;"));
}

TEST_F(SequencerCommands, MicrostepChainsQualificationWhenTheQualificationNoLongerFits) {
    Session& s = session; // M 4, Q 1: Q1 does not suit 16 microsteps
    Next({{"RadioGroup1", 4}});
    NextStep([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "TQualificationDlg");
        // The chained dialog opens on index 0, and the index 2 chosen in it is sent as Q4.
        EXPECT_EQ(SelectedItem(dialog, "RadioGroup1"), 0);
        ScriptedOperator::setControls(dialog, {{"RadioGroup1", 2}});
        return ScriptedOperator::pressButton(dialog, true);
    });
    Run("Microstep1Click");
    EXPECT_EQ(Sent(2), (std::vector<std::string>{"M16", "Q4"}));
    EXPECT_EQ(s.CurrentRecord().Q, 4);
    EXPECT_TRUE(Summary().contains("M=16;  Q=4;"));
}

TEST_F(SequencerCommands, MicrostepWithUnsetQualificationChainsQualification) {
    session.SetAddressValue(AddressField::Q, -1);
    Next({{"RadioGroup1", 0}});
    // Cancelling the chained Qualification still leaves M1 sent, and both dialogs were shown.
    Next({}, false);
    Run("Microstep1Click");
    EXPECT_EQ(Sent(1), (std::vector<std::string>{"M1"}));
    EXPECT_EQ(op.events.filter("Dialog:").size(), 2);
}

TEST_F(SequencerCommands, QualificationMisfitShowsTheRangeAndTheDialogAgain) {
    Session& s = session;
    s.SetAddressValue(AddressField::M, 2);
    s.SetAddressValue(AddressField::Q, 2);
    QDialog* first = nullptr;
    NextStep([&first](QDialog& dialog) { // 4 does not suit M = 2
        first = &dialog;
        ScriptedOperator::setControls(dialog, {{"RadioGroup1", 2}});
        return ScriptedOperator::pressButton(dialog, true);
    });
    NextStep([&first](QDialog& dialog) {
        // The second step receives the same dialog object, which is reopened rather than rebuilt.
        EXPECT_EQ(&dialog, first) << "created once, shown again";
        EXPECT_EQ(SelectedItem(dialog, "RadioGroup1"), 2) << "the choice stays selected";
        ScriptedOperator::setControls(dialog, {{"RadioGroup1", 1}});
        return ScriptedOperator::pressButton(dialog, true);
    });
    Run("Qualification1Click");
    // The box names the qualification that fits M = 2, which is Q2.
    EXPECT_EQ(op.boxes(), QStringList{"Error: Qualification range for actual Microsteps\rQ2"});
    EXPECT_EQ(Sent(1), (std::vector<std::string>{"Q2"}));
    EXPECT_EQ(s.CurrentRecord().Q, 2);
    // summaries counts refreshes: two here, with one refusal and one acceptance, against one for
    // the cancel below.
    EXPECT_EQ(summaries, 2);
}

TEST_F(SequencerCommands, QualificationCancelRefreshesTheSummaryAndSendsNothing) {
    Next({{"RadioGroup1", 2}}, false);
    Run("Qualification1Click");
    EXPECT_TRUE(NothingSent());
    EXPECT_EQ(session.CurrentRecord().Q, 1);
    EXPECT_EQ(summaries, 1);
}

TEST_F(SequencerCommands, IndexSetsTheCurrentAddressAndSendsItsLetter) {
    Session& s = session;
    NextStep([](QDialog& dialog) {
        // The item index becomes CurrentAddress: 16 is G, shown as All, and 10 gives A.
        EXPECT_EQ(SelectedItem(dialog, "RadioGroup1"), 16) << "adress &G proposed";
        ScriptedOperator::setControls(dialog, {{"RadioGroup1", 10}});
        return ScriptedOperator::pressButton(dialog, true);
    });
    Run("Index1Click");
    EXPECT_EQ(s.CurrentAddress, 10);
    EXPECT_TRUE(Summary().startsWith("X=A;  M=4;"));

    // A setting made now belongs to address A only.
    Next({{"RadioGroup1", 4}});
    Next({{"RadioGroup1", 2}});
    Run("Microstep1Click");
    // Only address A's record changes; the record for all addresses keeps M = 4.
    EXPECT_EQ(s.Records[10].M, 16);
    EXPECT_EQ(s.Records[kAllAddresses].M, 4);

    NextStep([](QDialog& dialog) {
        EXPECT_EQ(SelectedItem(dialog, "RadioGroup1"), 16) << "proposed every time";
        return ScriptedOperator::pressButton(dialog, true);
    });
    Run("Index1Click");
    // Q4 follows M16 because Q1 did not suit 16 microsteps; the final Index accepts the proposed G
    // and returns to all addresses.
    EXPECT_EQ(Sent(4), (std::vector<std::string>{"XA", "M16", "Q4", "XG"}));
    EXPECT_EQ(s.CurrentAddress, kAllAddresses);
    EXPECT_TRUE(Summary().startsWith("X=All;  M=4;"));
}

} // namespace
} // namespace orvant::test
