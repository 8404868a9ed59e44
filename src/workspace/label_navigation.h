#pragma once
// Two keys of the editor for moving through a script by its labels:
//   Ctrl+J        from a line that jumps to, calls or branches to a label, to the label's
//                 definition;
//   Ctrl+Shift+J  a list of the lines that jump to, call or branch to the label the caret's
//                 line defines or names; choosing one moves the caret there.
// A line that names no label, or a label no line defines, gets the default sound.

#include <QObject>
#include <QPointer>

class QMenu;
class QPlainTextEdit;

namespace orvant {

class Operator;
class ScriptAssist;

class LabelNavigation : public QObject {
    Q_OBJECT
public:
    LabelNavigation(QPlainTextEdit* editor, ScriptAssist* assist, Operator& op);

    void GoToDefinition();
    void ListReferences();
    // The list the last Ctrl+Shift+J opened, while it is open.
    QMenu* ReferenceList() const;

    // Puts the caret at the start of `line` (from 1) and shows it.
    static void MoveCaretToLine(QPlainTextEdit* editor, int line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The label the caret's line names, with the structure brought up to date; 0 when none.
    int LabelAtCaret();

    QPlainTextEdit* editor_;
    ScriptAssist* assist_;
    Operator& op_;
    QPointer<QMenu> list_;
};

} // namespace orvant
