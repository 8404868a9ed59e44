#include "workspace/child_accelerators.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

namespace orvant {

namespace {

// The caption whose "&" letter a control carries.
QString CaptionOf(const QWidget* control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->buddy() ? label->text() : QString();
    if (const auto* box = qobject_cast<const QGroupBox*>(control))
        return box->title();
    return {};
}

bool TakesFocus(const QWidget* w) {
    return w && w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus);
}

// The first control inside `box` that takes the focus from the keyboard.
QWidget* FirstFocusableIn(const QWidget* box) {
    for (QWidget* w : box->findChildren<QWidget*>())
        if (TakesFocus(w))
            return w;
    return nullptr;
}

// What Qt's own accelerator does for the control when it is the only one with its letter:
// a button is pressed, a caption sends the focus to its buddy (pressing a buddy button),
// a group box is ticked or gives the focus to its first control.
void Activate(QWidget* control) {
    if (!control->isEnabled())
        return; // a greyed control keeps its letter and does nothing
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->animateClick();
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        QWidget* buddy = label->buddy();
        if (!buddy || !buddy->isEnabled())
            return;
        if (buddy->focusPolicy() != Qt::NoFocus)
            buddy->setFocus(Qt::ShortcutFocusReason);
        if (auto* button = qobject_cast<QAbstractButton*>(buddy))
            button->animateClick();
        return;
    }
    if (auto* box = qobject_cast<QGroupBox*>(control)) {
        if (box->isCheckable())
            box->setChecked(!box->isChecked());
        if (QWidget* first = FirstFocusableIn(box))
            first->setFocus(Qt::ShortcutFocusReason);
    }
}

// The control that receives the focus when a carrier is one of several with its letter.
QWidget* FocusTarget(QWidget* carrier) {
    if (auto* label = qobject_cast<QLabel*>(carrier))
        return label->buddy();
    if (auto* box = qobject_cast<QGroupBox*>(carrier))
        return FirstFocusableIn(box);
    return carrier;
}

} // namespace

ChildAccelerators::ChildAccelerators(QMdiArea* area, QMenuBar* menuBar, QObject* parent)
    : QObject(parent), area_(area), menuBar_(menuBar) {
    setObjectName("ChildAccelerators");
    qApp->installEventFilter(this);
}

ChildAccelerators::~ChildAccelerators() {
    qApp->removeEventFilter(this);
}

QMdiSubWindow* ChildAccelerators::ChildOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto* child = qobject_cast<QMdiSubWindow*>(const_cast<QWidget*>(w)))
            return child->mdiArea() == area_ ? child : nullptr;
    }
    return nullptr;
}

QList<QWidget*> ChildAccelerators::Carriers(const QMdiSubWindow* child, int key) {
    QList<QWidget*> carriers;
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(key)));
    for (QWidget* w : child->findChildren<QWidget*>()) {
        // Only what the operator can see in this window: not a hidden control, nor one in a
        // window of its own.
        if (w->window() != child->window() || !w->isVisibleTo(child))
            continue;
        const QString caption = CaptionOf(w);
        if (!caption.isEmpty() && QKeySequence::mnemonic(caption) == wanted)
            carriers << w;
    }
    return carriers;
}

void ChildAccelerators::Deliver(const QList<QWidget*>& carriers) {
    if (carriers.size() == 1) {
        Activate(carriers.front());
        return;
    }
    // Several controls carry the letter: each press moves the focus on to the next of them.
    const QWidget* focus = QApplication::focusWidget();
    qsizetype current = -1;
    for (qsizetype i = 0; i < carriers.size(); ++i) {
        const QWidget* target = FocusTarget(carriers[i]);
        if (target && focus && (target == focus || target->isAncestorOf(focus)))
            current = i;
    }
    for (qsizetype step = 1; step <= carriers.size(); ++step) {
        QWidget* target = FocusTarget(carriers[(current + step) % carriers.size()]);
        if (TakesFocus(target)) {
            target->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

bool ChildAccelerators::IsAccelerator(const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const int k = key.key();
    return mods == Qt::AltModifier &&
           ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9));
}

void ChildAccelerators::OpenMenuBar() {
    if (!menuBar_)
        return;
    for (QAction* menu : menuBar_->actions()) {
        if (menu->isVisible() && menu->isEnabled() && !menu->isSeparator()) {
            menuBar_->setActiveAction(menu);
            return;
        }
    }
}

bool ChildAccelerators::eventFilter(QObject* watched, QEvent* event) {
    // Before any shortcut, Qt offers the key to the focused control as a ShortcutOverride:
    // taking it there keeps the menu bar and the main window's shortcuts from seeing it, and
    // the key then comes as a KeyPress, where it is given to the carrying control.
    const QEvent::Type type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !area_ || !menuBar_)
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);

    if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier &&
        widget->window() == menuBar_->window() && !qobject_cast<QMenuBar*>(widget)) {
        if (type == QEvent::KeyPress)
            OpenMenuBar();
        event->accept();
        return true;
    }

    if (!IsAccelerator(*key))
        return QObject::eventFilter(watched, event);
    const QMdiSubWindow* child = ChildOf(widget);
    if (!child)
        return QObject::eventFilter(watched, event);
    const QList<QWidget*> carriers = Carriers(child, key->key());
    if (carriers.isEmpty())
        return QObject::eventFilter(watched, event); // the menus and shortcuts have it
    if (type == QEvent::KeyPress)
        Deliver(carriers);
    event->accept();
    return true;
}

} // namespace orvant
