// A download that stops, and going on from where it stopped; sending from the cursor's line
// and a selection. Against the simulator: what reaches the controller over a stopped run and
// its resume is what one whole download puts there, and the session ends the same.

#include "language/download_resume.h"
#include "language/program_checker.h"
#include "link/line_sender.h"
#include "transfer/download_stops.h"
#include "transfer/program_download.h"
#include "transfer/tdownload_progress_dlg.h"
#include "transfer/tdownload_stopped_dlg.h"
#include "transfer/transfer_commands.h"
#include "transfer_fixture.h"
#include "workspace/help_viewer.h"
#include "workspace/script_editor.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <functional>

namespace orvant::test {
namespace {

// Settings spread over the script, so that a resume that did not rebuild those above its
// first line would leave another session; blank and comment lines count as lines.
const std::vector<std::string> kScript = {
    "X1", "s200 ; start/stop", "", "V1000", "A64", "; halfway", "M4", "F400", "V1500", "K",
};
constexpr std::size_t kLinesToSend = 8;

// Records what a download sends, and can fail one line.
class RecordingSender : public LineSender {
public:
    SendOutcome SendCommand(const std::string& text) override {
        if (text.empty())
            return {};
        if (++count == failAt)
            return failure;
        sent.push_back(text);
        return {SendOutcome::Sent, {}, 0};
    }
    std::vector<std::string> sent;
    std::size_t count = 0;
    std::size_t failAt = 0;
    SendOutcome failure;
};

// What the session holds that a download sets, and the status bar's summary.
struct SessionSettings {
    std::int32_t X, Q, S, M, V, A;
    std::uint32_t bits;
    bool operator==(const SessionSettings&) const = default;
};
SessionSettings SettingsOf(const Session& s) {
    const AddressRecord& r = s.Records[static_cast<std::size_t>(s.CurrentAddress)];
    return {s.CurrentAddress, r.Q, r.S, r.M, r.V, r.A, s.ProgramBits};
}
std::ostream& operator<<(std::ostream& out, const SessionSettings& s) {
    return out << "X" << s.X << " Q" << s.Q << " S" << s.S << " M" << s.M << " V" << s.V << " A"
               << s.A << " bits " << s.bits;
}

enum class Stop { Cancel, NoBytes, Vanished };

struct StopRow {
    const char* name;
    Stop stop;
    std::size_t sentBefore; // lines that went out before the stop
    std::size_t stopLine;   // the file line to go on from
};

const StopRow kStopRows[] = {
    {"CancelFirst", Stop::Cancel, 0, 1},     {"CancelMiddle", Stop::Cancel, 4, 7},
    {"CancelLast", Stop::Cancel, 7, 10},     {"NoBytesFirst", Stop::NoBytes, 0, 1},
    {"NoBytesMiddle", Stop::NoBytes, 4, 7},  {"NoBytesLast", Stop::NoBytes, 7, 10},
    {"VanishedFirst", Stop::Vanished, 0, 1}, {"VanishedMiddle", Stop::Vanished, 4, 7},
    {"VanishedLast", Stop::Vanished, 7, 10},
};

void PrintTo(const StopRow& row, std::ostream* out) {
    *out << row.name;
}

class ResumeDownloadTest : public TransferTest {
protected:
    // Answers the next offer after a stop with its way on (`goOn`) or Close, keeping its text
    // and the caption of its way on.
    void AnswerOffer(bool goOn) {
        op.dialogs.push_back([this, goOn](QDialog& d) {
            auto& box = static_cast<TDownloadStoppedDlg&>(d);
            seenOffer = box.MessageLabel->text();
            seenCaption = box.GoOnBtn->text();
            return ScriptedOperator::pressButton(d, goOn);
        });
    }
    QString seenOffer;
    QString seenCaption;
    // Runs `action` once, in the send gap after `sent` lines went out, while the progress
    // dialog of the running download shows.
    void AtProgress(std::size_t sent, std::function<void()> action) {
        auto* timer = new QTimer(form.get());
        timer->setInterval(1);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, sent, action] {
            for (auto* dialog : form->findChildren<TDownloadProgressDlg*>()) {
                if (dialog->isVisible() && dialog->Progress->value() == static_cast<int>(sent)) {
                    timer->stop();
                    timer->deleteLater();
                    action();
                    return;
                }
            }
        });
        timer->start();
    }
    // Sends one line first, so that even the first line of the download waits for its gap.
    void SendOneLineFirst() {
        ASSERT_TRUE(link->Context().sender.SendCommand("K").sent());
        ASSERT_TRUE(sim.WaitForLogSize(1, 2.0));
    }
    void ReopenOnNewDevice() {
        std::string error;
        ASSERT_TRUE(sim.Start(&error)) << error;
        com1.emplace("ORVANT_COM1", sim.SlavePath());
        ASSERT_TRUE(link->Setup().OpenPort()) << op.events.join("\n").toStdString();
    }
    bool ResumeEnabled() {
        emit form->findChild<QMenu*>("File1")->aboutToShow();
        return form->Action("ResumeDownload1")->isEnabled();
    }
    std::vector<std::string> SimCommandsFrom(std::size_t first) const {
        const std::vector<std::string> all = SimCommands();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end()};
    }
};

class ResumeStopTable : public ResumeDownloadTest, public testing::WithParamInterface<StopRow> {};

TEST_P(ResumeStopTable, StoppedRunAndResumeSendWhatOneWholeDownloadSends) {
    const StopRow& row = GetParam();
    session.ModelCode() = 3; // 0.5 s between lines: the progress dialog shows
    OpenLink();
    link->Port().SetOutputTimeout(200);
    NewDocument(kScript);
    SendOneLineFirst();
    const QString summaryBefore = form->PanelText(2);

    // One whole download from the same start, on a sender that records.
    Session whole = session;
    RecordingSender recorder;
    ASSERT_TRUE(CheckProgram(kScript, whole, false).passed);
    SendProgramLines(kScript, whole, recorder, {}, nullptr);
    ASSERT_EQ(recorder.sent.size(), kLinesToSend);

    AtProgress(row.sentBefore, [&] {
        switch (row.stop) {
        case Stop::Cancel:
            form->findChild<TDownloadProgressDlg*>()->CancelBtn->click();
            break;
        case Stop::NoBytes:
            sim.StopFlow();
            break;
        case Stop::Vanished:
            // The lines the stopped run sent are read first: bytes still in the terminal's
            // queue when the device goes are lost with it, which a busy machine would make
            // happen to the last line sent at random.
            EXPECT_TRUE(sim.WaitForLogSize(1 + row.sentBefore, 5.0));
            sim.Stop();
            break;
        }
    });
    // Cancel goes on from the box; the others once the device is back, from the menu.
    AnswerOffer(row.stop == Stop::Cancel);
    // Every count the progress dialogs show.
    QStringList progressLabels;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (auto* dialog : form->findChildren<TDownloadProgressDlg*>())
            if (dialog->isVisible() && !progressLabels.contains(dialog->LineLabel->text()))
                progressLabels << dialog->LineLabel->text();
    });
    watch.start();
    EXPECT_TRUE(Run("ExecuteActiveWin1Click"));
    EXPECT_EQ(seenCaption, "&Resume from line " + QString::number(row.stopLine));
    EXPECT_TRUE(seenOffer.contains("before line " + QString::number(row.stopLine)))
        << seenOffer.toStdString();

    std::vector<std::string> stopped;
    if (row.stop != Stop::Cancel) {
        EXPECT_TRUE(op.events.contains("Sound: CriticalStop"));
        stopped = SimCommandsFrom(1);
        if (row.stop == Stop::NoBytes)
            sim.ResumeFlow();
        else
            ReopenOnNewDevice();
        EXPECT_TRUE(ResumeEnabled());
        form->Action("ResumeDownload1")->trigger();
    } else if (kLinesToSend - row.sentBefore >= 4) { // a shorter rest shows no dialog
        EXPECT_TRUE(
            progressLabels.contains("Line 0 of " + QString::number(kLinesToSend - row.sentBefore)))
            << "the resume counts the lines still to send: "
            << progressLabels.join("|").toStdString();
    }
    ASSERT_TRUE(sim.WaitForLogSize(1 + kLinesToSend, 5.0));
    EXPECT_EQ(SimCommandsFrom(1), recorder.sent);
    if (row.stop != Stop::Cancel) {
        EXPECT_EQ(stopped.size(), row.sentBefore) << "the stopped run sent the lines before";
    }
    EXPECT_EQ(SettingsOf(session), SettingsOf(whole));
    EXPECT_EQ(form->PanelText(2), summaryBefore);
    EXPECT_FALSE(ResumeEnabled()) << "a download that ended leaves nothing to resume";
}

INSTANTIATE_TEST_SUITE_P(StopKindsAndPositions, ResumeStopTable, testing::ValuesIn(kStopRows),
                         [](const testing::TestParamInfo<StopRow>& info) {
                             return std::string(info.param.name);
                         });

// The commands on a sender that fails where a test says, with the workbench's documents.
class ResumeOfferTest : public ResumeDownloadTest {
protected:
    CommandContext Context() {
        CommandContext& real = link->Context();
        return CommandContext{session,           op,         link->Link(), link->Setup(), sender,
                              real.activeScript, form.get(), nullptr};
    }
    RecordingSender sender;
    DownloadStops stops;
};

TEST_F(ResumeOfferTest, AStopInsideALineOffersOnlyAWholeDownload) {
    NewDocument(kScript);
    sender.failAt = 3;
    sender.failure = {SendOutcome::WriteFailed, "the device took 2 of 6 bytes", 2};
    AnswerOffer(false);
    CommandContext context = Context();
    ExecuteActiveWin1Click(context, stops);
    EXPECT_EQ(seenCaption, kStartOverButtonText);
    EXPECT_TRUE(seenOffer.contains("inside line 4")) << seenOffer.toStdString();
    EXPECT_TRUE(seenOffer.contains("broken line")) << seenOffer.toStdString();
    EXPECT_FALSE(ResumeDownloadAvailable(context, stops));
    EXPECT_EQ(op.boxes().size(), 1) << "the failed write's own box";
}

TEST_F(ResumeOfferTest, AnEditAboveTheStopEndsTheResumeAndAnEditBelowDoesNot) {
    NewDocument(kScript);
    sender.failAt = 5; // M4, file line 7: the device took none of it
    sender.failure = {SendOutcome::WriteFailed, "the device took no bytes", 0};
    op.dialogs.push_back(ScriptedOperator::press(false));
    CommandContext context = Context();
    ExecuteActiveWin1Click(context, stops);
    ASSERT_TRUE(ResumeDownloadAvailable(context, stops));

    TMDIChild* doc = form->Space().ActiveDocument();
    std::vector<std::string> lines = kScript;
    lines[8] = "XB"; // below the stop
    doc->SetLines(lines);
    EXPECT_TRUE(ResumeDownloadAvailable(context, stops));
    lines[3] = "V1200"; // above it
    doc->SetLines(lines);
    EXPECT_FALSE(ResumeDownloadAvailable(context, stops));

    AnswerOffer(false);
    sender.sent.clear();
    ResumeDownload1Click(context, stops);
    EXPECT_TRUE(seenOffer.contains("edited above line 7")) << seenOffer.toStdString();
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(ResumeOfferTest, AClosedAndReopenedDocumentHasNoStop) {
    QTemporaryDir dir;
    const QString path = dir.filePath("script.tsf");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const std::string& line : kScript)
            file.write(QByteArray::fromStdString(line + "\r\n"));
    }
    auto open = [&] {
        op.files.push_back(FileChoice{true, path, 1, false});
        form->RunMenuCommand("FileOpenItemClick");
        ASSERT_NE(form->Space().ActiveDocument(), nullptr);
    };
    open();
    sender.failAt = 2;
    sender.failure = {SendOutcome::Cancelled, {}, 0}; // as when the main window closes
    CommandContext context = Context();
    ExecuteActiveWin1Click(context, stops);
    EXPECT_EQ(op.events, QStringList{"File: Open"}) << "a stop by the closing window asks nothing";
    ASSERT_TRUE(ResumeDownloadAvailable(context, stops));

    const QPointer<TMDIChild> first = form->Space().ActiveDocument();
    form->RunMenuCommand("FileCloseItemClick");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "closed";
    open();
    EXPECT_FALSE(ResumeDownloadAvailable(context, stops));
    EXPECT_EQ(op.events, (QStringList{"File: Open", "File: Open"}));
}

TEST_F(ResumeOfferTest, AResumeSendsTheRestWithTheSettingsAboveRebuilt) {
    NewDocument(kScript);
    sender.failAt = 5;
    sender.failure = {SendOutcome::NotReady, {}, 0};
    op.dialogs.push_back(ScriptedOperator::press(true)); // Resume from line 7
    CommandContext context = Context();
    ExecuteActiveWin1Click(context, stops);
    EXPECT_EQ(sender.sent,
              (std::vector<std::string>{"X1", "S200", "V1000", "A64", "M4", "F400", "V1500", "K"}));
}

// The cursor's line and a selection that begins and ends inside lines.
TEST_F(ResumeDownloadTest, FromTheCursorLineAndASelectionSendTheirLinesOnly) {
    OpenLink();
    NewDocument({"X1", "S200", "V1000", "A64", "M4", "XA", "V2000"});
    QPlainTextEdit* editor = form->Space().ActiveDocument()->Editor;
    QTextCursor cursor(editor->document()->findBlockByNumber(2));
    cursor.movePosition(QTextCursor::Right); // inside "V1000"
    cursor.setPosition(editor->document()->findBlockByNumber(4).position() + 1,
                       QTextCursor::KeepAnchor); // inside "M4"
    editor->setTextCursor(cursor);
    EXPECT_TRUE(Run("ExecuteSelection1Click"));
    ASSERT_TRUE(sim.WaitForLogSize(3, 2.0));
    EXPECT_FALSE(sim.WaitForLogSize(4, 0.2));
    EXPECT_EQ(SimCommands(), (std::vector<std::string>{"V1000", "A64", "M4"}));
    EXPECT_EQ(SettingsOf(session),
              (SessionSettings{1, session.Records[1].Q, 200, 4, 1000, 64, session.ProgramBits}))
        << "the lines above set X and S; the lines below are left alone";

    QTextCursor at(editor->document()->findBlockByNumber(5)); // "XA"
    editor->setTextCursor(at);
    form->Action("ExecuteFromCursorLine1")->trigger();
    ASSERT_TRUE(sim.WaitForLogSize(5, 2.0));
    EXPECT_EQ(SimCommandsFrom(3), (std::vector<std::string>{"XA", "V2000"}));
    EXPECT_EQ(session.CurrentAddress, 10);
    EXPECT_EQ(session.Records[10].V, 2000);
    EXPECT_EQ(session.Records[1].M, 4) << "rebuilt from the lines above";
    EXPECT_TRUE(op.events.isEmpty()) << op.events.join("|").toStdString();

    editor->setTextCursor(at); // no selection
    EXPECT_TRUE(Run("ExecuteSelection1Click"));
    EXPECT_EQ(op.events, QStringList{"Sound: Default"});
}

TEST_F(ResumeDownloadTest, TheNewItemsFollowCheckActiveWinAndSitOnTheEditorsMenu) {
    NewDocument({"K"});
    EXPECT_EQ(form->Action("ExecuteFromCursorLine1")->shortcut(), QKeySequence("Shift+F9"));
    EXPECT_EQ(form->Action("ExecuteSelection1")->shortcut(), QKeySequence("Ctrl+Shift+F9"));
    EXPECT_FALSE(ResumeEnabled());
    for (const auto& [name, topic] : {std::pair{"ResumeDownload1", kResumeDownloadHelpContext},
                                      {"ExecuteFromCursorLine1", kExecuteFromCursorHelpContext},
                                      {"ExecuteSelection1", kExecuteSelectionHelpContext}}) {
        EXPECT_EQ(form->Action(name)->property("helpContext").toInt(), topic) << name;
        EXPECT_TRUE(QFile::exists(HelpTopicPath(topic))) << name << ": a page of its own";
    }
    auto* editor = qobject_cast<ScriptEditor*>(form->Space().ActiveDocument()->Editor);
    ASSERT_NE(editor, nullptr);
    std::unique_ptr<QMenu> menu(editor->BuildContextMenu());
    QStringList names;
    for (QAction* a : menu->actions())
        names << a->objectName();
    EXPECT_TRUE(names.contains("ExecuteFromCursorLine1"));
    EXPECT_TRUE(names.contains("ExecuteSelection1"));
}

TEST_F(ResumeDownloadTest, TheOfferTakesEnterAsItsWayOnAndEscAsClose) {
    for (const auto& [key, accepted] :
         {std::pair{Qt::Key_Return, true}, std::pair{Qt::Key_Escape, false}}) {
        SCOPED_TRACE(accepted ? "Enter" : "Esc");
        TDownloadStoppedDlg offer("The download was cancelled before line 3.",
                                  "&Resume from line 3", form.get());
        offer.show();
        offer.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&offer));
        EXPECT_EQ(QApplication::focusWidget(), offer.GoOnBtn);
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_FALSE(offer.isVisible());
        EXPECT_EQ(offer.result(), accepted ? QDialog::Accepted : QDialog::Rejected);
    }
}

} // namespace
} // namespace orvant::test
