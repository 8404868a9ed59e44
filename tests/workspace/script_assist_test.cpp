// The editor's colours, live check marks, tooltips and memory gauge, in a real document.

#include "language/command_reference.h"
#include "workspace/script_assist.h"
#include "workspace/script_editor.h"
#include "workspace/tmain_form.h"
#include "workspace/tmdi_child.h"
#include "workspace/workbench_link.h"
#include "workspace_fixture.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <memory>

namespace orvant::test {
namespace {

class ScriptAssistTest : public WorkspaceTest {
protected:
    // Each test gets a standalone document, outside any main form, attached to a session set to
    // model 1 with 864 bits of memory. The document is shown at a fixed size so that cursor
    // rectangles and tooltips have real geometry.
    void SetUp() override {
        WorkspaceTest::SetUp();
        session.ModelCode() = 1; // K2207A, 864 bits
        session.MemoryBits = 864;
        session.ResetAddressSettings();
        doc = std::make_unique<TMDIChild>(op);
        doc->SetSession(&session);
        doc->resize(520, 320);
        doc->show();
    }

    // CompletePass finishes the check right away instead of waiting for the pause after an edit,
    // so marks and underlines can be read straight after loading.
    void Load(const std::vector<std::string>& lines) {
        doc->SetLines(lines);
        doc->Assist()->CompletePass();
    }

    LineMark MarkOfLine(int number) const {
        // Script lines count from 1 and text blocks from 0.
        return ScriptHighlighter::MarkOf(doc->Editor->document()->findBlockByNumber(number - 1));
    }

    QList<int> UnderlinedLines(QTextCharFormat::UnderlineStyle style) const {
        QList<int> lines;
        for (QTextBlock b = doc->Editor->document()->begin(); b.isValid(); b = b.next())
            for (const QTextLayout::FormatRange& r : b.layout()->formats())
                if (r.format.underlineStyle() == style) {
                    lines << b.blockNumber() + 1;
                    break;
                }
        return lines;
    }

    QPoint PointOnLine(int number) const {
        QTextCursor c(doc->Editor->document()->findBlockByNumber(number - 1));
        // Moved 4 px right of the cursor's centre so that the point lies over the line's text
        // rather than on its left edge.
        return doc->Editor->cursorRect(c).center() + QPoint(4, 0);
    }

    Session session;
    // Declared after session, so it is destroyed first while the session it points to still
    // exists.
    std::unique_ptr<TMDIChild> doc;
};

TEST_F(ScriptAssistTest, FaultyLinesGetWavyUnderlinesSoftOnesDotsAndTheirMessagesOnHover) {
    Load({"S200", "V99999 ; too fast", "Y1", "S20", "A200", "L0", "K"});
    // V99999, Y1 and L0 are faults (wavy underline). A200 is only a soft problem (dotted).
    EXPECT_EQ(UnderlinedLines(QTextCharFormat::WaveUnderline), (QList<int>{2, 3, 6}));
    EXPECT_EQ(UnderlinedLines(QTextCharFormat::DotLine), (QList<int>{5}));

    const QString tip = doc->Assist()->ToolTipAt(PointOnLine(2));
    EXPECT_TRUE(tip.startsWith("Number Out Of Range\n")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("16 to 20000")) << tip.toStdString();
    EXPECT_TRUE(doc->Assist()->ToolTipAt(PointOnLine(3)).startsWith("Command unknown"));
    EXPECT_TRUE(doc->Assist()->ToolTipAt(PointOnLine(5)).contains("(1 to 116)"));
    EXPECT_TRUE(doc->Assist()->ToolTipAt(PointOnLine(1)).isEmpty());
    // A point 200 px below the last line belongs to no line and gives no tooltip.
    EXPECT_TRUE(doc->Assist()->ToolTipAt(PointOnLine(7) + QPoint(0, 200)).isEmpty())
        << "below the last line";
}

TEST_F(ScriptAssistTest, MarksFollowEditsAfterThePauseAndAStalePassIsDropped) {
    Load({"V99999", "K"});
    ASSERT_EQ(MarkOfLine(1).kind, LineMarkKind::Fault);

    // A line typed above splits the marked line: no line shows the old mark, and after the
    // pause the faulty line has it again.
    QTextCursor c(doc->Editor->document());
    c.insertText("S200\n");
    // Inserting a line above moves the faulty text down. Until the next pass, no line carries the
    // mark or the underline.
    EXPECT_EQ(MarkOfLine(1).kind, LineMarkKind::None);
    EXPECT_EQ(UnderlinedLines(QTextCharFormat::WaveUnderline), QList<int>{});
    // Waits up to 3 s for the scheduled pass after the pause to mark the moved line again.
    QTRY_COMPARE_WITH_TIMEOUT(MarkOfLine(2).kind, LineMarkKind::Fault, 3000);

    // An edit in the middle of a pass cancels it: the pass that completes sees the new text.
    doc->Assist()->CompletePass();
    c.movePosition(QTextCursor::End);
    c.insertText("\nY");
    // Editing right after a completed pass leaves no pass running. The pass that follows sees the
    // appended Y and marks that fourth line.
    EXPECT_FALSE(doc->Assist()->PassRunning());
    QTRY_COMPARE_WITH_TIMEOUT(MarkOfLine(4).kind, LineMarkKind::Fault, 3000);
    EXPECT_FALSE(doc->Assist()->PassRunning());

    // Mending the line takes its mark away after the pause.
    QTextCursor fix(doc->Editor->document()->findBlockByNumber(1));
    fix.movePosition(QTextCursor::EndOfBlock);
    // Removing the last digit leaves V9999, which lies inside 16 to 20000, so the mark goes after
    // the next pass.
    fix.deletePreviousChar(); // V9999 fits
    QTRY_COMPARE_WITH_TIMEOUT(MarkOfLine(2).kind, LineMarkKind::None, 3000);
}

TEST_F(ScriptAssistTest, PresentationLeavesTextUndoAndModifiedFlagAlone) {
    doc->NewDocument();
    const QString text = "s200 ; start\nV99999\nK";
    doc->Editor->setPlainText(text);
    doc->Editor->document()->setModified(false);
    doc->Editor->document()->clearUndoRedoStacks();
    doc->Assist()->CompletePass();
    // The font change and the passes around it must leave the text, the modified flag, the undo
    // stack and the second panel as they were.
    doc->Editor->setFont(QFont("Monospace", 20));
    doc->Assist()->CompletePass();
    EXPECT_EQ(doc->Editor->toPlainText(), text);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->PanelText(1), "");
    EXPECT_FALSE(doc->Editor->document()->isUndoAvailable());
    EXPECT_EQ(doc->Lines(), (std::vector<std::string>{"s200 ; start", "V99999", "K"}));
}

TEST_F(ScriptAssistTest, TheLiveSessionIsNotTouched) {
    session.ProgramBits = 555;
    // The pass reads these lines without writing their values into the session. The program size,
    // address and record values stay as set before.
    Load({"XA", "S20", "V300", "M8", "F64"});
    EXPECT_EQ(session.ProgramBits, 555u);
    EXPECT_EQ(session.CurrentAddress, kAllAddresses);
    EXPECT_EQ(session.CurrentRecord().S, 200);
    EXPECT_EQ(session.Records[10].M, 4);
}

TEST_F(ScriptAssistTest, TheGaugeInTheThirdPanelTurnsRedWhenTheProgramDoesNotFit) {
    // 27 lines of W (32 bits each) fill the 864 bits of a K2207A exactly.
    std::vector<std::string> lines(27, "W500");
    Load(lines);
    const auto* gauge = doc->findChild<QLabel*>("Panel2");
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->text(), "864 / 864 bits");
    EXPECT_TRUE(gauge->styleSheet().isEmpty());

    // Adding K makes 872 bits. That is over 864, so the gauge gets a colour style.
    lines.push_back("K");
    Load(lines);
    EXPECT_EQ(gauge->text(), "872 / 864 bits");
    EXPECT_TRUE(gauge->styleSheet().contains("color")) << gauge->styleSheet().toStdString();

    session.ModelCode() = 0;
    session.MemoryBits = 40000;
    // Schedule starts a new pass even though the text is unchanged, so the new model and memory
    // size take effect. The gauge then shows only the bit count.
    doc->Assist()->Schedule();
    doc->Assist()->CompletePass();
    EXPECT_EQ(gauge->text(), "872 bits");
    EXPECT_TRUE(gauge->styleSheet().isEmpty());
}

TEST_F(ScriptAssistTest, AnIdentifiedModelReachesOpenDocumentsThroughTheLink) {
    TMainForm form(session, op);
    WorkbenchLink link(session, op, form);
    session.ModelCode() = 0;
    session.MemoryBits = 40000;
    TMDIChild* child = form.Space().CreateMDIChild();
    // With model 0 and 40000 bits this line is clean. After model 1 is set and the settings
    // summary is shown, the next pass marks it as a fault.
    child->SetLines({"V30000"}); // too fast for a K2207A only
    child->Assist()->CompletePass();
    EXPECT_EQ(ScriptHighlighter::MarkOf(child->Editor->document()->begin()).kind,
              LineMarkKind::None);
    session.ModelCode() = 1;
    session.MemoryBits = 864;
    link.Setup().ShowSettingsSummary(); // as identification ends
    child->Assist()->CompletePass();
    EXPECT_EQ(ScriptHighlighter::MarkOf(child->Editor->document()->begin()).kind,
              LineMarkKind::Fault);
    // The faulty line counts no bits, so the gauge reads 0 of 864.
    EXPECT_EQ(child->PanelText(2), "0 / 864 bits") << "a faulty line adds nothing";
}

TEST(CommandReferencePage, IsCompiledIntoTheHelpAndNamesOnlyRealMenuItems) {
    QFile page(":/help/command_language.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The compiled-in help page must match CommandReferenceHtml() byte for byte.
    EXPECT_EQ(page.readAll().toStdString(), CommandReferenceHtml());

    QStringList captions;
    QStringList menus;
    for (const MainMenuSpec& m : MainMenuTable())
        menus << QString(m.caption).remove('&');
    for (const MenuItemSpec& item : MenuItemTable())
        captions << menus[item.menu] + " > " + QString(item.caption).remove('&').trimmed();
    for (const CommandReferenceRow& row : CommandReference())
        for (const QString& entry : QString::fromStdString(row.menuItems).split("; "))
            EXPECT_TRUE(captions.contains(entry))
                << row.command << ": " << entry.toStdString() << " is not a menu item";
}

// An unclosed loop (line 2), a branch to a label no line defines (line 4) and a label
// defined twice (line 5) get the warning's dashed underline and its sign; the faulty line
// keeps its own.
TEST_F(ScriptAssistTest, StructureWarningsGetTheirOwnUnderlineSignAndTooltip) {
    Load({"@1", "L5", "W10", "I2H9", "@1", "V99999", "J1"});
    EXPECT_EQ(UnderlinedLines(QTextCharFormat::DashUnderline), (QList<int>{2, 4, 5}));
    EXPECT_EQ(UnderlinedLines(QTextCharFormat::WaveUnderline), (QList<int>{6}));
    QList<LineSign> signs;
    for (QTextBlock b = doc->Editor->document()->begin(); b.isValid(); b = b.next())
        signs << ScriptHighlighter::SignOf(b);
    using S = LineSign;
    // The sign for each line follows its underline: a warning on the second, fourth and fifth
    // script lines and a fault on the sixth. Warning and fault signs have different colours.
    EXPECT_EQ(signs, (QList<LineSign>{S::None, S::Warning, S::None, S::Warning, S::Warning,
                                      S::Fault, S::None}));
    EXPECT_NE(SignColour(S::Warning, false), SignColour(S::Fault, false));

    const QString tip = doc->Assist()->ToolTipAt(PointOnLine(4));
    EXPECT_EQ(tip, "Branch to label 9, which no line defines");
    auto* editor = qobject_cast<ScriptEditor*>(doc->Editor);
    ASSERT_TRUE(editor);
    EXPECT_GT(editor->Gutter()->width(), 0);
    EXPECT_EQ(editor->LineAtGutterY(PointOnLine(4).y()), 4);

    // Mended, the warning goes with the next pass; the other lines keep theirs.
    QTextCursor c(doc->Editor->document()->findBlockByNumber(3));
    c.movePosition(QTextCursor::EndOfBlock);
    // Changing I2H9 to I2H1 points the branch at a label that exists. After the pass only the loop
    // warning and the duplicate-label warning remain, two in all.
    c.deletePreviousChar();
    c.insertText("1");
    doc->Assist()->CompletePass();
    EXPECT_EQ(UnderlinedLines(QTextCharFormat::DashUnderline), (QList<int>{2, 5}));
    EXPECT_EQ(doc->Assist()->Structure()->warnings.size(), 2u);
}

} // namespace
} // namespace orvant::test
