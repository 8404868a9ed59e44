// The File and Edit items on the documents and the trace window.

#include "language/session.h"
#include "workspace/tmain_form.h"
#include "workspace/tmdi_child.h"
#include "workspace/trace_view.h"
#include "workspace/ttrace_win.h"
#include "workspace_fixture.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include <memory>

namespace orvant::test {
namespace {

// The fixture supplies form and op, and adds a helper for opening a document.
class WorkspaceCommandsTest : public MainFormFixture {
protected:
    // Open writes the file and queues it as the answer to the next file dialog. It runs the Open
    // menu command and returns whatever document is then active.
    TMDIChild* Open(const QString& name, const QByteArray& content = "K\r\n") {
        Write(Path(name), content);
        op.files.push_back(Chosen(Path(name)));
        form->RunMenuCommand("FileOpenItemClick");
        return form->Space().ActiveDocument();
    }

    QRect Rect(QMdiSubWindow* w) const { return w->geometry(); }
};

TEST_F(WorkspaceCommandsTest, EditCommandsActOnTheActiveDocumentOnly) {
    TMDIChild* d = Open("a.TSF", "S200\r\n");
    d->Editor->selectAll();
    form->RunMenuCommand("EditCut");
    EXPECT_TRUE(d->Lines().empty());
    form->RunMenuCommand("Undo1Click");
    EXPECT_EQ(d->Lines(), std::vector<std::string>{"S200"});
    d->Editor->selectAll();
    form->RunMenuCommand("EditCopy");
    d->Editor->moveCursor(QTextCursor::End);
    form->RunMenuCommand("EditPaste");
    // The copy covered the whole text and the paste went at the end, so "S200" is doubled with no
    // line break.
    EXPECT_EQ(d->Lines(), std::vector<std::string>{"S200S200"});

    // With the trace window active, ActiveDocument is null. The edit and save commands that follow
    // then have no target: d must stay unchanged and no save event may appear.
    form->Space().TraceWin()->Trace1Click();
    ASSERT_EQ(form->Space().ActiveDocument(), nullptr);
    form->RunMenuCommand("EditPaste");
    form->RunMenuCommand("EditCut");
    form->RunMenuCommand("Undo1Click");
    EXPECT_EQ(d->Lines(), std::vector<std::string>{"S200S200"});
    form->RunMenuCommand("FileSaveItemClick"); // nothing to save
    form->RunMenuCommand("FileSaveAsItemClick");
    EXPECT_TRUE(op.events.filter("File: Save").isEmpty());
}

TEST_F(WorkspaceCommandsTest, FontsGoToEveryDocumentAndToTheTrace) {
    TMDIChild* a = Open("a.TSF");
    TMDIChild* b = Open("b.TSF");
    QFont chosen("DejaVu Sans Mono");
    chosen.setPixelSize(17);
    op.fonts.push_back(chosen);
    // The document font goes to both open documents, but not to the trace window. b's caret stays
    // at offset 0.
    form->RunMenuCommand("Font1Click");
    EXPECT_EQ(a->Editor->font().pixelSize(), 17);
    EXPECT_EQ(b->Editor->font().pixelSize(), 17);
    EXPECT_EQ(b->CaretOffset(), 0);
    EXPECT_NE(form->Space().TraceWin()->Editor->font().pixelSize(), 17);

    // A nullopt font stands for a cancelled font dialog, which must leave the trace font
    // unchanged.
    op.fonts.push_back(std::nullopt); // cancelled
    form->RunMenuCommand("TraceFont1Click");
    EXPECT_NE(form->Space().TraceWin()->Editor->font().pixelSize(), 17);
    op.fonts.push_back(chosen);
    form->RunMenuCommand("TraceFont1Click");
    EXPECT_EQ(form->Space().TraceWin()->Editor->font().pixelSize(), 17);
    // Three Font events come from three dialogs shown, including the cancelled one.
    EXPECT_EQ(op.events.filter("Font").size(), 3);
}

TEST_F(WorkspaceCommandsTest, OpenAppliesTheFilterExtensionAndCancelStillReappliesTheLayout) {
    Write(Path("prog.TSF"), "V1000\r\n");
    // The name has no extension. With filter index 1, Open resolves it to prog.TSF, as the next
    // check shows.
    FileChoice c = Chosen(Path("prog"), 1);
    // A read-only choice opens the editor read-only.
    c.readOnly = true;
    op.files.push_back(c);
    form->RunMenuCommand("FileOpenItemClick");
    ASSERT_TRUE(form->Space().ActiveDocument());
    EXPECT_EQ(form->Space().ActiveDocument()->FileName, Path("prog.TSF"));
    EXPECT_TRUE(form->Space().ActiveDocument()->Editor->isReadOnly());
    form->Layouts().SetModes(LayoutMode::Cascaded);
    // An empty FileChoice is a cancelled open dialog.
    op.files.push_back(FileChoice{});
    // The trace is moved to top 0 first, so only a reapplied cascade layout can bring its top back
    // to 1.
    form->Space().TraceWin()->setGeometry(0, 0, 155, 10);
    form->RunMenuCommand("FileOpenItemClick");
    // Two children remain, the trace and prog.TSF, since the cancelled open added nothing.
    EXPECT_EQ(form->Space().ChildCount(), 2);
    EXPECT_EQ(Rect(form->Space().TraceWin()).top(), 1) << "the layout was applied again";
}

TEST_F(WorkspaceCommandsTest, CloseOfTheTraceWindowOnlyMinimisesIt) {
    form->Space().TraceWin()->Trace1Click();
    // Closing the trace window keeps it as a child and only minimises it. The Trace1 action then
    // restores it.
    form->RunMenuCommand("FileCloseItemClick");
    EXPECT_EQ(form->Space().ChildCount(), 1);
    EXPECT_TRUE(form->Space().TraceWin()->isMinimized());
    form->Action("Trace1")->trigger();
    EXPECT_FALSE(form->Space().TraceWin()->isMinimized());
    form->Space().AppendTraceLine("V1000\t;1");
    // Clear empties the trace editor entirely.
    form->Action("ClearTracewindow1")->trigger();
    EXPECT_EQ(form->Space().TraceWin()->Editor->LineCount(), 0u);
}

} // namespace
} // namespace orvant::test
