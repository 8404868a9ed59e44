#include "workspace/help_router.h"

#include "workspace/help_viewer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace orvant {

HelpRouter::HelpRouter(QMainWindow& frame) : frame_(frame) {
    qApp->installEventFilter(this);
}

HelpRouter::~HelpRouter() {
    qApp->removeEventFilter(this);
    if (helpViewer_)
        delete helpViewer_.data();
}

void HelpRouter::ShowHelp(int context) {
    // A window of its own, not the main window's: a dialog open over the main window blocks
    // the main window only, so the help it opened can be read while it stays open.
    if (!helpViewer_)
        helpViewer_ = new THelpViewer;
    helpViewer_->ShowTopic(context);
}

void HelpRouter::CloseViewer() {
    if (helpViewer_)
        helpViewer_->close();
}

int HelpRouter::HelpContextAt(const QWidget* widget) {
    // Up to the widget's window: a dialog, or the main window, in which a child window of the
    // workspace may carry a topic.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const int context = w->property("helpContext").toInt())
            return context;
        if (w->isWindow())
            break;
    }
    return 0;
}

bool HelpRouter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) ||
        static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 ||
        static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    // F1 in a window with a topic of its own (a calculator, the trace window) is kept from
    // the Help item's F1, which opens the contents, and opens that topic as the key arrives.
    if (type == QEvent::ShortcutOverride) {
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && HelpContextAt(widget)) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    // F1 on a highlighted menu item opens the item's topic.
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
        int context = 0;
        if (QAction* a = menu->activeAction())
            context = a->property("helpContext").toInt();
        if (!context)
            context = menu->property("helpContext").toInt();
        if (context) {
            for (QWidget* w = menu; w; w = qobject_cast<QMenu*>(w->parentWidget()))
                w->close();
            frame_.menuBar()->setActiveAction(nullptr);
            ShowHelp(context);
            return true;
        }
    }
    // F1 in a dialog or a child window opens the help context of the nearest control, the
    // child window or the dialog.
    if (auto* widget = qobject_cast<QWidget*>(watched)) {
        if (const int context = HelpContextAt(widget)) {
            ShowHelp(context);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvant
