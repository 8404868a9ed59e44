#pragma once
// The operator help of the running workbench: F1 on a highlighted menu item opens the item's
// topic (or its menu's), F1 in a dialog or a child window of the workspace the topic of the
// nearest control, the child window or the dialog (a child window without a topic, such as a
// document, leaves F1 to the Help item: the contents); and the one help viewer, which belongs
// to the main window.

#include <QObject>
#include <QPointer>

#include "workspace/help_viewer.h"

class QMainWindow;

namespace orvant {

class HelpRouter : public QObject {
    Q_OBJECT
public:
    // Watches every key press of the application for F1.
    explicit HelpRouter(QMainWindow& frame);
    ~HelpRouter() override;

    // Opens `context`'s topic (the contents when it has none) in the help viewer.
    void ShowHelp(int context);
    THelpViewer* HelpViewer() const { return helpViewer_; }
    // Closes the help viewer, if open (shut-down).
    void CloseViewer();
    // The help context of the nearest of `widget` and its parents that has one, within its
    // window; 0 when none has.
    static int HelpContextAt(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow& frame_;
    QPointer<THelpViewer> helpViewer_;
};

} // namespace orvant
