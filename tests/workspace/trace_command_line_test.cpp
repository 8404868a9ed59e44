// The trace window's command line against the simulator: typed lines from the keyboard to
// the wire, refusals beside the entry, the one-command rule, the history, completion, the
// hint and F11.

#include "commands/command_history_file.h"
#include "commands_fixture.h"
#include "link/session_log.h"
#include "link/session_log_link.h"
#include "workspace/trace_command_line.h"
#include "workspace/trace_view.h"
#include "workspace/ttrace_win.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

namespace orvant::test {
namespace {

// Adds a handle on the trace window's command line to the commands fixture, plus helpers that
// drive its entry with real key events.
class TraceCommandLineTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        // If the base set-up failed fatally, the form may not be usable, so stop before reaching
        // into it.
        if (HasFatalFailure())
            return;
        line = form->Space().TraceWin()->CommandLine;
        ASSERT_NE(line, nullptr);
    }

    // Types `text` into the entry and presses `key` (Enter unless said).
    void Type(const QString& text, Qt::Key key = Qt::Key_Return,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        line->Entry->clear();
        // keyClicks sends one key event per character, as typing would, before the final key.
        QTest::keyClicks(line->Entry, text);
        QTest::keyClick(line->Entry, key, mods);
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(line->Entry, key, mods);
    }
    QString Entry() const { return line->Entry->text(); }
    // The trace view hands back a line as bytes with a size; they are read as Latin-1.
    QString LastTraceLine() const {
        TraceView* trace = form->Space().TraceWin()->Editor;
        const auto last = trace->Line(trace->LineCount() - 1);
        return QString::fromLatin1(last.data(), static_cast<qsizetype>(last.size()));
    }

    TraceCommandLine* line = nullptr;
};

TEST_F(TraceCommandLineTest, TypedLinesReachTheControllerOrAreRefusedBesideTheEntry) {
    struct Case {
        const char* name;
        QString typed;
        std::vector<std::string> wire;
        QStringList events; // sounds and boxes
        QString message;
        QString entryAfter;
    };
    // The fixture's controller: a K2207B with M 4 (user step 16) and S 200 (A 1 to 7424).
    const Case cases[] = {
        {"accepted, in its normal form", "v 1500 ; cruise", {"V1500"}, {}, "", ""},
        {"number out of range",
         "V99999",
         {},
         {"Sound: CriticalStop"},
         "Number Out Of Range",
         "V99999"},
        {"syntax error", "SX", {}, {"Sound: CriticalStop"}, "Syntax Error", "SX"},
        {"unknown command", "Y1", {}, {"Sound: CriticalStop"}, "Command unknown", "Y1"},
        {"acceleration outside the band of S",
         "A8000",
         {},
         {"Sound: CriticalStop"},
         "Number Out Of Range",
         "A8000"},
        {"position off the user step",
         "=100",
         {},
         {"Sound: CriticalStop"},
         "Entered Number is not integer multiply of user step !",
         "=100"},
        {"empty line", "", {}, {}, "", ""},
        {"comment only", "; just a note", {}, {}, "", ""},
    };
    // Events are cleared for each case so it compares only its own sounds and boxes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        op.events.clear();
        Type(c.typed);
        // A refused, empty or comment-only line sends nothing. An accepted line sends exactly its
        // normal form: "v 1500 ; cruise" goes out as "V1500", in upper case without spaces or
        // comment.
        if (c.wire.empty())
            EXPECT_TRUE(NothingSent());
        else
            EXPECT_EQ(Sent(c.wire.size()), c.wire);
        EXPECT_EQ(op.events, c.events) << "no box: typing goes on";
        EXPECT_EQ(line->Message->text(), c.message);
        // A refused line stays in the entry to be corrected; an accepted or empty line leaves it
        // empty.
        EXPECT_EQ(Entry(), c.entryAfter);
    }
    // The sent line is echoed in the trace as the command, two tabs, then a comment.
    EXPECT_TRUE(LastTraceLine().startsWith("V1500\t\t;")) << LastTraceLine().toStdString();
    EXPECT_EQ(line->Message->text(), "") << "the next good line clears the message";
    // The accepted V1500 also updated the checker's record. The later refusals and blank lines did
    // not change it.
    EXPECT_EQ(Record().V, 1500) << "the checker's settings follow";
}

TEST_F(TraceCommandLineTest, EnterWhileAnotherCommandRunsIsRefusedWithTheDefaultBeep) {
    QTest::keyClicks(line->Entry, "K");
    // A command that runs (a download waiting for its send gap) while Enter is pressed.
    bool ran = form->Commands().RunExclusive([this] {
        op.events.clear();
        Press(Qt::Key_Return);
    });
    // A true result means the exclusive run took place, so the beep below comes from the busy
    // command.
    ASSERT_TRUE(ran);
    EXPECT_EQ(op.events, QStringList{"Sound: Default"});
    EXPECT_TRUE(NothingSent());
    EXPECT_EQ(Entry(), "K") << "the line stays for later";
    // Once the exclusive run has returned, the same Enter sends the kept line.
    Press(Qt::Key_Return);
    EXPECT_EQ(Sent(1), std::vector<std::string>{"K"});
}

TEST_F(TraceCommandLineTest, HistoryWalksSearchesAndSendsTheLastLineAgain) {
    for (const char* typed : {"v1500", "K", "K", "V99999", "H"})
        Type(typed);
    // V99999 is refused, so only four of the five lines are sent.
    EXPECT_EQ(Sent(4), (std::vector<std::string>{"V1500", "K", "K", "H"}));

    // An unsent draft in the entry before walking back through the history.
    QTest::keyClicks(line->Entry, "draft");
    Press(Qt::Key_Up);
    EXPECT_EQ(Entry(), "H");
    Press(Qt::Key_Up);
    EXPECT_EQ(Entry(), "K") << "consecutive duplicates once";
    Press(Qt::Key_Up);
    EXPECT_EQ(Entry(), "v1500") << "the refused V99999 is not there";
    op.events.clear();
    // Up at the oldest entry stays where it is and gives the default beep.
    Press(Qt::Key_Up);
    EXPECT_EQ(Entry(), "v1500");
    EXPECT_EQ(op.events, QStringList{"Sound: Default"}) << "nothing older";
    // Two Downs from v1500 give K, then H; a third goes past the newest and brings the draft back.
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    EXPECT_EQ(Entry(), "H");
    Press(Qt::Key_Down);
    EXPECT_EQ(Entry(), "draft") << "past the newest: what was being typed";

    Press(Qt::Key_Escape);
    EXPECT_EQ(Entry(), "");
    QTest::keyClicks(line->Entry, "15");
    // Ctrl+R searches back for an entry containing "15", finds v1500, and the hint shows the
    // search.
    Press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Entry(), "v1500");
    EXPECT_TRUE(line->Hint->text().startsWith("Search back for \"15\""))
        << line->Hint->text().toStdString();

    Press(Qt::Key_Escape);
    // With the entry empty, Ctrl+Enter sends the last sent line again.
    Press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Sent(1), std::vector<std::string>{"H"});

    // What was sent is there at the next start.
    CommandHistoryFile next(link->History().FilePath());
    EXPECT_TRUE(next.ReadProblem().empty()) << next.ReadProblem();
    EXPECT_EQ(next.History().Lines(), (std::vector<std::string>{"v1500", "K", "H"}));
}

TEST_F(TraceCommandLineTest, HintAndTabCompletionWhileTyping) {
    QTest::keyClicks(line->Entry, "v");
    // Typing "v" shows the V command's hint with the range of the fixture's controller.
    EXPECT_EQ(line->Hint->text(), "V velocity, 16 to 20000 (K2207B)");
    line->Entry->clear();
    QTest::keyClicks(line->Entry, "g");
    // Tab on "g" completes to "G", the prefix shared by all three completions, and the hint lists
    // them.
    Press(Qt::Key_Tab);
    EXPECT_EQ(Entry(), "G");
    EXPECT_EQ(line->Hint->text(), "Completions:  G  G+  G-");
    // Focus must not leave the entry; when the window is not active, no widget may have focus at
    // all.
    EXPECT_TRUE(line->Entry->hasFocus() || !QApplication::focusWidget())
        << "Tab completes instead of leaving the entry";
}

TEST_F(TraceCommandLineTest, F11PutsTheFocusIntoTheCommandLineFromAnywhere) {
    TMDIChild* doc = Open("a.tsf");
    ASSERT_NE(doc, nullptr);
    form->activateWindow();
    // The focus checks need an active window, so wait for it first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Space().MdiArea()->setActiveSubWindow(doc);
    doc->Editor->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), doc->Editor);
    // F11 in a document's editor moves the focus to the command entry and makes the trace window
    // the active sub-window.
    QTest::keyClick(doc->Editor, Qt::Key_F11);
    EXPECT_EQ(QApplication::focusWidget(), line->Entry);
    EXPECT_EQ(form->Space().MdiArea()->activeSubWindow(), form->Space().TraceWin());
}

TEST_F(TraceCommandLineTest, ClearingTheTraceWindowLeavesTheSessionLogWhole) {
    QTemporaryDir folder;
    std::string log;
    {
        // The session log is written in a temporary folder and joined to the link; it is read back
        // while still open.
        SessionLog session(folder.filePath("orvant").toStdString(), "orvant", "1", {});
        JoinSessionLog(link->Stack(), this->session, session);
        Type("K");
        EXPECT_EQ(Sent(1), std::vector<std::string>{"K"});
        form->RunMenuCommand("ClearTracewindow1Click");
        // Clearing the menu item empties the trace view only.
        EXPECT_EQ(form->Space().TraceWin()->Editor->LineCount(), 0u);
        Type("H");
        EXPECT_EQ(Sent(1), std::vector<std::string>{"H"});
        std::ifstream in(session.Path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        log = text.str();
    }
    EXPECT_TRUE(LastTraceLine().startsWith("H\t\t;"));
    // Finds K first, then searches for H only after it, so the log must keep both lines in the
    // order they were sent.
    const std::size_t k = log.find(" K\t\t;");
    EXPECT_NE(k, std::string::npos) << log;
    EXPECT_NE(log.find(" H\t\t;", k), std::string::npos) << log;
}

} // namespace
} // namespace orvant::test
