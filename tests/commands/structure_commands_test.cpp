// Program and In-Out choice dialogs, from the menu handler to the bytes at the controller.

#include "commands_fixture.h"
#include "language/session.h"

namespace orvant::test {
namespace {

using StructureCommands = CommandsTest;

// One choice dialog run: the menu handler to call, the dialog's expected class name, title and
// help context, the control values to set before OK, and the single line that must reach the
// controller.
struct ChoiceCase {
    const char* name;
    const char* handler;
    const char* dialog; // class name
    const char* title;
    int helpContext;
    // Control object name to zero-based item index. A control left out keeps the item the dialog
    // opens with, which is how rows with an empty map or no RadioGroup2 check the defaults: the
    // aux row with {} gives C40.
    std::map<QString, QVariant> choice;
    const char* line;
};

// One row per choice dialog of the Program, In-Out, Sequencer and Configuration menus:
// its title, and the line that the chosen items give.
const ChoiceCase kChoiceCases[] = {
    {"label 10",
     "AddressLabelClick",
     "TAddressDialog",
     "Set Addres Controler",
     10401,
     {{"RadioGroup1", 9}},
     "@10"},
    {"jump F", "Jumps1Click", "TJumpCmdDlg", "   Jump Dialog", 10407, {{"RadioGroup1", 14}}, "J15"},
    {"subroutine 10 - A",
     "Subrutine1Click",
     "TSubroutineDlg",
     "   Subroutine Dialog",
     10414,
     {{"RadioGroup1", 9}},
     "'10"},
    {"move to register 1",
     "MoveToRegister1Click",
     "TMoveRegDlg",
     "   Move to register Dialog",
     10412,
     {},
     ">1"},
    {"move from register 10",
     "MoveFromRegister1Click",
     "TMoveRegDlg",
     "  Move Fom Register Dialog",
     10413,
     {{"RadioGroup1", 9}},
     "<10"},
    {"user flag 83 on",
     "UserFlags1Click",
     "TUserFlegDlg",
     "User Flag Dialog",
     10406,
     {{"RadioGroup1", 3}, {"RadioGroup2", 1}},
     "T83"},
    {"user flag 87 off",
     "UserFlags1Click",
     "TUserFlegDlg",
     "User Flag Dialog",
     10406,
     {{"RadioGroup1", 7}},
     "C87"},
    {"wait for input 12 high",
     "Waitforinput1Click",
     "TWaitForInputDlg",
     "Wait For Input",
     10501,
     {{"RadioGroup1", 11}, {"RadioGroup2", 1}},
     "O12"},
    {"wait for input 21 low",
     "Waitforinput1Click",
     "TWaitForInputDlg",
     "Wait For Input",
     10501,
     {{"RadioGroup1", 20}},
     "Z21"},
    {"set output 3 low",
     "SetOutput1Click",
     "TWaitForInputDlg",
     "Set Output",
     10502,
     {{"RadioGroup1", 2}, {"RadioGroup2", 0}},
     "C3"},
    {"set output 1 high",
     "SetOutput1Click",
     "TWaitForInputDlg",
     "Set Output",
     10502,
     {{"RadioGroup2", 1}},
     "T1"},
    {"profile triangle",
     "Numofprofile1Click",
     "TCharacteristicDlg",
     "Number of Current Profile Character ",
     10802,
     {{"RadioGroup1", 4}},
     "N5"},
    {"aux recover on",
     "Auxiliaryfunction1Click",
     "TAuxFunctionDlg",
     "Auxiliary Function Dialog",
     10706,
     {{"RadioGroup1", 11}, {"RadioGroup2", 1}},
     "T51"},
    {"aux runsign off",
     "Auxiliaryfunction1Click",
     "TAuxFunctionDlg",
     "Auxiliary Function Dialog",
     10706,
     {},
     "C40"},
    {"index 9", "Index1Click", "TIndexDlg", "Index Dialog", 10703, {{"RadioGroup1", 9}}, "X9"},
};

// Runs every row in turn through the same fixture. The scripted step checks the dialog's identity
// before choosing, so a handler that opens the wrong dialog fails there and not only at the sent
// line. Items count from zero: RadioGroup1 item 9 gives @10, item 3 with RadioGroup2 item 1 gives
// T83, and the Index row's item 9 gives X9.
TEST_F(StructureCommands, ChoiceDialogsSendTheLineOfTheChosenItems) {
    for (const ChoiceCase& c : kChoiceCases) {
        SCOPED_TRACE(c.name);
        NextStep([&c](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), c.dialog);
            EXPECT_EQ(dialog.windowTitle(), c.title);
            EXPECT_EQ(dialog.property("helpContext").toInt(), c.helpContext);
            ScriptedOperator::setControls(dialog, c.choice);
            return ScriptedOperator::pressButton(dialog, true);
        });
        Run(c.handler);
        // Each handler run must produce exactly this one line, with nothing before or after it.
        EXPECT_EQ(Sent(1), std::vector<std::string>{c.line});
    }
    // No row may raise a message box, so a refused choice cannot pass by sending a line and
    // warning as well.
    EXPECT_TRUE(op.boxes().isEmpty());
}

// Cancelling every dialog must leave both the link and the session untouched. Nothing is sent, the
// label counter stays at 0, and all eight user flag states stay zero, even for the rows whose OK
// would store a state.
TEST_F(StructureCommands, CancelSendsNothing) {
    for (const ChoiceCase& c : kChoiceCases) {
        SCOPED_TRACE(c.name);
        Next(c.choice, false);
        Run(c.handler);
    }
    EXPECT_TRUE(NothingSent());
    EXPECT_EQ(session.LabelCounter, 0);
    EXPECT_EQ(session.UserFlags, (std::array<std::uint8_t, 8>{}));
}

// The Address dialog preselects the label counter as its item, so confirming the proposal sends
// counter+1 and moves the counter there. Traced: proposals 0, 1 and 2 give @1 to @3. Choosing item
// 4 sends @5, and the next proposal, 5, gives @6. Choosing item 14 sends @15, and from then on the
// proposal stays at item 14, even after a Cancel, so @15 repeats.
TEST_F(StructureCommands, LabelCounterProposesTheNextLabelAndStaysAtFifteen) {
    std::vector<int> proposed;
    const auto confirm = [&proposed](QDialog& dialog) {
        proposed.push_back(SelectedItem(dialog, "RadioGroup1"));
        return ScriptedOperator::pressButton(dialog, true);
    };
    for (int i = 0; i < 3; ++i) {
        NextStep(confirm);
        Run("AddressLabelClick");
    }
    EXPECT_EQ(Sent(3), (std::vector<std::string>{"@1", "@2", "@3"}));

    Next({{"RadioGroup1", 4}}); // label 5
    Run("AddressLabelClick");
    NextStep(confirm);
    Run("AddressLabelClick");
    Next({{"RadioGroup1", 14}}); // label 15
    Run("AddressLabelClick");
    NextStep(confirm);
    Run("AddressLabelClick");
    Next({}, false); // Cancel leaves the counter
    Run("AddressLabelClick");
    NextStep(confirm);
    Run("AddressLabelClick");
    EXPECT_EQ(proposed, (std::vector<int>{0, 1, 2, 5, 14, 14}));
    EXPECT_EQ(Sent(5), (std::vector<std::string>{"@5", "@6", "@15", "@15", "@15"}));
    EXPECT_EQ(session.LabelCounter, 15);
}

// RadioGroupk holds flag 80+k-1, so item 1 of RadioGroup4 turns flag 83 on. The dialog sends all
// eight flags in flag order, C for off and T for on. Reopening it preselects the stored states,
// and its Cancel sends nothing.
TEST_F(StructureCommands, UserFlagsAllSendsEightLinesAndRemembersTheStates) {
    Next({{"RadioGroup4", 1}}); // flag 83 ON
    Run("UserFlagsAll1Click");
    EXPECT_EQ(Sent(8),
              (std::vector<std::string>{"C80", "C81", "C82", "T83", "C84", "C85", "C86", "C87"}));
    std::vector<int> shown;
    NextStep([&shown](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "   User flag dialog - for all flags");
        for (int k = 1; k <= 8; ++k)
            shown.push_back(SelectedItem(dialog, ("RadioGroup" + std::to_string(k)).c_str()));
        return ScriptedOperator::pressButton(dialog, false);
    });
    Run("UserFlagsAll1Click");
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_TRUE(NothingSent()) << "Cancel sends nothing";
}

// The single-flag dialog records the chosen state in session.UserFlags by offset from flag 80, so
// flag 85 is index 5. It still always opens on flag 80 with Off selected, and confirming those
// defaults sends C80. The all-flags dialog then reads the stored array and shows index 5 on.
TEST_F(StructureCommands, UserFlagsStoresTheStateButAlwaysOpensOnFlag80Off) {
    Next({{"RadioGroup1", 5}, {"RadioGroup2", 1}});
    Run("UserFlags1Click");
    EXPECT_EQ(session.UserFlags[5], 1);
    NextStep([](QDialog& dialog) {
        EXPECT_EQ(SelectedItem(dialog, "RadioGroup1"), 0);
        EXPECT_EQ(SelectedItem(dialog, "RadioGroup2"), 0);
        return ScriptedOperator::pressButton(dialog, true);
    });
    Run("UserFlags1Click");
    EXPECT_EQ(Sent(2), (std::vector<std::string>{"T85", "C80"}));
    // User Flags All then proposes what User Flags set.
    std::vector<int> shown;
    NextStep([&shown](QDialog& dialog) {
        for (int k = 1; k <= 8; ++k)
            shown.push_back(SelectedItem(dialog, ("RadioGroup" + std::to_string(k)).c_str()));
        return ScriptedOperator::pressButton(dialog, false);
    });
    Run("UserFlagsAll1Click");
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 0, 0, 1, 0, 0}));
}

} // namespace
} // namespace orvant::test
