// F1 in the running workbench opens the topic of the window it is pressed in: a calculator,
// the trace window, a document (the contents), the Real Move panel and a command dialog.

#include "realmove/trealmove_dlg.h"
#include "workbench_fixture.h"
#include "workspace/help_router.h"
#include "workspace/help_viewer.h"
#include "workspace/tmdi_child.h"
#include "workspace/trace_view.h"
#include "workspace/ttrace_win.h"
#include "workspace/workspace.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>

namespace orvant::test {
namespace {

class WindowHelpTest : public WorkbenchFixture {
protected:
    void SetUp() override {
        WorkbenchFixture::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Makes `window` the active window and waits until activation changes still on their way
    // (from a help window that closed) have come in.
    static void Activate(QWidget* window) {
        for (int settled = 0, round = 0; settled < 3 && round < 200; ++round) {
            QTest::qWait(1);
            if (QApplication::activeWindow() == window) {
                ++settled;
            } else {
                settled = 0;
                window->activateWindow();
            }
        }
        ASSERT_EQ(QApplication::activeWindow(), window);
    }

    // Presses F1 in the focused widget; the topic the help then shows, 0 when it did not open.
    int F1Topic() {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return -1;
        QTest::keyClick(focus, Qt::Key_F1);
        THelpViewer* viewer = form->Help().HelpViewer();
        if (!viewer || !viewer->isVisible())
            return 0;
        const int topic = viewer->CurrentTopic();
        viewer->close();
        Activate(focus->window());
        return topic;
    }

    // A dialog step that presses F1 in the dialog's focused control, notes the topic and
    // closes the dialog with its Cancel button.
    std::function<bool(QDialog&)> F1InDialog(int& topic) {
        return [this, &topic](QDialog& d) {
            Activate(&d);
            topic = F1Topic();
            return ScriptedOperator::pressButton(d, false);
        };
    }
};

TEST_F(WindowHelpTest, F1OpensTheTopicOfTheWindowItIsPressedIn) {
    TMDIChild* doc = form->Space().CreateMDIChild();
    doc->Editor->setFocus();
    EXPECT_EQ(F1Topic(), 1) << "a document: the contents";

    form->Space().TraceWin()->Editor->setFocus();
    form->Space().MdiArea()->setActiveSubWindow(form->Space().TraceWin());
    EXPECT_EQ(F1Topic(), 10306) << "the trace window";

    form->Action("MotionCalculator1")->trigger();
    QMdiSubWindow* calculator = form->Space().MdiArea()->activeSubWindow();
    ASSERT_TRUE(calculator);
    ASSERT_EQ(calculator->windowTitle(), "Motion Calculator");
    ASSERT_TRUE(calculator->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(F1Topic(), 10308) << "a motion calculator";

    int panelTopic = 0;
    op.dialogs.push_back(F1InDialog(panelTopic));
    form->Action("RealMove1")->trigger();
    EXPECT_EQ(panelTopic, kRealMoveHelpContext) << "the Real Move panel: its own page";
    EXPECT_EQ(HelpTopicPath(kRealMoveHelpContext), ":/help/10901.html");

    int velocityTopic = 0;
    op.dialogs.push_back(F1InDialog(velocityTopic));
    form->Action("Velocity1")->trigger();
    EXPECT_EQ(velocityTopic, 10603) << "a command dialog: its own topic";

    Activate(form.get());
    form->Space().MdiArea()->setFocus();
    EXPECT_EQ(F1Topic(), 1) << "the main window: the contents";
}

} // namespace
} // namespace orvant::test
