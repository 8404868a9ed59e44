/*
 * Colours script lines and runs a live check and a structure analysis over the whole document
 * without making typing wait. Each edit restarts a pause timer. When it fires, StartPass copies
 * the session into a LiveCheck and opens a StructureAnalysis, and a zero-interval slice timer then
 * calls RunSlice until it reports no more work. A pass walks the blocks twice: first it feeds
 * every line to both and keeps each line's mark, then it places the analysis warnings on their
 * lines, and FinishPass publishes the gauge, the program bits and the structure. Marks and
 * warnings are kept in each block's user data together with the text they were found on, so they
 * are ignored once the line is edited.
 */
#include "workspace/script_assist.h"

#include "language/script_spans.h"
#include "language/session.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QToolTip>

namespace orvant {

namespace {

// A line's mark and structure warnings, and the text they were found on. A line edited
// since, or split by a new line, shows neither until the next pass has looked at it again.
class MarkData : public QTextBlockUserData {
public:
    MarkData(const LineMark& m, const QString& w, const QString& t)
        : mark(m), warning(w), text(t) {}
    LineMark mark;
    QString warning;
    QString text;
};

// Every user data on these blocks is a MarkData stored by Keep. It counts only while the block's
// text still equals the text it was stored with, so an edited line reads as unmarked.
const MarkData* CurrentMark(const QTextBlockUserData* userData, const QString& text) {
    const auto* data = static_cast<const MarkData*>(userData);
    return data && data->text == text ? data : nullptr;
}

// QColor lightness runs from 0 to 255, so a base of 128 or more counts as light; white (255) gets
// the dark-on-light colours.
bool IsDark(const QColor& base) {
    return base.lightness() < 128;
}

} // namespace

// None has no sign and gets an invalid QColor.
QColor SignColour(LineSign sign, bool darkBase) {
    switch (sign) {
    case LineSign::Fault:
        return darkBase ? QColor(0xff, 0x6b, 0x6b) : QColor(0xd0, 0x10, 0x10);
    case LineSign::Soft:
        return darkBase ? QColor(0xe0, 0xb0, 0x50) : QColor(0xc0, 0x80, 0x00);
    case LineSign::Warning:
        return darkBase ? QColor(0xc8, 0x96, 0xff) : QColor(0x7a, 0x2c, 0xc8);
    case LineSign::None:
        break;
    }
    return {};
}

ScriptHighlighter::ScriptHighlighter(QTextDocument* document, const QColor& base)
    : QSyntaxHighlighter(document) {
    // The base class colours the document once, later; no colouring of our own here, since
    // thousands of documents may open at start-up.
    PickColours(base);
}

// Only command_ is compared because every colour follows from the same light-or-dark choice, and
// command_ differs between the two branches; when it is unchanged, none of the others changed
// either, and the redraw of the whole document is skipped.
void ScriptHighlighter::SetBaseColour(const QColor& base) {
    const QColor before = command_;
    PickColours(base);
    if (command_ != before)
        rehighlight();
}

void ScriptHighlighter::PickColours(const QColor& base) {
    if (IsDark(base)) {
        command_ = QColor(0x8a, 0xb4, 0xf8);
        argument_ = QColor(0x9c, 0xd6, 0x9c);
        comment_ = QColor(0x9a, 0x9a, 0x9a);
    } else {
        command_ = QColor(0x1a, 0x4f, 0x9c);
        argument_ = QColor(0x2e, 0x6b, 0x3a);
        comment_ = QColor(0x80, 0x80, 0x80);
    }
    fault_ = SignColour(LineSign::Fault, IsDark(base));
    soft_ = SignColour(LineSign::Soft, IsDark(base));
    warning_ = SignColour(LineSign::Warning, IsDark(base));
}

LineMark ScriptHighlighter::MarkOf(const QTextBlock& block) {
    const MarkData* data = CurrentMark(block.userData(), block.text());
    return data ? data->mark : LineMark{};
}

QString ScriptHighlighter::WarningOf(const QTextBlock& block) {
    const MarkData* data = CurrentMark(block.userData(), block.text());
    return data ? data->warning : QString();
}

// This uses the same precedence as the underline in highlightBlock, so the gutter sign and the
// underline agree.
LineSign ScriptHighlighter::SignOf(const QTextBlock& block) {
    const MarkData* data = CurrentMark(block.userData(), block.text());
    if (!data)
        return LineSign::None;
    if (data->mark.kind == LineMarkKind::Fault)
        return LineSign::Fault;
    if (!data->warning.isEmpty())
        return LineSign::Warning;
    return data->mark.kind == LineMarkKind::Soft ? LineSign::Soft : LineSign::None;
}

namespace {

// Keeps a mark or a warning (whichever is given; the other stays as the line shows it) with
// `block`. Nothing is kept for a line with neither, and the line's text is read only when it
// has something kept already, so that a pass over a long script with few marks stays cheap.
// Returns whether what the line shows changed.
bool Keep(QTextBlock block, const LineMark* mark, const QString* warning) {
    const auto* data = static_cast<const MarkData*>(block.userData());
    // A block with nothing kept yet gets data only when the given mark or warning shows something;
    // storing new data there always changes what the line shows.
    if (!data) {
        const bool markNone = !mark || mark->kind == LineMarkKind::None;
        const bool warningNone = !warning || warning->isEmpty();
        if (markNone && warningNone)
            return false;
        block.setUserData(
            new MarkData(mark ? *mark : LineMark{}, warning ? *warning : QString(), block.text()));
        return true;
    }
    const QString text = block.text();
    const bool current = data->text == text;
    // An argument left null keeps the stored value only while the text is unchanged. On an edited
    // line the stale value is dropped: SetWarning on a line edited since its Soft mark yields a
    // mark of None.
    const LineMark newMark = mark ? *mark : (current ? data->mark : LineMark{});
    const QString newWarning = warning ? *warning : (current ? data->warning : QString());
    // When both end up empty, the block's user data is removed, so unmarked lines carry no data.
    if (newMark.kind == LineMarkKind::None && newWarning.isEmpty()) {
        block.setUserData(nullptr);
        return true;
    }
    // Unchanged current data returns false, so the caller skips the redraw.
    if (current && data->mark == newMark && data->warning == newWarning)
        return false;
    // The new data is built from the copies made above, since the block replaces its old user
    // data.
    block.setUserData(new MarkData(newMark, newWarning, text));
    return true;
}

} // namespace

// rehighlightBlock runs highlightBlock for this line only, and that reads the data just kept. The
// contentsChange this causes is ignored while ScriptAssist's marking_ is set.
bool ScriptHighlighter::SetMark(const QTextBlock& block, const LineMark& mark) {
    if (!Keep(block, &mark, nullptr))
        return false;
    rehighlightBlock(block);
    return true;
}

bool ScriptHighlighter::SetWarning(const QTextBlock& block, const QString& warning) {
    if (!Keep(block, nullptr, &warning))
        return false;
    rehighlightBlock(block);
    return true;
}

void ScriptHighlighter::highlightBlock(const QString& text) {
    // toLatin1 turns each UTF-16 unit into one byte, so the span offsets from ScriptLineSpans are
    // also offsets into `text`.
    const QByteArray bytes = text.toLatin1();
    const std::string_view line(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    for (const TextSpan& span : ScriptLineSpans(line)) {
        QTextCharFormat format;
        switch (span.kind) {
        case SpanKind::Command:
            format.setForeground(command_);
            break;
        case SpanKind::Argument:
            format.setForeground(argument_);
            break;
        case SpanKind::Comment:
            format.setForeground(comment_);
            format.setFontItalic(true);
            break;
        }
        setFormat(static_cast<int>(span.start), static_cast<int>(span.length), format);
    }
    const MarkData* data = CurrentMark(currentBlockUserData(), text);
    if (!data)
        return;
    // The mark runs under the line's text, without its blanks and its comment.
    const TextSpan code = ScriptCodeExtent(line);
    const int begin = static_cast<int>(code.start);
    const int end = static_cast<int>(code.start + code.length);
    // A fault gives a wavy underline; otherwise a warning gives a dashed one; otherwise any mark
    // kind other than None gives a dotted one in the soft colour; a line with neither a mark nor a
    // warning gets no underline.
    QTextCharFormat::UnderlineStyle style = QTextCharFormat::DotLine;
    QColor colour = soft_;
    if (data->mark.kind == LineMarkKind::Fault) {
        style = QTextCharFormat::WaveUnderline;
        colour = fault_;
    } else if (!data->warning.isEmpty()) {
        style = QTextCharFormat::DashUnderline;
        colour = warning_;
    } else if (data->mark.kind == LineMarkKind::None) {
        return;
    }
    // Each character's existing format is read back and only its underline is set, so the colours
    // laid down by the spans above survive.
    for (int i = begin; i < end; ++i) {
        QTextCharFormat f = format(i);
        f.setUnderlineStyle(style);
        f.setUnderlineColor(colour);
        setFormat(i, 1, f);
    }
}

// The pause timer is single-shot and restarted by every Schedule, so a pass begins kPauseMs after
// the last edit. The slice timer, with interval 0, fires whenever the event loop is idle until
// RunSlice returns false. Schedule at the end checks the text the editor already holds.
ScriptAssist::ScriptAssist(QPlainTextEdit* editor, QLabel* gauge)
    : QObject(editor), editor_(editor), gauge_(gauge),
      highlighter_(
          new ScriptHighlighter(editor->document(), editor->palette().color(QPalette::Base))) {
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    connect(&pause_, &QTimer::timeout, this, &ScriptAssist::StartPass);
    slice_.setInterval(0);
    connect(&slice_, &QTimer::timeout, this, [this] {
        if (!RunSlice(false))
            slice_.stop();
    });
    connect(editor->document(), &QTextDocument::contentsChange, this,
            &ScriptAssist::OnContentsChange);
    viewport_ = editor->viewport();
    viewport_->installEventFilter(this);
    editor->installEventFilter(this);
    Schedule();
}

// Only the pointer is kept; the session is copied when a pass starts, so any pass in progress is
// dropped and restarted after the pause.
void ScriptAssist::SetSession(const Session* session) {
    session_ = session;
    Schedule();
}

std::uint8_t ScriptAssist::ModelCode() const {
    // The code is 0 when no session is set.
    return session_ ? session_->ModelCode() : std::uint8_t{0};
}

// Dropping the partial pass, the analysis and the found structure means a half-walked document is
// never finished with lines from before the edit. Marks already kept on lines stay until the next
// pass reaches them.
void ScriptAssist::Schedule() {
    pass_.reset();
    analysis_.reset();
    found_.reset();
    placing_ = false;
    slice_.stop();
    pause_.start();
}

void ScriptAssist::OnContentsChange() {
    if (marking_)
        return; // a line redrawn with its new mark: the text did not change
    Schedule();
}

// next_ starts at the first block; without a session, the pass starts from a default-constructed
// Session.
void ScriptAssist::StartPass() {
    pass_.emplace(session_ ? *session_ : Session{});
    analysis_.emplace(ModelCode());
    placing_ = false;
    next_ = editor_->document()->begin();
    slice_.start();
}

// Returns true while lines remain. marking_ is set for the whole slice, so the contentsChange
// signals caused by rehighlightBlock do not restart the pass.
bool ScriptAssist::RunSlice(bool toTheEnd) {
    if (!pass_)
        return false;
    QElapsedTimer clock;
    clock.start();
    marking_ = true;
    int sinceClock = 0;
    auto sliceOver = [&] {
        if (toTheEnd || ++sinceClock < 64)
            return false;
        sinceClock = 0;
        return clock.elapsed() >= kSliceMs;
    };
    // First every line through the check and the structure analysis, then the warnings
    // found onto their lines.
    while (!placing_ && next_.isValid()) {
        const QByteArray bytes = next_.text().toLatin1();
        const std::string_view line(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        highlighter_->SetMark(next_, pass_->Feed(line));
        analysis_->Feed(line);
        next_ = next_.next();
        if (sliceOver())
            break;
    }
    // The switch to placing can happen inside a slice, and the placing walk then goes on in the
    // same slice from the first block.
    if (!placing_ && !next_.isValid())
        FinishCheck();
    while (placing_ && next_.isValid()) {
        highlighter_->SetWarning(next_, WarningsOfLine(++lineOfNext_));
        next_ = next_.next();
        if (sliceOver())
            break;
    }
    marking_ = false;
    // While lines remain, the slice timer calls again. Otherwise FinishPass runs after marking_
    // has been cleared.
    if (next_.isValid())
        return true;
    FinishPass();
    return false;
}

void ScriptAssist::FinishCheck() {
    // The result is held in found_ until FinishPass, so Structure() keeps answering with the
    // previous finished structure during the placing walk.
    found_ = std::make_shared<const ProgramStructure>(analysis_->Finish());
    analysis_.reset();
    placing_ = true;
    lineOfNext_ = 0;
    nextWarning_ = 0;
    next_ = editor_->document()->begin();
}

QString ScriptAssist::WarningsOfLine(std::size_t line) {
    const auto& warnings = found_->warnings;
    QString text;
    while (nextWarning_ < warnings.size() && warnings[nextWarning_].line <= line) {
        if (warnings[nextWarning_].line == line) {
            if (!text.isEmpty())
                text += '\n';
            text += QString::fromLatin1(warnings[nextWarning_].text);
        }
        ++nextWarning_;
    }
    return text;
}

void ScriptAssist::FinishPass() {
    // The gauge is computed from the pass before the pass is released.
    bits_ = pass_->ProgramBits();
    const MemoryGauge gauge = MemoryGaugeFor(bits_, pass_->State());
    pass_.reset();
    placing_ = false;
    // structure_ starts as an empty ProgramStructure, so the first pass reports a change only when
    // it found something other than empty. found_ moves into structure_ only after this
    // comparison.
    const bool changed = !structure_ || !found_ || !(*structure_ == *found_);
    if (found_)
        structure_ = std::move(found_);
    found_.reset();
    // gauge_ is a QPointer, so it is null if the label was destroyed.
    if (gauge_) {
        gauge_->setText(QString::fromStdString(gauge.text));
        gauge_->setStyleSheet(gauge.overflows ? "color: #d01010;" : "");
        gauge_->setToolTip(gauge.overflows ? "The program does not fit the controller's memory"
                                           : "Program size against the controller's memory");
    }
    // passFinished is emitted after every pass; structureChanged only when the comparison above
    // found a difference.
    emit passFinished(bits_);
    if (changed)
        emit structureChanged();
}

// A pending pause becomes a started pass at once, and the slice timer is stopped so the remaining
// lines run here without waiting. With neither a pause nor a pass running, RunSlice returns at
// once and nothing changes.
void ScriptAssist::CompletePass() {
    if (pause_.isActive()) {
        pause_.stop();
        StartPass();
    }
    slice_.stop();
    RunSlice(true);
}

QString ScriptAssist::ToolTipAt(const QPoint& viewportPos) const {
    const QTextCursor cursor = editor_->cursorForPosition(viewportPos);
    const QTextBlock block = cursor.block();
    if (!block.isValid())
        return {};
    // The nearest line is found for any point; only a point on the line itself counts.
    const QRect caret = editor_->cursorRect(cursor);
    if (viewportPos.y() < caret.top() || viewportPos.y() > caret.bottom())
        return {};
    // The mark's message and the warnings are joined with a blank line; either may be empty.
    QString text = QString::fromStdString(LineMarkMessage(ScriptHighlighter::MarkOf(block)));
    const QString warning = ScriptHighlighter::WarningOf(block);
    if (!warning.isEmpty())
        text += (text.isEmpty() ? "" : "\n\n") + warning;
    return text;
}

bool ScriptAssist::eventFilter(QObject* watched, QEvent* event) {
    // Events still arrive while the editor is being destroyed: the type is looked at first and
    // the viewport is compared as it was when the assist was made.
    if (event->type() == QEvent::ToolTip && watched == viewport_) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ToolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport_);
        // The tooltip event is consumed even when the text is empty, so nothing else shows a
        // tooltip for the viewport.
        return true;
    }
    // A palette change is not consumed; after the colours are updated, it is passed on.
    if (event->type() == QEvent::PaletteChange && watched == editor_)
        highlighter_->SetBaseColour(editor_->palette().color(QPalette::Base));
    return QObject::eventFilter(watched, event);
}

} // namespace orvant
