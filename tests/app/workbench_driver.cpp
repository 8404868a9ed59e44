// The workbench as a process of its own, for tests that kill it or send it signals: the same
// assembly as the desktop program, with an operator that prints every box and question on
// standard output and answers from the command line (--answers yes,no,...; Cancel when none
// is left; every dialog accepted), and a few commands read from standard input:
//   open PATH   a document window for PATH (File, Open)
//   type TEXT   types TEXT into the active document, then Enter
//   save        File, Save of the active document
//   dump        one line per document: its name, "modified" or "saved", its text
//   connect     Configuration, Serial Setup Dialog (accepted as it opens)
//   execute     Program, Execute Active Win (a download of the active document)
//   quit        File, Exit
// Prints "ready" once started up, and "done" after each command.

#include "app/workbench.h"
#include "link/operator.h"
#include "workspace/tmain_form.h"
#include "workspace/tmdi_child.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QStringList>
#include <QTest>

#include <cstdio>
#include <deque>
#include <string>

#include <unistd.h>

namespace {

void Say(const QString& line) {
    QString oneLine = line;
    oneLine.replace('\r', " | ").replace('\n', " | ");
    std::printf("%s\n", oneLine.toLocal8Bit().constData());
    std::fflush(stdout);
}

class PrintingOperator : public orvant::Operator {
public:
    std::deque<orvant::Answer> answers;

    void showBox(orvant::BoxKind, const QString& text) override { Say("Box: " + text); }
    orvant::Answer confirm(const QString& text) override {
        Say("Confirm: " + text);
        if (answers.empty())
            return orvant::Answer::Cancel;
        const orvant::Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    void playSound(orvant::Sound) override {}
    orvant::FileChoice chooseFile(const orvant::FileRequest&) override { return {}; }
    bool runDialog(QDialog& dialog) override {
        Say("Dialog: " + dialog.objectName());
        return true;
    }
    bool chooseFont(QFont&, int) override { return false; }
    bool setUpPrinter(QPrinter&) override { return false; }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PrintingOperator op;
    for (int i = 1; i + 1 < argc; ++i)
        if (QString(argv[i]) == "--answers")
            for (const QString& a : QString(argv[i + 1]).split(',', Qt::SkipEmptyParts))
                op.answers.push_back(a == "yes"  ? orvant::Answer::Yes
                                     : a == "no" ? orvant::Answer::No
                                                 : orvant::Answer::Cancel);
    orvant::Workbench workbench(op);
    orvant::TMainForm& form = workbench.Form();

    // Commands are taken once the start-up (the About box, the state file's documents, the
    // offer to restore) is over.
    if (!workbench.Start())
        return 0;
    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end = 0;
        while ((end = pending.find('\n')) != std::string::npos) {
            const QString line = QString::fromLocal8Bit(pending.substr(0, end));
            pending.erase(0, end + 1);
            const QString command = line.section(' ', 0, 0);
            const QString argument = line.section(' ', 1);
            orvant::TMDIChild* active = form.Space().ActiveDocument();
            if (command == "open") {
                orvant::TMDIChild* doc = form.Space().CreateMDIChild();
                doc->OpenDocument(argument, false);
            } else if (command == "type" && active) {
                active->Editor->setFocus();
                QTest::keyClicks(active->Editor, argument);
                QTest::keyClick(active->Editor, Qt::Key_Return);
            } else if (command == "save" && active) {
                form.RunMenuCommand("FileSaveItemClick");
            } else if (command == "dump") {
                for (orvant::TMDIChild* doc : form.Space().Documents())
                    Say("Document: " + doc->FileName + " " +
                        (doc->IsModified() ? "modified" : "saved") + " " +
                        doc->Editor->toPlainText());
            } else if (command == "connect") {
                form.RunMenuCommand("SetSerialClick");
            } else if (command == "execute" && active) {
                form.RunMenuCommand("ExecuteActiveWin1Click");
            } else if (command == "quit") {
                form.RunMenuCommand("FileExitItemClick");
            }
            Say("done");
        }
    });
    Say("ready");
    return QApplication::exec();
}
