// Help: topics with the contents as fall-back, F1 on menu items, in dialogs and in the
// workspace's child windows.

#include "language/session.h"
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
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>

#include <memory>

namespace orvant::test {
namespace {

using HelpRouterTest = MainFormFixture;

TEST_F(HelpRouterTest, HelpOpensTopicsAndFallsBackToTheContents) {
    struct Case {
        int context;
        int shown;
    };
    const Case cases[] = {{1, 1}, {10101, 10101}, {10306, 10306}, {99999, 1}, {0, 1}};
    for (const Case& c : cases) {
        form->Help().ShowHelp(c.context);
        ASSERT_TRUE(form->Help().HelpViewer());
        EXPECT_EQ(form->Help().HelpViewer()->CurrentTopic(), c.shown) << c.context;
        EXPECT_FALSE(form->Help().HelpViewer()->Browser()->toPlainText().isEmpty()) << c.context;
        EXPECT_EQ(form->Help().HelpViewer()->Browser()->source().toString(),
                  QString("qrc:/help/%1.html").arg(c.shown));
    }
    form->Help().HelpViewer()->close();
    form->Action("Help2")->trigger();
    EXPECT_TRUE(form->Help().HelpViewer()->isVisible());
    EXPECT_EQ(form->Help().HelpViewer()->CurrentTopic(), 1);
}

TEST_F(HelpRouterTest, F1OnAHighlightedMenuItemOpensItsTopic) {
    QMenu* file = form->MainMenus()[0];
    file->popup(QPoint(0, 0));
    file->setActiveAction(form->Action("FileSaveAsItem"));
    QTest::keyClick(file, Qt::Key_F1);
    ASSERT_TRUE(form->Help().HelpViewer());
    EXPECT_EQ(form->Help().HelpViewer()->CurrentTopic(), 10105);
    EXPECT_FALSE(file->isVisible());
}

TEST_F(HelpRouterTest, F1InADialogOpensTheTopicOfItsHelpContext) {
    QDialog dialog(form.get());
    dialog.setProperty("helpContext", 10704);
    auto* edit = new QLabel("x", &dialog);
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
        ASSERT_EQ(QApplication::focusWidget(), c.focus);
        QTest::keyClick(c.focus, Qt::Key_F1);
        ASSERT_TRUE(form->Help().HelpViewer());
        EXPECT_TRUE(form->Help().HelpViewer()->isVisible());
        EXPECT_EQ(form->Help().HelpViewer()->CurrentTopic(), c.topic);
        form->Help().HelpViewer()->close();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
}

} // namespace
} // namespace orvant::test
