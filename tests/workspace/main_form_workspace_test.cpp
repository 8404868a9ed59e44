// The main window's enabling and its Window menu's list of children.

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

class MainFormTest : public MainFormFixture {
protected:
    // Writes the file, queues it as the file-dialog answer and runs the open command. It returns
    // the active document, which is the one just opened.
    TMDIChild* Open(const QString& name, const QByteArray& content = "K\r\n") {
        Write(Path(name), content);
        op.files.push_back(Chosen(Path(name)));
        form->RunMenuCommand("FileOpenItemClick");
        return form->Space().ActiveDocument();
    }

    QRect Rect(QMdiSubWindow* w) const { return w->geometry(); }
};

TEST_F(MainFormTest, EnablingFollowsTheChildCount) {
    struct Expect {
        int n;
        bool firstGroup, layoutButtons, run;
    };
    // The trace window alone, then one and two documents.
    const Expect steps[] = {{1, true, false, false}, {2, true, false, true}, {3, true, true, true}};
    for (const Expect& e : steps) {
        SCOPED_TRACE(e.n);
        if (e.n > 1)
            Open(QString("d%1.TSF").arg(e.n));
        ASSERT_EQ(form->Space().ChildCount(), e.n);
        for (const char* a : {"FileCloseItem", "FileSaveItem", "FileSaveAsItem", "EditCutItem",
                              "EditCopyItem", "EditPasteItem", "WindowCascadeItem",
                              "WindowTileItem", "WindowArrangeItem", "WindowMinimizeItem"})
            EXPECT_EQ(form->Action(a)->isEnabled(), e.firstGroup) << a;
        for (const char* b : {"SaveBtn", "CutBtn", "CopyBtn", "PasteBtn"})
            EXPECT_EQ(form->Button(b)->isEnabled(), e.firstGroup) << b;
        for (const char* b : {"TilleBtn", "CascadeBtn", "MaximizeBtn"})
            EXPECT_EQ(form->Button(b)->isEnabled(), e.layoutButtons) << b;
        EXPECT_EQ(form->Button("RunBtn")->isEnabled(), e.run);
    }
    // Closing the active document leaves two children: the layout buttons go off again, while Run
    // stays on.
    form->RunMenuCommand("FileCloseItemClick");
    EXPECT_EQ(form->Space().ChildCount(), 2);
    EXPECT_FALSE(form->Button("TilleBtn")->isEnabled());
    EXPECT_TRUE(form->Button("RunBtn")->isEnabled());
}

TEST_F(MainFormTest, TheWindowMenuListsEveryChildAndActivatesTheChosenOne) {
    TMDIChild* a = Open("a.TSF");
    Open("b.TSF");
    QMenu* menu = form->MainMenus()[2];
    emit menu->aboutToShow();
    // Sending aboutToShow a second time checks that the child list is rebuilt each time, not
    // appended to.
    emit menu->aboutToShow(); // built afresh each time, never twice
    QStringList entries;
    QAction* first = nullptr;
    for (QAction* act : menu->actions())
        if (act->text().startsWith('&') && act->text().at(1).isDigit()) {
            entries << act->text() + (act->isChecked() ? " *" : "");
            if (act->text().endsWith("a.TSF"))
                first = act;
        }
    // The check mark is on b.TSF, the active child because it was opened last.
    EXPECT_EQ(entries, (QStringList{"&1 Trace Window", "&2 a.TSF", "&3 b.TSF *"}));
    ASSERT_TRUE(first);
    // Triggering an entry must make its child the active document.
    first->trigger();
    EXPECT_EQ(form->Space().ActiveDocument(), a);
}

} // namespace
} // namespace orvant::test
