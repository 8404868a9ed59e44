// Start-up: the About box, the state file and the serial set-up, in their order.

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

// Builds the About box with a scripted operator and checks its size, texts, colours and default
// button.
TEST(AboutBoxTest, ShowsProductVersionAndTheUnscrambledLicenceAndTheCredit) {
    ScriptedOperator op;
    TAboutBox box(op);
    EXPECT_EQ(box.windowTitle(), "About");
    EXPECT_EQ(box.size(), QSize(396, 306));
    EXPECT_EQ(box.ProductName->text(), "Orvant PC Utilities");
    EXPECT_EQ(box.ProductName->font().pixelSize(), 16);
    EXPECT_EQ(box.Comments->text(), "Version : 1.3");
    EXPECT_FALSE(box.Label1->text().isEmpty());
    // The licence label shows exactly what UnscrambleLicence returns, and that text must start
    // with a fixed phrase.
    EXPECT_EQ(box.Licence->text(), UnscrambleLicence());
    EXPECT_TRUE(box.Licence->text().startsWith("Licensed to"));
    // All four labels share one dark blue text colour, RGB (0, 0, 128).
    for (QLabel* l : {box.ProductName, box.Comments, box.Label1, box.Licence})
        EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    auto* ok = box.findChild<QPushButton*>("OKButton");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->isDefault());

    QWidget* picture = box.findChild<QWidget*>("ProgramIcon");
    ASSERT_TRUE(picture);
    // A plain right click on the icon must show nothing. Only a right click with Shift held shows
    // a single message box.
    QTest::mouseClick(picture, Qt::RightButton);
    EXPECT_TRUE(op.boxes().isEmpty()) << "no credit without Shift";
    QTest::mouseClick(picture, Qt::RightButton, Qt::ShiftModifier);
    ASSERT_EQ(op.boxes().size(), 1);
    EXPECT_TRUE(op.boxes()[0].startsWith("Message: Orvant PC Utilities"));
}

// Each test here builds its own main form on the workspace fixture.
class StartUpTest : public WorkspaceTest {};

TEST_F(StartUpTest, AboutBoxFirstThenTheStateFileThenSerialInit) {
    {
        Session s;
        // This first form is closed with a trace window open, so its close leaves the state file
        // that the second form reads at start-up.
        TMainForm f(s, op);
        f.Space().CreateTraceWindow();
        f.show();
        ASSERT_TRUE(f.close()); // AutoInit 1 by default
    }
    Session session;
    TMainForm form(session, op);
    QStringList order;
    QObject::connect(&form.State(), &WorkspaceState::serialInitWanted,
                     [&] { order << "SerialInit visible=" + QString::number(form.isVisible()); });
    op.events.clear();
    // Logs the form's visibility as the About box is shown. With the entry above, the expected
    // order proves the About box comes while the form is hidden and the serial set-up after it is
    // shown.
    op.dialogs.push_back([&](QDialog& d) {
        order << "About visible=" + QString::number(form.isVisible());
        EXPECT_EQ(d.objectName(), "AboutBox");
        return true;
    });
    RunStartUp(form, op);
    EXPECT_EQ(order, (QStringList{"About visible=0", "SerialInit visible=1"}));
    EXPECT_EQ(QApplication::applicationDisplayName(), "ORVANT PC Utilities");
    ASSERT_TRUE(form.Space().TraceWin());
    // The restored trace window is 155 wide, starts at y 1 and is not minimized. It is the only
    // child, and the restored layout mode is None.
    EXPECT_EQ(form.Space().TraceWin()->width(), 155);
    EXPECT_EQ(form.Space().TraceWin()->y(), 1);
    EXPECT_FALSE(form.Space().TraceWin()->isMinimized());
    EXPECT_EQ(form.Space().ChildCount(), 1);
    EXPECT_EQ(form.Layouts().Mode(), LayoutMode::None);
    form.close();
}

// With no state file, start-up shows the About box and nothing more: no serial set-up, and the
// layout falls back to tiled.
TEST_F(StartUpTest, WithoutAStateFileNothingIsRestoredAndNoSerialSetupRuns) {
    Session session;
    TMainForm form(session, op);
    bool init = false;
    QObject::connect(&form.State(), &WorkspaceState::serialInitWanted, [&] { init = true; });
    op.dialogs.push_back([](QDialog&) { return true; });
    RunStartUp(form, op);
    EXPECT_FALSE(init);
    EXPECT_EQ(form.Layouts().Mode(), LayoutMode::Tiled);
    EXPECT_EQ(op.events, QStringList{"Dialog: AboutBox"});
    form.close();
}

} // namespace
} // namespace orvant::test
