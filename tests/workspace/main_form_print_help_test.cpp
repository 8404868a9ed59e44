/*
 * Tests printing, help, the About box and start-up order against a main form with a scripted
 * operator. Print jobs are checked in two ways: through the lines the form keeps from its last
 * print, and, when pdftotext is installed, through the text of a PDF that a queued printer answer
 * redirects output to. Help tests follow context numbers to the topic the viewer shows and its
 * fallback to the contents. Start-up tests run RunStartUp after a first form has either saved its
 * state or not.
 */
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
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>

#include <memory>

namespace orvant::test {
namespace {

class PrintHelpTest : public MainFormFixture {
protected:
    // Gives a printer-setup answer for op.printers. It switches the printer to PDF output at path
    // and returns true, which accepts the print.
    std::function<bool(QPrinter&)> ToPdf(const QString& path) {
        return [path](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(path);
            return true;
        };
    }

    // pdftotext -layout writes the extracted text to standard output ("-"). If it has not finished
    // within 20 s, an empty string comes back and the content checks fail.
    static QString PdfText(const QString& path) {
        QProcess p;
        p.start("pdftotext", {"-layout", path, "-"});
        if (!p.waitForFinished(20000))
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

// Matches a whole date-and-time stamp: two digits, dot, space, two digits, dot, space, four-digit
// year, three spaces, then an hour of one or two digits and two minute digits.
const QRegularExpression kStamp(R"(^\d\d\. \d\d\. \d{4}   \d{1,2}:\d\d$)");

TEST_F(PrintHelpTest, PrintingADocumentToPdfCarriesTheHeaderOnceAndEveryLine) {
    Write(Path("prog.TSF"), "S200\r\nV1000\r\n");
    op.files.push_back(Chosen(Path("prog.TSF")));
    form->RunMenuCommand("FileOpenItemClick");
    op.printers.push_back(ToPdf(Path("out.pdf")));
    form->Action("FilePrintItem")->trigger();

    // The buffer holds four lines: the header, a blank line, then one line for each document line.
    const QStringList buffer = form->WorkspaceItems().LastPrint().lines;
    ASSERT_EQ(buffer.size(), 4);
    // The header ends with four spaces and the full file path. chopped() removes that suffix so
    // that only the stamp is left to match.
    const QString suffix = "    " + Path("prog.TSF");
    ASSERT_TRUE(buffer[0].endsWith(suffix));
    EXPECT_TRUE(kStamp.match(buffer[0].chopped(suffix.size())).hasMatch())
        << buffer[0].toStdString();
    EXPECT_EQ(buffer.mid(1), (QStringList{"", "S200", "V1000"}));
    EXPECT_EQ(form->WorkspaceItems().LastPrint().jobTitle, "ORV Win - " + Path("prog.TSF"));

    // The skip comes after the buffer checks, so those checks still run on machines without
    // pdftotext.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString text = PdfText(Path("out.pdf"));
    EXPECT_TRUE(text.contains(Path("prog.TSF"))) << text.toStdString();
    // The path appears exactly once, which shows the header was printed once.
    EXPECT_EQ(text.count(Path("prog.TSF")), 1);
    EXPECT_TRUE(text.contains("S200"));
    EXPECT_TRUE(text.contains("V1000"));
}

TEST_F(PrintHelpTest, LongTextContinuesOnFurtherPagesWithoutRepeatingTheHeader) {
    form->RunMenuCommand("FileNewItemClick");
    std::vector<std::string> lines;
    // 400 short lines, W0 to W399, are more than one page holds.
    for (int i = 0; i < 400; ++i)
        lines.push_back(std::string("W").append(std::to_string(i)));
    form->Space().ActiveDocument()->SetLines(lines);
    op.printers.push_back(ToPdf(Path("long.pdf")));
    form->RunMenuCommand("PrintBtnClick");
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString text = PdfText(Path("long.pdf"));
    // pdftotext ends each page with a form feed, so two or more of them mean at least two pages.
    EXPECT_GE(text.count('\f'), 2) << "more than one page";
    // A new document's name appears only once, so the header was not repeated on later pages.
    EXPECT_EQ(text.count("Untitled"), 1);
    EXPECT_TRUE(text.contains("W0"));
    EXPECT_TRUE(text.contains("W399"));
}

TEST_F(PrintHelpTest, PrintingTheTraceWindowAndNothingElse) {
    form->Space().AppendTraceLine("V1000\t;12:00");
    form->Space().TraceWin()->Trace1Click();
    // The printer answer returns false, which cancels the print. The buffer is still filled and
    // checked below.
    op.printers.push_back([](QPrinter&) { return false; }); // cancelled
    form->RunMenuCommand("PrintBtnClick");
    const QStringList buffer = form->WorkspaceItems().LastPrint().lines;
    ASSERT_EQ(buffer.size(), 3);
    EXPECT_TRUE(buffer[0].startsWith("Trace Window    "));
    // The header starts with "Trace Window" (12 characters) and four spaces, so the stamp begins
    // at index 16.
    EXPECT_TRUE(kStamp.match(buffer[0].mid(16)).hasMatch()) << buffer[0].toStdString();
    EXPECT_EQ(buffer[2], "V1000\t;12:00");
    EXPECT_EQ(form->WorkspaceItems().LastPrint().jobTitle, "ORV Win - Trace Window");
    // Exactly one printer event is logged for this single print command.
    EXPECT_EQ(op.events.filter("Printer").size(), 1);

    // Another kind of child (such as the motion calculator) active: nothing is printed.
    QMdiSubWindow* other = form->Space().MdiArea()->addSubWindow(new QWidget);
    other->show();
    form->Space().MdiArea()->setActiveSubWindow(other);
    op.events.clear();
    form->RunMenuCommand("PrintBtnClick");
    EXPECT_TRUE(op.events.isEmpty());
}

TEST_F(PrintHelpTest, HelpOpensTopicsAndFallsBackToTheContents) {
    struct Case {
        int context;
        int shown;
    };
    // Known contexts show their own topic. An unknown context (99999) and context 0 both fall back
    // to topic 1.
    const Case cases[] = {{1, 1}, {10101, 10101}, {10306, 10306}, {99999, 1}, {0, 1}};
    for (const Case& c : cases) {
        form->Help().ShowHelp(c.context);
        ASSERT_TRUE(form->Help().HelpViewer());
        EXPECT_EQ(form->Help().HelpViewer()->CurrentTopic(), c.shown) << c.context;
        EXPECT_FALSE(form->Help().HelpViewer()->Browser()->toPlainText().isEmpty()) << c.context;
        EXPECT_EQ(form->Help().HelpViewer()->Browser()->source().toString(),
                  QString("qrc:/help/%1.html").arg(c.shown));
    }
    // After the viewer is closed, the Help2 item shows it again at topic 1.
    form->Help().HelpViewer()->close();
    form->Action("Help2")->trigger();
    EXPECT_TRUE(form->Help().HelpViewer()->isVisible());
    EXPECT_EQ(form->Help().HelpViewer()->CurrentTopic(), 1);
}

TEST_F(PrintHelpTest, F1OnAHighlightedMenuItemOpensItsTopic) {
    QMenu* file = form->MainMenus()[0];
    file->popup(QPoint(0, 0));
    // With Save As highlighted in the open File menu, F1 must open its topic (10105) and close the
    // popup.
    file->setActiveAction(form->Action("FileSaveAsItem"));
    QTest::keyClick(file, Qt::Key_F1);
    ASSERT_TRUE(form->Help().HelpViewer());
    EXPECT_EQ(form->Help().HelpViewer()->CurrentTopic(), 10105);
    EXPECT_FALSE(file->isVisible());
}

TEST_F(PrintHelpTest, F1InADialogOpensTheTopicOfItsHelpContext) {
    QDialog dialog(form.get());
    dialog.setProperty("helpContext", 10704);
    auto* edit = new QLabel("x", &dialog);
    edit->setFocusPolicy(Qt::StrongFocus);
    dialog.show();
    // F1 is pressed on a label that has no helpContext of its own. The topic shown is the one set
    // on its dialog.
    QTest::keyClick(edit, Qt::Key_F1);
    ASSERT_TRUE(form->Help().HelpViewer());
    EXPECT_EQ(form->Help().HelpViewer()->CurrentTopic(), 10704);
}

TEST(AboutBoxTest, ShowsProductVersionAndTheUnscrambledLicenceAndTheCredit) {
    ScriptedOperator op;
    TAboutBox box(op);
    EXPECT_EQ(box.windowTitle(), "About");
    EXPECT_EQ(box.size(), QSize(396, 306));
    EXPECT_EQ(box.ProductName->text(), "Orvant PC Utilities");
    EXPECT_EQ(box.ProductName->font().pixelSize(), 16);
    EXPECT_EQ(box.Comments->text(), "Version : 1.3");
    EXPECT_FALSE(box.Label1->text().isEmpty());
    // The label must show exactly what UnscrambleLicence() returns.
    EXPECT_EQ(box.Licence->text(), UnscrambleLicence());
    EXPECT_TRUE(box.Licence->text().startsWith("Licensed to"));
    for (QLabel* l : {box.ProductName, box.Comments, box.Label1, box.Licence})
        EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    auto* ok = box.findChild<QPushButton*>("OKButton");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->isDefault());

    QWidget* picture = box.findChild<QWidget*>("ProgramIcon");
    ASSERT_TRUE(picture);
    // A plain right-click shows no message. Only Shift with a right-click shows the credit box.
    QTest::mouseClick(picture, Qt::RightButton);
    EXPECT_TRUE(op.boxes().isEmpty()) << "no credit without Shift";
    QTest::mouseClick(picture, Qt::RightButton, Qt::ShiftModifier);
    ASSERT_EQ(op.boxes().size(), 1);
    EXPECT_TRUE(op.boxes()[0].startsWith("Message: Orvant PC Utilities"));
}

class StartUpTest : public WorkspaceTest {};

TEST_F(StartUpTest, AboutBoxFirstThenTheStateFileThenSerialInit) {
    {
        Session s;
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
    // Answers the About dialog, recording the form's visibility at that moment, and accepts the
    // dialog.
    op.dialogs.push_back([&](QDialog& d) {
        order << "About visible=" + QString::number(form.isVisible());
        EXPECT_EQ(d.objectName(), "AboutBox");
        return true;
    });
    RunStartUp(form, op);
    // The About box comes while the form is still hidden. Serial initialisation follows once the
    // form is visible.
    EXPECT_EQ(order, (QStringList{"About visible=0", "SerialInit visible=1"}));
    EXPECT_EQ(QApplication::applicationDisplayName(), "ORVANT PC Utilities");
    // The trace window saved by the first form comes back as the only child, 155 px wide at y 1,
    // not minimized, with no layout mode.
    ASSERT_TRUE(form.Space().TraceWin());
    EXPECT_EQ(form.Space().TraceWin()->width(), 155);
    EXPECT_EQ(form.Space().TraceWin()->y(), 1);
    EXPECT_FALSE(form.Space().TraceWin()->isMinimized());
    EXPECT_EQ(form.Space().ChildCount(), 1);
    EXPECT_EQ(form.Layouts().Mode(), LayoutMode::None);
    form.close();
}

TEST_F(StartUpTest, WithoutAStateFileNothingIsRestoredAndNoSerialSetupRuns) {
    Session session;
    TMainForm form(session, op);
    bool init = false;
    QObject::connect(&form.State(), &WorkspaceState::serialInitWanted, [&] { init = true; });
    op.dialogs.push_back([](QDialog&) { return true; });
    // With no state file, start-up shows only the About box. It asks for no serial setup and
    // leaves the layout Tiled.
    RunStartUp(form, op);
    EXPECT_FALSE(init);
    EXPECT_EQ(form.Layouts().Mode(), LayoutMode::Tiled);
    EXPECT_EQ(op.events, QStringList{"Dialog: AboutBox"});
    form.close();
}

} // namespace
} // namespace orvant::test
