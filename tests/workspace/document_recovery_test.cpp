// Unsaved edits kept in recovery files, and what a start finds in the recovery folder: the
// documents a finished run left, hostile entries, text that its file already holds.

#include "language/recovery_record.h"
#include "workspace/document_recovery.h"
#include "workspace/file_io.h"
#include "workspace/ttrace_win.h"
#include "workspace_fixture.h"

#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <sys/stat.h>
#include <unistd.h>

namespace orvant::test {
namespace {

// Builds on MainFormFixture, whose form, op, Path, Write, Read and Open every test here uses; this
// class adds only the recovery folder and helpers to list and build recovery files.
class DocumentRecoveryTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        // The folder is not created here: tests that leave files in it call QDir().mkpath first.
        folder = Path("state/orvant/recovery");
    }
    // Lists regular files ending in .orvrec only, so the FIFO and the directory of the
    // hostile-entries test are not counted; that test lists with AllEntries | System instead.
    QStringList Records() const { return QDir(folder).entryList({"*.orvrec"}, QDir::Files); }
    // A recovery file of a run that no longer runs (it left no lock).
    void Leave(const QString& name, const QByteArray& bytes) { Write(folder + "/" + name, bytes); }
    // Encodes a document's path bytes and text as a recovery record, so a test can compare a
    // written recovery file with it byte for byte.
    static QByteArray Record(const QString& name, const std::string& text) {
        return QByteArray::fromStdString(EncodeRecoveryRecord({PathBytes(name), text}));
    }

    QString folder;
};

TEST_F(DocumentRecoveryTest, AnEditIsKeptWithinASecondAndGoesWithASaveOrACleanClose) {
    DocumentRecovery recovery(folder);
    ASSERT_TRUE(recovery.Problem().isEmpty()) << recovery.Problem().toStdString();
    form->Space().KeepRecoveryIn(recovery);
    TMDIChild* doc = Open("a.TSF", "S200\r\n");
    QTest::keyClicks(doc->Editor, "V1000");
    // Typing alone writes nothing yet; only after the 1.5 s wait below does exactly one record
    // appear, so the write is deferred.
    EXPECT_TRUE(Records().isEmpty());
    QTest::qWait(1500);
    ASSERT_EQ(Records().size(), 1);
    // The cursor starts at the document's start, so the typed V1000 lands before S200 and the
    // record holds "V1000S200\r\n", line ends included.
    EXPECT_EQ(Read(doc->RecoveryFile()), Record(Path("a.TSF"), "V1000S200\r\n"));

    ASSERT_TRUE(doc->SaveDocument());
    EXPECT_TRUE(Records().isEmpty()) << "a Save removes it";

    QTest::keyClicks(doc->Editor, "K");
    // Writes the record at once, without the wait, and reports nothing, so the close below has a
    // record to remove.
    EXPECT_TRUE(doc->KeepRecoveryNow(false).isEmpty());
    ASSERT_EQ(Records().size(), 1);
    // op.answers feeds scripted replies to prompts in order; No lets the close go ahead without
    // saving, and the record still goes.
    op.answers.push_back(Answer::No); // Save changes? No
    ASSERT_TRUE(doc->close());
    EXPECT_TRUE(Records().isEmpty()) << "a clean close removes it";
}

TEST_F(DocumentRecoveryTest, WhatAFinishedRunLeftIsOfferedOnceAndRestoredAsModified) {
    Write(Path("a.TSF"), "S200\r\n");
    Write(Path("same.TSF"), "K\r\n");
    QDir().mkpath(folder);
    Leave("run-1-1-1.orvrec", Record(Path("a.TSF"), "S200\r\nV1000\r\n"));
    Leave("run-1-1-2.orvrec", Record(kUntitled, "A2\r\n"));
    // Its text equals what same.TSF holds, so it is not offered: the prompt below names only a.TSF
    // and Untitled, and Yes restores two documents, not three.
    Leave("run-1-1-3.orvrec", Record(Path("same.TSF"), "K\r\n")); // what the file holds
    struct Case {
        const char* name;
        Answer answer;
        int documents;    // open afterwards
        int recordsAfter; // recovery files left in the folder
    };
    // Cancel must come first: it leaves all three records, so the Yes case finds them again. With
    // Yes, three records become two, one for each restored document.
    const Case cases[] = {
        {"Cancel keeps them for the next start", Answer::Cancel, 0, 3},
        {"Yes restores them", Answer::Yes, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the documents of the previous case without prompts, and processEvents lets the
        // closes finish before this case counts documents.
        for (TMDIChild* d : form->Space().Documents()) {
            d->SetCloseApproved(true);
            d->close();
        }
        QCoreApplication::processEvents();
        op.events.clear();
        {
            // A new DocumentRecovery per case scans the folder again; it leaves scope at the end
            // of the iteration.
            DocumentRecovery recovery(folder);
            form->Space().KeepRecoveryIn(recovery);
            op.answers.push_back(c.answer);
            OfferRecoveredDocuments(recovery, form->Space(), form->Layouts(), op);
            EXPECT_EQ(op.events,
                      QStringList{"Confirm: A workbench ended without saving these documents; "
                                  "their unsaved changes were kept:\r- " +
                                  Path("a.TSF") +
                                  "\r- Untitled\rRestore them?\rYes (Enter) restores them, opened "
                                  "as modified; No discards them; Cancel (Esc) keeps them for "
                                  "the next start."});
            EXPECT_EQ(form->Space().Documents().size(), c.documents);
            // Restored documents keep their edits as this run's own.
            EXPECT_EQ(Records().size(), c.recordsAfter) << Records().join(' ').toStdString();
            if (c.answer == Answer::Yes) {
                const auto docs = form->Space().Documents();
                EXPECT_EQ(docs[0]->FileName, Path("a.TSF"));
                EXPECT_TRUE(docs[0]->IsModified());
                EXPECT_EQ(docs[0]->Lines(), (std::vector<std::string>{"S200", "V1000"}));
                EXPECT_EQ(docs[1]->FileName, kUntitled);
                EXPECT_EQ(docs[1]->Lines(), std::vector<std::string>{"A2"});
                // Saving the restored a.TSF writes the recovered text, both lines, into the file.
                ASSERT_TRUE(docs[0]->SaveDocument());
                EXPECT_EQ(Read(Path("a.TSF")), "S200\r\nV1000\r\n");
                for (TMDIChild* d : form->Space().Documents()) {
                    d->SetCloseApproved(true);
                    d->KeepRecoveryNow(true);
                }
            }
        }
    }
}

// A restored document is placed like one made with File, New: on a first start's small main
// window, where a new window would stick out of the workspace on the left, its first column
// of text must still be in sight, beside the trace window.
TEST_F(DocumentRecoveryTest, ARestoredDocumentIsPlacedWhereItsTextCanBeSeen) {
    // The small size of a first start's main window, where a new child window could stick out of
    // the workspace on the left.
    form->resize(469, 331);
    QCoreApplication::processEvents();
    QDir().mkpath(folder);
    Leave("run-3-1-1.orvrec", Record(kUntitled, "V1000\r\n"));
    DocumentRecovery recovery(folder);
    form->Space().KeepRecoveryIn(recovery);
    op.answers.push_back(Answer::Yes);
    OfferRecoveredDocuments(recovery, form->Space(), form->Layouts(), op);
    QCoreApplication::processEvents();

    ASSERT_EQ(form->Space().Documents().size(), 1);
    TMDIChild* doc = form->Space().Documents()[0];
    EXPECT_EQ(doc->Lines(), std::vector<std::string>{"V1000"});
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->PanelText(1), "Modified");
    // The viewport's own rectangle, so its left and top are 0 and the document's rectangle is
    // checked against those.
    const QRect area = form->Space().MdiArea()->viewport()->rect();
    EXPECT_GE(Rect(doc).left(), 0) << "the document sticks out of the workspace";
    EXPECT_GE(Rect(doc).top(), 0) << "the document sticks out of the workspace";
    // The first line's start, in the workspace's coordinates: in the workspace, left of the
    // trace window.
    const QRect firstLine = doc->Editor->cursorRect(QTextCursor(doc->Editor->document()));
    const QPoint start =
        doc->Editor->viewport()->mapTo(form->Space().MdiArea()->viewport(), firstLine.topLeft());
    EXPECT_TRUE(area.contains(start)) << start.x() << "," << start.y();
    EXPECT_LT(start.x(), Rect(form->Space().TraceWin()).left());

    // The restored document is Untitled, so Save asks for a name; the scripted chooser answers
    // restored.TSF, and the save also removes the record.
    op.files.push_back(Chosen(Path("restored.TSF")));
    ASSERT_TRUE(doc->SaveDocument());
    EXPECT_EQ(Read(Path("restored.TSF")), "V1000\r\n");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(Records().isEmpty());
}

TEST_F(DocumentRecoveryTest, HostileEntriesInTheRecoveryFolderAreReportedAndLeftAlone) {
    QDir().mkpath(folder);
    // Bytes that are not a record at all.
    Leave("run-2-1-1.orvrec", "S200\r\nnot a recovery file\r\n");
    // Only the first 30 bytes of a valid record; the box reports this as a name cut short or too
    // long.
    Leave("run-2-1-2.orvrec", Record(Path("a.TSF"), "S200\r\n").left(30));
    // A FIFO with no writer would make a plain open for reading wait, so this test finishes only
    // if the reader refuses it.
    ASSERT_EQ(::mkfifo(PathBytes(folder + "/run-2-1-3.orvrec").c_str(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(folder + "/run-2-1-4.orvrec"));
    {
        QFile huge(folder + "/run-2-1-5.orvrec");
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // 100 MiB is 104857600 bytes, the size in the box, above the 67117056 bytes it allows.
        ASSERT_TRUE(huge.resize(100ll * 1024 * 1024)); // sparse: no disk taken
    }
    DocumentRecovery recovery(folder);
    form->Space().KeepRecoveryIn(recovery);
    OfferRecoveredDocuments(recovery, form->Space(), form->Layouts(), op);
    const QString f = folder + "/run-2-1-";
    // One box with all five reasons, in the order of the names 1 to 5, and no document is opened.
    EXPECT_EQ(op.boxes(),
              QStringList{"Warning: These recovery files could not be read and are left as they "
                          "are:\r- " +
                          f + "1.orvrec: it is not a recovery file\r- " + f +
                          "2.orvrec: the name is cut short or too long\r- " + f +
                          "3.orvrec: it is a FIFO, not a regular file\r- " + f +
                          "4.orvrec: it is a directory, not a regular file\r- " + f +
                          "5.orvrec: the file holds 104857600 bytes, more than the 67117056 "
                          "bytes allowed"});
    EXPECT_TRUE(form->Space().Documents().isEmpty());
    // All five entries stay; AllEntries | System also counts the FIFO and the directory that
    // Records() skips.
    EXPECT_EQ(QDir(folder).entryList({"*.orvrec"}, QDir::AllEntries | QDir::System).size(), 5);
}

TEST_F(DocumentRecoveryTest, AFolderThatIsNotAFolderIsReported) {
    // A file named state stands where the first folder of the recovery path should be, so the
    // folder cannot be made or used.
    Write(Path("state"), "a file where the folder should be");
    DocumentRecovery recovery(folder);
    OfferRecoveredDocuments(recovery, form->Space(), form->Layouts(), op);
    EXPECT_EQ(op.boxes(), QStringList{"Warning: Unsaved changes cannot be kept in the recovery "
                                      "folder " +
                                      folder + ".\rit is not a folder"});
}

// After the documents of the last run reopen, the workspace takes clicks and keys, and the
// document that was active at close is active again.
TEST_F(DocumentRecoveryTest, ReopenedDocumentsTakeClicksAndKeysAndTheActiveOneIsActiveAgain) {
    TMDIChild* a = Open("a.TSF", "A\r\n");
    Open("b.TSF", "B\r\n");
    Open("c.TSF", "C\r\n");
    // Makes a.TSF active although c.TSF was opened last, so the check after reopening tells the
    // stored active document from the last one opened.
    form->Space().MdiArea()->setActiveSubWindow(a);
    ASSERT_TRUE(form->close());
    form.reset();
    // A new form on the same session and operator; LoadConfig below reopens what the closed form
    // recorded.
    form = std::make_unique<TMainForm>(session, op);
    form->Space().CreateTraceWindow();
    form->resize(800, 600);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->State().LoadConfig();
    QCoreApplication::processEvents();
    ASSERT_EQ(form->Space().Documents().size(), 3);
    ASSERT_TRUE(form->Space().ActiveDocument());
    EXPECT_EQ(form->Space().ActiveDocument()->FileName, Path("a.TSF"));

    TMDIChild* b = nullptr;
    for (TMDIChild* d : form->Space().Documents())
        if (d->FileName == Path("b.TSF"))
            b = d;
    ASSERT_TRUE(b);
    // Raises b, then clicks inside its editor so that the click, not only the raise, has to make b
    // active.
    b->raise();
    QTest::mouseClick(b->Editor->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(form->Space().ActiveDocument(), b);
    // Sent to the window handle so it passes through the window system; it reaches b's editor at
    // the start of its text, giving "5B".
    QTest::keyClick(form->windowHandle(), Qt::Key_5); // through the window system
    EXPECT_EQ(b->Lines(), std::vector<std::string>{"5B"});
}

} // namespace
} // namespace orvant::test
