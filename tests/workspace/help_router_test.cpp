// Help: topics with the contents as fall-back, F1 on menu items, in dialogs and in the
// workspace's child windows.

#include "language/session.h"
#include "workspace/app_operator.h"
#include "workspace/help_viewer.h"
#include "workspace/start_up.h"
#include "workspace/tabout_box.h"
#include "workspace/tmain_form.h"
#include "workspace/tmdi_child.h"
#include "workspace/trace_view.h"
#include "workspace/ttrace_win.h"
#include "workspace/workspace.h"
#include "workspace_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <memory>

namespace orvant::test {
namespace {

using HelpRouterTest = MainFormFixture;

TEST_F(HelpRouterTest, HelpOpensTopicsAndFallsBackToTheContents) {
    struct Case {
        int context;
        int shown;
    };
    // Known topics are shown as asked; 99999 and 0 have no page of their own and fall back to the
    // contents, topic 1, whose page is qrc:/help/1.html.
    const Case cases[] = {{1, 1}, {10101, 10101}, {10306, 10306}, {99999, 1}, {0, 1}};
    for (const Case& c : cases) {
        form->Help().ShowHelp(c.context);
        ASSERT_TRUE(form->Help().HelpViewer());
        EXPECT_EQ(form->Help().HelpViewer()->CurrentTopic(), c.shown) << c.context;
        EXPECT_FALSE(form->Help().HelpViewer()->Browser()->toPlainText().isEmpty()) << c.context;
        EXPECT_EQ(form->Help().HelpViewer()->Browser()->source().toString(),
                  QString("qrc:/help/%1.html").arg(c.shown));
    }
    // Once the viewer is closed, the Help2 action shows it again on the contents.
    form->Help().HelpViewer()->close();
    form->Action("Help2")->trigger();
    EXPECT_TRUE(form->Help().HelpViewer()->isVisible());
    EXPECT_EQ(form->Help().HelpViewer()->CurrentTopic(), 1);
}

TEST_F(HelpRouterTest, F1OnAHighlightedMenuItemOpensItsTopic) {
    QMenu* file = form->MainMenus()[0];
    file->popup(QPoint(0, 0));
    // FileSaveAsItem is highlighted, so F1 opens its topic 10105 and closes the menu.
    file->setActiveAction(form->Action("FileSaveAsItem"));
    QTest::keyClick(file, Qt::Key_F1);
    ASSERT_TRUE(form->Help().HelpViewer());
    EXPECT_EQ(form->Help().HelpViewer()->CurrentTopic(), 10105);
    EXPECT_FALSE(file->isVisible());
}

TEST_F(HelpRouterTest, F1InAnOpenMenuWithNoItemHighlightedOpensThatMenusTopic) {
    const struct {
        int menu;
        int topic;
    } cases[] = {{0, 10100}, {1, 10200}, {2, 10300}, {6, 10700}, {8, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topic);
        QMenu* menu = form->MainMenus()[c.menu];
        menu->popup(QPoint(0, 0));
        // Nothing highlighted, so F1 must use the menu's own topic rather than an item's.
        menu->setActiveAction(nullptr);
        ASSERT_EQ(menu->activeAction(), nullptr);
        QTest::keyClick(menu, Qt::Key_F1);
        ASSERT_TRUE(form->Help().HelpViewer());
        EXPECT_EQ(form->Help().HelpViewer()->CurrentTopic(), c.topic);
        EXPECT_FALSE(menu->isVisible());
        form->Help().HelpViewer()->close();
    }
}

// The help that F1 opened from a dialog is read, scrolled and navigated by the operator's
// keys while the dialog stays open over the main window.
TEST_F(HelpRouterTest, TheHelpOfAnOpenDialogCanBeUsedWhileTheDialogStaysOpen) {
    AppOperator appOperator;
    appOperator.setParentWidget(form.get());
    QDialog dialog(form.get());
    dialog.setProperty("helpContext", 10704);
    auto* field = new QLineEdit(&dialog);
    bool dialogOpenThroughout = true;
    int scrolled = 0;
    QString navigatedTo;
    // Runs once runDialog's modal loop is running, so every key below is sent while the dialog is
    // open.
    QTimer::singleShot(0, [&] {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F1);
        THelpViewer* viewer = form->Help().HelpViewer();
        if (!viewer) {
            ADD_FAILURE() << "no help viewer";
            // Ends the modal loop, so runDialog returns instead of waiting.
            dialog.reject();
            return;
        }
        viewer->resize(320, 160); // small enough to scroll
        viewer->Browser()->setFocus();
        QCoreApplication::processEvents();
        // Through the window system, where a window blocked by a modal one gets nothing.
        QTest::keyClick(viewer->windowHandle(), Qt::Key_PageDown);
        QTest::keyClick(viewer->windowHandle(), Qt::Key_PageDown);
        scrolled = viewer->Browser()->verticalScrollBar()->value();
        // Alt+C leads to the contents page, checked through navigatedTo below.
        QTest::keyClick(viewer->windowHandle(), Qt::Key_C, Qt::AltModifier);
        navigatedTo = viewer->Browser()->source().toString();
        dialogOpenThroughout = dialog.isVisible();
        // Accepting makes runDialog return true, which the check below needs.
        dialog.accept();
    });
    EXPECT_TRUE(appOperator.runDialog(dialog));
    EXPECT_TRUE(dialogOpenThroughout);
    EXPECT_GT(scrolled, 0);
    EXPECT_EQ(navigatedTo, "qrc:/help/1.html");
}

TEST_F(HelpRouterTest, F1InADialogOpensTheTopicOfItsHelpContext) {
    QDialog dialog(form.get());
    dialog.setProperty("helpContext", 10704);
    auto* edit = new QLabel("x", &dialog);
    // A QLabel takes no focus by default; StrongFocus lets it hold the focus, so F1 starts inside
    // the dialog, which holds the helpContext 10704.
    edit->setFocusPolicy(Qt::StrongFocus);
    dialog.show();
    QTest::keyClick(edit, Qt::Key_F1);
    ASSERT_TRUE(form->Help().HelpViewer());
    EXPECT_EQ(form->Help().HelpViewer()->CurrentTopic(), 10704);
}

TEST_F(HelpRouterTest, F1InAChildWindowOpensTheTopicOfThatWindow) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TMDIChild* doc = form->Space().CreateMDIChild();
    auto* body = new QLineEdit;
    auto* own = new QMdiSubWindow;
    own->setWidget(body);
    own->setProperty("helpContext", 10705);
    form->Space().MdiArea()->addSubWindow(own);
    own->show();
    TTraceWin* trace = form->Space().TraceWin();
    const struct {
        const char* name;
        QMdiSubWindow* child;
        QWidget* focus;
        int topic;
    } cases[] = {
        {"trace window", trace, trace->Editor, 10306},
        {"document: the contents", doc, doc->Editor, 1},
        {"a child window with a topic of its own", own, body, 10705},
        {"the trace window again", trace, trace->Editor, 10306},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->Space().MdiArea()->setActiveSubWindow(c.child);
        c.focus->setFocus();
        // The key must start at this widget, or F1 would be judged by another window.
        ASSERT_EQ(QApplication::focusWidget(), c.focus);
        QTest::keyClick(c.focus, Qt::Key_F1);
        ASSERT_TRUE(form->Help().HelpViewer());
        EXPECT_TRUE(form->Help().HelpViewer()->isVisible());
        EXPECT_EQ(form->Help().HelpViewer()->CurrentTopic(), c.topic);
        form->Help().HelpViewer()->close();
        // The viewer may take activation; the main window is made active again so the next case
        // starts from it.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
}

} // namespace
} // namespace orvant::test
