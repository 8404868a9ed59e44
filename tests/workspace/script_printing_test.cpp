// Printing: the page text of a document and of the trace window, and its pages on a PDF printer.

#include "language/session.h"
#include "support/run_program.h"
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

class ScriptPrintingTest : public MainFormFixture {
protected:
    // Returns a printer callback for the scripted operator. It sends the job to a PDF file at
    // `path` and returns true, which stands for the operator accepting the print dialog; a
    // callback returning false stands for a cancel.
    std::function<bool(QPrinter&)> ToPdf(const QString& path) {
        return [path](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(path);
            return true;
        };
    }

    // Runs pdftotext in layout mode with "-" as output, so the page text arrives on standard
    // output. A nonzero exit status gives an empty string, which then fails the content checks
    // that follow. The run is allowed twenty seconds.
    static QString PdfText(const QString& path) {
        ProgramOptions options;
        options.timeoutMs = 20000;
        const ProgramResult r =
            RunProgram({QStandardPaths::findExecutable("pdftotext").toStdString(), "-layout",
                        path.toStdString(), "-"},
                       options);
        return r.status == 0 ? QString::fromStdString(r.out) : QString();
    }
};

// Opens the file through the scripted file dialog, then checks both the job name the printer
// carried and the text on the printed pages.
TEST_F(ScriptPrintingTest, PrintingADocumentToPdfCarriesTheHeaderOnceAndEveryLine) {
    Write(Path("prog.TSF"), "S200\r\nV1000\r\n");
    op.files.push_back(Chosen(Path("prog.TSF")));
    form->RunMenuCommand("FileOpenItemClick");
    QString jobTitle;
    // The callback records the job title set before the dialog was answered, then hands the
    // printer on to the PDF output.
    op.printers.push_back([&](QPrinter& p) {
        jobTitle = p.docName();
        return ToPdf(Path("out.pdf"))(p);
    });
    form->Action("FilePrintItem")->trigger();
    EXPECT_EQ(jobTitle, "ORV Win - " + Path("prog.TSF"));

    // The job title check above runs even without the tool; only the checks on page content are
    // skipped.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString text = PdfText(Path("out.pdf"));
    EXPECT_TRUE(text.contains(Path("prog.TSF"))) << text.toStdString();
    // Exactly one occurrence: the header on the first page, with no repeat further on.
    EXPECT_EQ(text.count(Path("prog.TSF")), 1);
    EXPECT_TRUE(text.contains("S200"));
    EXPECT_TRUE(text.contains("V1000"));
}

TEST_F(ScriptPrintingTest, LongTextContinuesOnFurtherPagesWithoutRepeatingTheHeader) {
    form->RunMenuCommand("FileNewItemClick");
    // Four hundred short lines, "W0" to "W399", are more than one page holds.
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i)
        lines.push_back(std::string("W").append(std::to_string(i)));
    form->Space().ActiveDocument()->SetLines(lines);
    op.printers.push_back(ToPdf(Path("long.pdf")));
    form->RunMenuCommand("PrintBtnClick");
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString text = PdfText(Path("long.pdf"));
    // pdftotext ends each page with a form feed, so two or more form feeds mean at least two
    // pages.
    EXPECT_GE(text.count('\f'), 2) << "more than one page";
    // A new document is called "Untitled", and the name appears once: the header is printed on the
    // first page only.
    EXPECT_EQ(text.count("Untitled"), 1);
    EXPECT_TRUE(text.contains("W0"));
    EXPECT_TRUE(text.contains("W399"));
}

TEST_F(ScriptPrintingTest, PrintingTheTraceWindowAndNothingElse) {
    form->Space().AppendTraceLine("V1000\t;12:00");
    form->Space().TraceWin()->Trace1Click();
    QString jobTitle;
    op.printers.push_back([&](QPrinter& p) {
        jobTitle = p.docName();
        return false; // cancelled
    });
    // With the trace window active, the print command offers the dialog with the trace window's
    // job title, and a cancel ends the job there.
    form->RunMenuCommand("PrintBtnClick");
    EXPECT_EQ(jobTitle, "ORV Win - Trace Window");
    // Exactly one "Printer" event: the dialog was offered once and the cancel did not bring it
    // back.
    EXPECT_EQ(op.events.filter("Printer").size(), 1);

    // Another kind of child (such as the motion calculator) active: nothing is printed.
    QMdiSubWindow* other = form->Space().MdiArea()->addSubWindow(new QWidget);
    other->show();
    // A plain widget child is neither a document nor the trace window, so the print command with
    // it active offers no dialog at all.
    form->Space().MdiArea()->setActiveSubWindow(other);
    // Clearing the events first means anything the second print command reports would show up
    // below.
    op.events.clear();
    form->RunMenuCommand("PrintBtnClick");
    EXPECT_TRUE(op.events.isEmpty());
}

// Checks the pure text builders without a printer. Each one returns a job title and the lines: a
// header line, an empty line, then the content unchanged.
TEST(PrintTextTest, HeaderEmptyLineThenTheText) {
    // A fixed time keeps the header text exact. Day and month are printed with two digits, but the
    // hour has no leading zero.
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5));
    struct Case {
        const char* name;
        PrintText got;
        PrintText expected;
    };
    // Document headers put the date and time before the name, while the trace header puts its
    // title first. An empty document still gets its header and blank line, and tabs in trace lines
    // are kept as they are.
    const Case cases[] = {
        {"document",
         DocumentPrintText("/w/prog.TSF", {"S200", "V1000"}, when),
         {"ORV Win - /w/prog.TSF", {"07. 03. 2026   9:05    /w/prog.TSF", "", "S200", "V1000"}}},
        {"empty document",
         DocumentPrintText("Untitled", {}, when),
         {"ORV Win - Untitled", {"07. 03. 2026   9:05    Untitled", ""}}},
        {"trace window",
         TracePrintText({"V1000\t;12:00"}, when),
         {"ORV Win - Trace Window", {"Trace Window    07. 03. 2026   9:05", "", "V1000\t;12:00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got.jobTitle, c.expected.jobTitle);
        EXPECT_EQ(c.got.lines, c.expected.lines);
    }
}

} // namespace
} // namespace orvant::test
