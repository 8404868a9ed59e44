// The outline panel: the active script's structure as a tree, an entry that moves the caret,
// the Window menu's item, and the panel's state kept per user, also when that file is
// hostile. And the editor's two label keys.

#include "language/session.h"
#include "support/file_size_limit.h"
#include "workspace/label_navigation.h"
#include "workspace/script_assist.h"
#include "workspace/structure_outline.h"
#include "workspace/tmdi_child.h"
#include "workspace/ttrace_win.h"
#include "workspace/window_layouts.h"
#include "workspace/workspace.h"
#include "workspace_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

#include <sys/stat.h>

#include <functional>
#include <optional>

namespace orvant::test {
namespace {

// A loop without its end (line 2), a label defined twice (line 4) and a jump to a label no
// line defines (line 6); every line passes the check.
const std::vector<std::string> kThreeWarnings = {"@1", "L5", "W10", "@1", "I3H1", "J9"};

int CaretLine(const TMDIChild* doc) {
    return doc->Editor->textCursor().blockNumber() + 1;
}

QStringList Texts(const QTreeWidgetItem* parent) {
    QStringList texts;
    for (int i = 0; i < parent->childCount(); ++i)
        texts << parent->child(i)->text(0);
    return texts;
}

class StructureOutlineTest : public MainFormFixture {
protected:
    TMDIChild* NewScript(const std::vector<std::string>& lines) {
        form->RunMenuCommand("FileNewItemClick");
        TMDIChild* doc = form->Space().ActiveDocument();
        doc->SetLines(lines);
        doc->Assist()->CompletePass();
        return doc;
    }
    StructureOutline& Outline() { return form->Outline(); }
    QTreeWidget* Tree() { return Outline().Tree(); }
};

TEST_F(StructureOutlineTest, ShowsTheActiveScriptAndAnEntryMovesTheCaret) {
    TMDIChild* doc = NewScript(kThreeWarnings);
    QAction* item = form->Action("Outline1");
    ASSERT_TRUE(item);
    EXPECT_FALSE(Outline().IsShown()) << "hidden until the operator asks for it";
    QApplication::setActiveWindow(form.get());
    item->trigger();
    ASSERT_TRUE(Outline().IsShown());
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(Tree()->hasFocus());
    EXPECT_EQ(Outline().ShownDocument(), doc);

    QStringList groups = Texts(Tree()->invisibleRootItem());
    EXPECT_EQ(groups, (QStringList{"Labels (1)", "Loops (1)", "Subroutines (0)", "Warnings (3)"}));
    QTreeWidgetItem* labels = Tree()->topLevelItem(0);
    EXPECT_EQ(Texts(labels), (QStringList{"@1   line 1"}));
    EXPECT_EQ(Texts(labels->child(0)), (QStringList{"line 5: I3H1"}));
    EXPECT_EQ(Texts(Tree()->topLevelItem(1)), QStringList{"L5   line 2, no end of loop"});
    QTreeWidgetItem* warnings = Tree()->topLevelItem(3);
    ASSERT_EQ(warnings->childCount(), 3);
    EXPECT_EQ(warnings->child(2)->text(0), "line 6: Jump to label 9, which no line defines");

    // From the keyboard: an entry and Enter put the caret on its line, in the document.
    Tree()->setCurrentItem(warnings->child(2));
    QTest::keyClick(Tree(), Qt::Key_Return);
    EXPECT_EQ(CaretLine(doc), 6);
    EXPECT_TRUE(doc->Editor->hasFocus());

    // The tree follows the script a pass after an edit.
    doc->SetLines({"W10", "E"});
    doc->Assist()->CompletePass();
    groups = Texts(Tree()->invisibleRootItem());
    EXPECT_EQ(groups, (QStringList{"Labels (0)", "Loops (0)", "Subroutines (0)", "Warnings (1)"}));

    item->trigger();
    EXPECT_FALSE(Outline().IsShown());
    EXPECT_FALSE(item->isChecked());
}

TEST_F(StructureOutlineTest, FollowsTheActiveDocumentAndKeepsItBehindTheTraceWindow) {
    TMDIChild* first = NewScript({"@4", "J4"});
    TMDIChild* second = NewScript({"L2", "E"});
    form->Action("Outline1")->trigger();
    EXPECT_EQ(Outline().ShownDocument(), second);
    form->Space().MdiArea()->setActiveSubWindow(first);
    QApplication::processEvents();
    EXPECT_EQ(Outline().ShownDocument(), first);
    EXPECT_EQ(Tree()->topLevelItem(0)->text(0), "Labels (1)");
    form->Space().MdiArea()->setActiveSubWindow(form->Space().MdiArea()->subWindowList().first());
    QApplication::processEvents();
    EXPECT_EQ(Outline().ShownDocument(), first) << "the trace window shows no structure";
}

// The panel takes its room from the workspace: the tiled documents and the docked trace
// window move into what is left, and back when it goes.
TEST_F(StructureOutlineTest, TheDocumentsAndTheTraceWindowKeepToTheRoomLeft) {
    TMDIChild* doc = NewScript({"K"});
    form->RunMenuCommand("WindowTileItemClick");
    const int before = form->Space().ClientWidth();
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        form->Action("Outline1")->trigger();
        QApplication::processEvents();
        EXPECT_EQ(form->Space().ClientWidth() < before, shown);
        const QRect trace = form->Space().TraceWin()->geometry();
        EXPECT_EQ(trace.right(), form->Space().ClientWidth() - 6);
        EXPECT_LT(trace.right(), form->Space().MdiArea()->width());
        EXPECT_LE(doc->geometry().right(), trace.left());
    }
}

TEST_F(StructureOutlineTest, TheLabelKeysGoToTheDefinitionAndListTheReferences) {
    QApplication::setActiveWindow(form.get());
    TMDIChild* doc = NewScript({"@5", "W10", "I1H5", "J 05 ; back", "J6", "K"});
    doc->Editor->setFocus();
    LabelNavigation::MoveCaretToLine(doc->Editor, 4);
    QTest::keyClick(doc->Editor, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(CaretLine(doc), 1);

    // A jump to a label no line defines, and a line that names none: the default sound.
    op.events.clear();
    LabelNavigation::MoveCaretToLine(doc->Editor, 5);
    QTest::keyClick(doc->Editor, Qt::Key_J, Qt::ControlModifier);
    LabelNavigation::MoveCaretToLine(doc->Editor, 2);
    QTest::keyClick(doc->Editor, Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(op.events, (QStringList{"Sound: Default", "Sound: Default"}));
    EXPECT_EQ(CaretLine(doc), 2);

    LabelNavigation::MoveCaretToLine(doc->Editor, 1);
    QTest::keyClick(doc->Editor, Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    auto* list = doc->Editor->findChild<QMenu*>("LabelReferences");
    ASSERT_TRUE(list);
    QStringList entries;
    for (QAction* a : list->actions())
        entries << a->text();
    EXPECT_EQ(entries, (QStringList{"Line 1: @5  (definition)", "Line 3: I1H5", "Line 4: J 05"}));
    list->actions().at(2)->trigger();
    EXPECT_EQ(CaretLine(doc), 4);
}

// The panel alone in a frame of its own, with its settings at a path of the test's choice.
struct Frame {
    explicit Frame(ScriptedOperator& op, const QString& settings)
        : space(session, op, window), layouts(space),
          outline(window, space, layouts, op, settings) {}
    Session session;
    QMainWindow window;
    Workspace space;
    WindowLayouts layouts;
    StructureOutline outline;
};

TEST_F(StructureOutlineTest, ThePanelsStateIsKeptPerUser) {
    const QString settings = Path("config/orvant/outline.conf");
    {
        Frame frame(op, settings);
        EXPECT_FALSE(frame.outline.IsShown());
        frame.outline.Outline1Click();
        frame.window.addDockWidget(Qt::LeftDockWidgetArea, frame.outline.Dock());
    }
    EXPECT_EQ(Read(settings), "shown=1\nside=left\nfloating=0\n");
    {
        Frame frame(op, settings);
        frame.window.show();
        EXPECT_TRUE(frame.outline.IsShown());
        EXPECT_EQ(frame.window.dockWidgetArea(frame.outline.Dock()), Qt::LeftDockWidgetArea);
        frame.outline.Outline1Click();
    }
    EXPECT_EQ(Read(settings), "shown=0\nside=left\nfloating=0\n");
    EXPECT_TRUE(op.events.isEmpty()) << op.events.join("\n").toStdString();
}

// A settings file that could not be read is never written over, and a write that fails says
// why; the panel itself works on.
TEST_F(StructureOutlineTest, AHostileOrUnwritableSettingsFileIsReportedAndLeftAlone) {
    struct Case {
        const char* name;
        // Makes the folder `dir` and what stands at `file` (dir/orvant/outline.conf).
        std::function<void(const QString& dir, const QString& file)> prepare;
        bool fullFileSystem;
        const char* box;  // the start of the first box shown
        QByteArray after; // the file afterwards (for a regular file)
    };
    const QByteArray big(5000, 'x');
    const Case cases[] = {
        {"a FIFO",
         [](const QString&, const QString& file) {
             ASSERT_EQ(::mkfifo(file.toLocal8Bit().constData(), 0600), 0);
         },
         false,
         "Warning: The outline's settings are not kept: ",
         {}},
        {"far too large", [&](const QString&, const QString& file) { Write(file, big); }, false,
         "Warning: The outline's settings are not kept: ", big},
        {"its folder is a file",
         [](const QString& dir, const QString&) {
             QDir(dir).removeRecursively();
             QDir().mkpath(dir.section('/', 0, -2));
             Write(dir, "x");
         },
         false,
         "Warning: Cannot keep the outline's settings in ",
         {}},
        {"the file system takes nothing more",
         [](const QString&, const QString& file) { Write(file, "shown=0\n"); }, true,
         "Warning: Cannot keep the outline's settings in ", "shown=0\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = Path(QString("case%1/orvant").arg(n++));
        const QString file = dir + "/outline.conf";
        QDir().mkpath(dir);
        c.prepare(dir, file);
        op.events.clear();
        Frame frame(op, file);
        {
            std::optional<FileSizeLimit> limit;
            if (c.fullFileSystem)
                limit.emplace(4);
            frame.outline.Outline1Click();
            frame.outline.Outline1Click();
        }
        EXPECT_FALSE(frame.outline.IsShown());
        ASSERT_GE(op.events.size(), 1);
        EXPECT_TRUE(op.events.first().startsWith(c.box)) << op.events.first().toStdString();
        if (!c.after.isEmpty()) {
            EXPECT_EQ(Read(file), c.after);
        }
    }
}

} // namespace
} // namespace orvant::test
