#include "workspace/help_router.h"

#include "workspace/help_viewer.h"

#include <QApplication>
#include <QDialog>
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
    if (!helpViewer_)
        helpViewer_ = new THelpViewer(&frame_);
    helpViewer_->ShowTopic(context);
}

void HelpRouter::CloseViewer() {
    if (helpViewer_)
        helpViewer_->close();
}

bool HelpRouter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 ||
        static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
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
    // F1 in a dialog opens the help context of the nearest control or the dialog.
    if (auto* widget = qobject_cast<QWidget*>(watched)) {
        if (auto* dialog = qobject_cast<QDialog*>(widget->window())) {
            for (QObject* o = widget; o; o = o->parent()) {
                const int context = o->property("helpContext").toInt();
                if (context) {
                    ShowHelp(context);
                    return true;
                }
                if (o == dialog)
                    break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvant
