// "Check Active Win": the whole-script check of the active document with its boxes, the
// first half that "Execute Active Win" shares.

#include "language/session.h"
#include "transfer/transfer_commands.h"
#include "workbench_fixture.h"
#include "workspace/tmdi_child.h"
#include "workspace/ttrace_win.h"

#include <QAction>

namespace orvant::test {
namespace {

class CheckActWinTest : public WorkbenchFixture {
protected:
    bool CheckActWin(bool reportSuccess) {
        return CheckActiveScript(link->Context(), reportSuccess).has_value();
    }
};

TEST_F(CheckActWinTest, ThePassingScriptReportsItsSizeOnlyWhenAsked) {
    session.ResetAddressSettings();
    session.ModelCode() = 2;
    session.MemoryBits = 2032;
    form->RunMenuCommand("FileNewItemClick");
    form->Space().ActiveDocument()->SetLines({"S200", "V1000", "A64", "F6400", "W500", "K"});
    form->Action("CheckActiveWin1")->trigger();
    EXPECT_EQ(op.events, QStringList{"Information: Check is OK - 0 ERRORS\r"
                                     "Length of command file :   144 bits"});
    op.events.clear();
    EXPECT_TRUE(CheckActWin(false));
    EXPECT_TRUE(op.events.isEmpty());
}

// Structure warnings are not errors: an undefined jump, a label defined twice and a loop
// without its end leave the check's box and result as they were.
TEST_F(CheckActWinTest, AScriptWithStructureWarningsStillPasses) {
    form->RunMenuCommand("FileNewItemClick");
    TMDIChild* doc = form->Space().ActiveDocument();
    doc->SetLines({"@1", "L5", "W10", "@1", "I3H1", "J9"});
    form->Action("CheckActiveWin1")->trigger();
    EXPECT_EQ(op.events, QStringList{"Information: Check is OK - 0 ERRORS\r"
                                     "Length of command file :    96 bits"});
    EXPECT_TRUE(CheckActWin(false));
}

TEST_F(CheckActWinTest, FaultyLinesSoundTheAlarmBeforeEachErrorBox) {
    form->RunMenuCommand("FileNewItemClick");
    form->Space().ActiveDocument()->SetLines({"K", "", "V99999999"});
    EXPECT_FALSE(CheckActWin(true));
    ASSERT_EQ(op.events.size(), 3);
    EXPECT_EQ(op.events[0], "Sound: CriticalStop");
    EXPECT_TRUE(op.events[1].startsWith("Error: Line     3\rV99999999\r\r"))
        << op.events[1].toStdString();
    EXPECT_TRUE(op.events[2].startsWith("Error: 1 ERROR \r\r")) << op.events[2].toStdString();
}

TEST_F(CheckActWinTest, WithoutAnActiveDocumentNothingHappens) {
    form->Space().TraceWin()->Trace1Click();
    EXPECT_FALSE(CheckActWin(true));
    EXPECT_TRUE(op.events.isEmpty());
}

} // namespace
} // namespace orvant::test
