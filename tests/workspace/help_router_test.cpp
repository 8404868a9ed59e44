// Help: topics with the contents as fall-back, F1 on menu items and in dialogs.

#include "language/session.h"
#include "workspace/help_viewer.h"
#include "workspace/start_up.h"
#include "workspace/tabout_box.h"
#include "workspace/tmain_form.h"
#include "workspace/tmdi_child.h"
#include "workspace/ttrace_win.h"
#include "workspace_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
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

} // namespace
} // namespace orvant::test
