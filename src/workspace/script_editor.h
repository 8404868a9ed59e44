#pragma once
// The text editor of a document: a plain-text editor with a narrow gutter at its left that
// shows a sign beside every line the live check or the structure analysis marked, so that a
// mark is seen without reading every underline. Resting the mouse on a sign shows the same
// text as resting it on the line.

#include <QPlainTextEdit>

class QMenu;

namespace orvant {

class ScriptEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ScriptEditor(QWidget* parent = nullptr);

    QWidget* Gutter() const { return gutter_; }
    int GutterWidth() const;
    // The line (from 1) whose sign is drawn at `y` of the gutter, or 0.
    int LineAtGutterY(int y) const;
    // The editor's context menu: the usual editing items, then the main window's items that
    // send from the cursor's line and the selection. The caller owns it.
    QMenu* BuildContextMenu();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class SignGutter;
    void PaintGutter(QPaintEvent* event);
    void PlaceGutter();

    QWidget* gutter_ = nullptr;
};

} // namespace orvant
