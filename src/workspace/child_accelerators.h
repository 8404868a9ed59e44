#pragma once
// The keyboard inside the workspace's own windows. While a child window of the workspace (a
// document, the trace window, a motion calculator) holds the keyboard focus, an Alt+letter
// that one of its own captions or buttons carries goes to that control, before the menu
// bar's letters and the main window's shortcuts with the same key: in a calculator Alt+T
// reaches "&Time (Tm)" although "T&race window" is Alt+T too. A letter that the window does
// not carry reaches the menus and shortcuts as before, and F10 opens the menu bar from
// anywhere in the main window.
//
// One object, installed by the workspace, serves every child window, present and future: it
// watches the keys on their way to the focused control, so a new kind of child window needs
// nothing of its own.

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QMdiArea;
class QMdiSubWindow;
class QMenuBar;
class QWidget;

namespace orvant {

class ChildAccelerators : public QObject {
    Q_OBJECT
public:
    // Watches the keys of the application for the children of `area`; F10 opens `menuBar`.
    // Owned by `parent` (the workspace).
    ChildAccelerators(QMdiArea* area, QMenuBar* menuBar, QObject* parent);
    ~ChildAccelerators() override;

    // The child window of the area that holds `widget`, or nullptr.
    QMdiSubWindow* ChildOf(const QWidget* widget) const;
    // The controls of `child` that carry Alt+`key` in their caption ("&Time" carries Alt+T):
    // visible buttons, captions with a buddy and group boxes, in creation order.
    static QList<QWidget*> Carriers(const QMdiSubWindow* child, int key);

    // Opens the first menu of the menu bar, as F10 does.
    void OpenMenuBar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives the accelerator to the one control that carries it (a button is pressed, a
    // caption sends the focus to its buddy), or, when several carry it, moves the focus
    // to the next of them.
    static void Deliver(const QList<QWidget*>& carriers);
    // An Alt+letter or Alt+digit, without further modifiers.
    static bool IsAccelerator(const QKeyEvent& key);

    QPointer<QMdiArea> area_;
    QPointer<QMenuBar> menuBar_;
};

} // namespace orvant
