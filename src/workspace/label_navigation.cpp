/*
 * Adds two label keys to one script editor through an event filter on it. Both keys first call
 * LabelAtCaret, which finishes any pending ScriptAssist pass so the structure matches the text.
 * GoToDefinition then moves the caret to the label's definition line. ListReferences instead pops
 * up a menu of the definition and referring lines, and each entry moves the caret through
 * MoveCaretToLine. The object is a child of the editor, and list_ follows the menu, which deletes
 * itself when it closes.
 */
#include "workspace/label_navigation.h"

#include "language/program_structure.h"
#include "language/script_spans.h"
#include "link/operator.h"
#include "workspace/script_assist.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace orvant {

namespace {

// `line` counts from 1. The entry shows only the part of the line that ScriptCodeExtent marks, cut
// from its Latin-1 bytes.
QString LineText(QPlainTextEdit* editor, std::size_t line) {
    const QTextBlock block = editor->document()->findBlockByNumber(static_cast<int>(line) - 1);
    const QByteArray bytes = block.text().toLatin1();
    const TextSpan code = ScriptCodeExtent(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return QString::fromLatin1(
        bytes.mid(static_cast<qsizetype>(code.start), static_cast<qsizetype>(code.length)));
}

} // namespace

LabelNavigation::LabelNavigation(QPlainTextEdit* editor, ScriptAssist* assist, Operator& op)
    : QObject(editor), editor_(editor), assist_(assist), op_(op) {
    editor->installEventFilter(this);
}

QMenu* LabelNavigation::ReferenceList() const {
    return list_;
}

bool LabelNavigation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers are compared exactly, so Ctrl+Alt+J passes through to the editor. The
        // keypad flag is masked first so that it cannot spoil the match.
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_J && modifiers == Qt::ControlModifier) {
            GoToDefinition();
            // Returning true consumes the key, so the editor never acts on it.
            return true;
        }
        if (key->key() == Qt::Key_J && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
            ListReferences();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void LabelNavigation::MoveCaretToLine(QPlainTextEdit* editor, int line) {
    const QTextBlock block = editor->document()->findBlockByNumber(line - 1);
    // A line past the end of the document gives an invalid block and leaves the caret where it is.
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    editor->setTextCursor(cursor);
    editor->centerCursor();
}

int LabelNavigation::LabelAtCaret() {
    // Without this step, a label typed since the last pass would not be found.
    if (assist_->PassPending())
        assist_->CompletePass();
    const QByteArray bytes = editor_->textCursor().block().text().toLatin1();
    return LabelNamedBy(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        assist_->ModelCode());
}

void LabelNavigation::GoToDefinition() {
    const int label = LabelAtCaret();
    const auto structure = assist_->Structure();
    for (const LabelDefinition& d : structure->labels) {
        // Testing label != 0 here means that a caret line naming no label never matches a
        // definition whose number is 0.
        if (label != 0 && d.number == label) {
            MoveCaretToLine(editor_, static_cast<int>(d.line));
            return;
        }
    }
    // Reached when the line names no label or when no definition carries that number.
    op_.playSound(Sound::Default);
}

void LabelNavigation::ListReferences() {
    const int label = LabelAtCaret();
    if (label == 0) {
        op_.playSound(Sound::Default);
        return;
    }
    // Any earlier list is closed first. Because it deletes itself on close, list_ then only ever
    // tracks the newest list.
    if (list_)
        list_->close();
    const auto structure = assist_->Structure();
    // The menu is a child of the editor, so it is destroyed with the editor if still open.
    auto* menu = new QMenu(editor_);
    menu->setObjectName("LabelReferences");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* first = nullptr;
    auto add = [&](std::size_t line, const QString& suffix) {
        QAction* a = menu->addAction(
            QString("Line %1: %2%3").arg(line).arg(LineText(editor_, line), suffix));
        const int target = static_cast<int>(line);
        // The lambda captures the editor and the line by value and calls the static mover. With
        // editor_ as context, the connection ends when the editor goes away.
        connect(a, &QAction::triggered, editor_,
                [editor = editor_, target] { MoveCaretToLine(editor, target); });
        if (!first)
            first = a;
    };
    // Definitions come first and are marked; a label defined on several lines lists each of them.
    // References follow in the order ReferencesTo gives.
    for (const LabelDefinition& d : structure->labels)
        if (d.number == label)
            add(d.line, "  (definition)");
    const std::vector<LabelReference> references = ReferencesTo(*structure, label);
    for (const LabelReference& r : references)
        add(r.line, "");
    // This disabled note is added even when definition lines were listed, so the menu is never
    // empty.
    if (references.empty())
        menu->addAction(QString("No line jumps to, calls or branches to label %1").arg(label))
            ->setEnabled(false);
    list_ = menu;
    // The menu pops up under the caret, in screen coordinates.
    const QPoint at = editor_->viewport()->mapToGlobal(editor_->cursorRect().bottomLeft());
    menu->popup(at);
    // Highlighting the first line lets Enter choose it at once. When the list holds only the
    // disabled note, first is null and nothing is highlighted.
    if (first)
        menu->setActiveAction(first);
}

} // namespace orvant
