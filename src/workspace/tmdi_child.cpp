/*
 * Gives each script document its own sub-window: a no-wrap editor above a three-panel status bar,
 * with load, save and close-confirmation built on whole-file reads and writes and the Operator's
 * dialogs. Text moves between disk and editor as single-byte lines: SplitScriptText feeds SetLines
 * on load, and Lines feeds JoinScriptLines on save and on recovery copies. Once KeepRecoveryIn has
 * been called, a one-second single-shot timer copies unsaved text into a recovery file. Clearing
 * the modified flag (a save), a clean close or the destructor drops that file, unless
 * recoveryOutlivesWindow_ says it must survive the window.
 */
#include "workspace/tmdi_child.h"

#include "language/script_text.h"
#include "link/operator.h"
#include "workspace/document_recovery.h"
#include "workspace/file_io.h"
#include "workspace/label_navigation.h"
#include "workspace/script_assist.h"
#include "workspace/script_editor.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace orvant {

// Only the part after the last path separator is checked, so a dot in a folder name does not
// count: "C:/v1.2/run" with filter 1 becomes "C:/v1.2/run.TSF", while "run.cfg" stays as it is.
// Any index other than 1 or 2 adds nothing.
QString WithFilterExtension(const QString& fileName, int filterIndex) {
    if (QFileInfo(fileName).fileName().contains('.'))
        return fileName;
    if (filterIndex == 1)
        return fileName + ".TSF";
    if (filterIndex == 2)
        return fileName + ".txt";
    return fileName;
}

TMDIChild::TMDIChild(Operator& op, QWidget* parent) : QMdiSubWindow(parent), op_(op) {
    setObjectName("MDIChild");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("File Editor");

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The editor and the panels are built before ScriptAssist and LabelNavigation, because both
    // take the editor, and ScriptAssist also takes panels_[2], at construction.
    Editor = new ScriptEditor;
    Editor->setObjectName("Editor");
    Editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    Editor->setWordWrapMode(QTextOption::NoWrap);
    Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setTabChangesFocus(false);
    QFont font("System");
    font.setPixelSize(13);
    Editor->setFont(font);
    layout->addWidget(Editor);

    StatusBar = new QStatusBar;
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);
    // Panel 0 shows the caret's line and column, panel 1 shows "Modified" or nothing, and panel 2
    // is handed to ScriptAssist.
    const int widths[3] = {120, 80, 150};
    const char* starts[3] = {"Line", "", ""};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(starts[i]);
        panels_[i]->setObjectName(QString("Panel%1").arg(i));
        panels_[i]->setFixedWidth(widths[i]);
        StatusBar->addWidget(panels_[i]);
    }
    layout->addWidget(StatusBar);
    setWidget(body);
    assist_ = new ScriptAssist(Editor, panels_[2]);
    // The LabelNavigation object is not kept in any member of this class.
    new LabelNavigation(Editor, assist_, op_);
    resize(520, 320);

    // Cursor moves and selection changes both refresh panel 0, and modificationChanged drives
    // panel 1.
    connect(Editor, &QPlainTextEdit::cursorPositionChanged, this, &TMDIChild::SelectionChange);
    connect(Editor, &QPlainTextEdit::selectionChanged, this, &TMDIChild::SelectionChange);
    connect(Editor->document(), &QTextDocument::modificationChanged, this,
            &TMDIChild::RichEditChange);
}

TMDIChild::~TMDIChild() {
    // recovery_ is null when KeepRecoveryIn was never called; the file is kept only after
    // KeepRecoveryNow(true).
    if (recovery_ && !recoveryOutlivesWindow_)
        recovery_->Drop(recoveryFile_);
}

void TMDIChild::KeepRecoveryIn(DocumentRecovery& recovery) {
    recovery_ = &recovery;
    // Each call asks for a fresh recovery file name. The timer is single-shot, so a burst of edits
    // is copied once, a second after its first change.
    recoveryFile_ = recovery.NewFile();
    recoveryTimer_.setSingleShot(true);
    recoveryTimer_.setInterval(1000);
    connect(&recoveryTimer_, &QTimer::timeout, this, [this] { UpdateRecoveryFile(); });
    // Not restarted by each key: typing without a pause is kept every second too.
    connect(Editor->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!recoveryTimer_.isActive())
            recoveryTimer_.start();
    });
    // Saved (or back to the text of the file): nothing to recover any more.
    connect(Editor->document(), &QTextDocument::modificationChanged, this, [this](bool modified) {
        if (!modified)
            recovery_->Drop(recoveryFile_);
    });
}

QString TMDIChild::KeepRecoveryNow(bool outliveWindow) {
    if (!recovery_)
        return QString();
    // The pending timer is stopped so the copy is not written a second time. When recovery was
    // never set up, the result is empty.
    recoveryTimer_.stop();
    if (outliveWindow)
        recoveryOutlivesWindow_ = true;
    return UpdateRecoveryFile();
}

QString TMDIChild::UpdateRecoveryFile() {
    // An unmodified document has nothing to keep, so any earlier copy is dropped instead of
    // written.
    if (!IsModified()) {
        recovery_->Drop(recoveryFile_);
        return QString();
    }
    const QString problem = recovery_->Keep(recoveryFile_, FileName, JoinScriptLines(Lines()));
    // Said once, not at every pause in the typing, until a copy succeeds again.
    if (!problem.isEmpty() && !recoveryProblemShown_ && !recoveryOutlivesWindow_) {
        recoveryProblemShown_ = true;
        op_.showBox(BoxKind::Warning, "The unsaved changes of " + FileName +
                                          " cannot be kept in the recovery file " + recoveryFile_ +
                                          ".\r" + problem);
    } else if (problem.isEmpty()) {
        recoveryProblemShown_ = false;
    }
    return problem;
}

void TMDIChild::SetSession(const Session* session) {
    assist_->SetSession(session);
}

void TMDIChild::SetCaption() {
    // Only the file-name part is shown, so "/scripts/a.TSF" becomes "a.TSF".
    setWindowTitle(QString("%1").arg(QFileInfo(FileName).fileName()));
}

void TMDIChild::NewDocument() {
    FileName = kUntitled;
    setWindowTitle(kUntitled);
    Editor->clear();
    // The modified flag is reset after clearing, so a new document does not ask to be saved.
    Editor->document()->setModified(false);
    panels_[1]->clear();
    SelectionChange();
}

bool TMDIChild::LoadDocument(const QString& path) {
    const FileReadResult file = ReadWholeFile(path);
    if (file.status != FileStatus::Ok) {
        op_.showBox(BoxKind::Error, "Cannot open file " + path + ".\r" + ReadProblemText(file));
        // A failed read leaves a fresh document, with FileName back at kUntitled.
        NewDocument();
        return false;
    }
    SetLines(SplitScriptText(file.bytes));
    // Name and caption change only after the text is in, so a failed read never puts the path on
    // the window.
    FileName = path;
    SetCaption();
    Editor->setFocus();
    Editor->document()->setModified(false);
    panels_[1]->clear();
    SelectionChange();
    return true;
}

bool TMDIChild::OpenDocument(const QString& path, bool readOnly) {
    // A path with no file behind it opens an empty document under that name. Read-only is applied
    // only to files that loaded.
    if (FileEntryExists(path)) {
        if (!LoadDocument(path))
            return false;
        Editor->setReadOnly(readOnly);
        return true;
    }
    NewNamedDocument(path);
    return true;
}

void TMDIChild::NewNamedDocument(const QString& path) {
    NewDocument();
    FileName = path;
    SetCaption();
}

bool TMDIChild::WriteText(const QString& path, bool reportErrors) {
    // An empty problem string means the write succeeded.
    const QString problem = WriteWholeFile(path, JoinScriptLines(Lines()));
    if (problem.isEmpty())
        return true;
    if (reportErrors)
        op_.showBox(BoxKind::Error, "Cannot write file " + path + ".\r" + problem);
    return false;
}

bool TMDIChild::SaveDocument() {
    // A never-saved document goes through Save As to get a name.
    if (FileName == kUntitled)
        return SaveDocumentAs();
    if (!WriteText(FileName, true))
        return false;
    // After the real save, the same text is also written to the fixed relative name kSaveCopyName.
    // A failure there is reported but does not fail the save.
    WriteText(kSaveCopyName, true);
    Editor->document()->setModified(false);
    panels_[1]->clear();
    return true;
}

bool TMDIChild::SaveDocumentAs() {
    FileRequest request;
    request.save = true;
    request.filter = kScriptFilter;
    request.defaultSuffix = "epf";
    FileChoice choice = op_.chooseFile(request);
    if (!choice.accepted || choice.fileName.isEmpty())
        return false;
    // The filter's extension is added only when the chosen name still has none. Any answer other
    // than Yes to the overwrite question cancels.
    const QString name = WithFilterExtension(choice.fileName, choice.filterIndex);
    if (QFileInfo::exists(name) && op_.confirm("OK to overwrite " + name) != Answer::Yes)
        return false;
    if (!WriteText(name, true))
        return false;
    // Name and caption change only after a successful write, so a failed Save As keeps the old
    // name.
    FileName = name;
    SetCaption();
    Editor->document()->setModified(false);
    panels_[1]->clear();
    return true;
}

bool TMDIChild::FormCloseQuery() {
    if (!Editor->document()->isModified())
        return true;
    // A failed or cancelled save returns false, which refuses the close. Cancel, or any other
    // answer, falls through to false.
    switch (op_.confirm("Save changes to " + FileName + "?")) {
    case Answer::Yes:
        return SaveDocument();
    case Answer::No:
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}

void TMDIChild::closeEvent(QCloseEvent* event) {
    // closeApproved_ skips the question when a shut-down has already asked it.
    if (!closeApproved_ && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
    // A clean close: what was not saved was given up on purpose.
    if (event->isAccepted() && recovery_ && !recoveryOutlivesWindow_) {
        // The timer is stopped first, so it cannot write the file again after it is dropped.
        recoveryTimer_.stop();
        recovery_->Drop(recoveryFile_);
    }
}

std::vector<std::string> TMDIChild::Lines() const {
    std::vector<std::string> lines;
    const QTextDocument* doc = Editor->document();
    // An empty document gives no lines rather than one empty line; otherwise there is one entry
    // per text block.
    if (doc->isEmpty())
        return lines;
    lines.reserve(static_cast<std::size_t>(doc->blockCount()));
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        lines.push_back(b.text().toLatin1().toStdString());
    return lines;
}

void TMDIChild::SetLines(const std::vector<std::string>& lines) {
    QByteArray joined;
    // Lines are joined with '\n' and no trailing one, so {"a","","b"} becomes "a\n\nb", three
    // blocks. fromLatin1 maps each byte to one character, matching the toLatin1 in Lines.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            joined += '\n';
        joined.append(lines[i].data(), static_cast<qsizetype>(lines[i].size()));
    }
    Editor->setPlainText(QString::fromLatin1(joined));
}

QString TMDIChild::PanelText(int panel) const {
    // An index outside 0..2 gives an empty string instead of reading past panels_.
    return (panel >= 0 && panel < 3) ? panels_[panel]->text() : QString();
}

int TMDIChild::CaretOffset() const {
    // With a selection, the offset is its start, whichever end the caret is on.
    return Editor->textCursor().selectionStart();
}

void TMDIChild::SetCaretOffset(int offset) {
    QTextCursor c = Editor->textCursor();
    // characterCount includes the closing paragraph separator, so the last valid position is one
    // less: for "ab" the count is 3 and offsets clamp to 0..2.
    c.setPosition(std::clamp(offset, 0, Editor->document()->characterCount() - 1));
    Editor->setTextCursor(c);
}

void TMDIChild::GoToLine(int line) {
    LabelNavigation::MoveCaretToLine(Editor, line);
    Editor->setFocus();
}

bool TMDIChild::IsModified() const {
    return Editor->document()->isModified();
}

void TMDIChild::SelectionChange() {
    const int s = Editor->textCursor().selectionStart();
    const QTextBlock block = Editor->document()->findBlock(s);
    const int line = block.isValid() ? block.blockNumber() : 0;
    const int col = block.isValid() ? s - block.position() : 0;
    panels_[0]->setText(QString::asprintf("Line: %3d   Col: %3d", line + 1, col + 1));
}

void TMDIChild::RichEditChange() {
    // The save paths also clear panel 1 directly, next to this slot.
    panels_[1]->setText(Editor->document()->isModified() ? "Modified" : "");
}

} // namespace orvant
