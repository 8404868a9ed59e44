#pragma once
// The Alt+letter keys that the main window owns (the menu bar's letters and the items whose
// shortcut is an Alt+letter), taken from the menu tables, and a probe that presses such a
// key in a focused widget and tells what it reached: a control of the focused window, a
// menu of the menu bar, or a main window item.

#include "workspace/child_accelerators.h"
#include "workspace/tmain_form.h"
#include "workspace/workspace.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace orvant::test {

struct MainWindowKey {
    int key;        // Qt::Key_A ..
    QString target; // "menu Move1" or "item Trace1"
};

inline int AltLetter(const QKeySequence& sequence) {
    if (sequence.count() != 1 || sequence[0].keyboardModifiers() != Qt::AltModifier)
        return 0;
    const int key = sequence[0].key();
    return (key >= Qt::Key_A && key <= Qt::Key_Z) ? key : 0;
}

inline std::vector<MainWindowKey> MainWindowAltKeys() {
    std::vector<MainWindowKey> keys;
    for (const MainMenuSpec& menu : MainMenuTable())
        if (const int key = AltLetter(QKeySequence::mnemonic(menu.caption)))
            keys.push_back({key, QString("menu ") + menu.name});
    for (const MenuItemSpec& item : MenuItemTable())
        for (const char* shortcut : {item.shortcut, item.hiddenShortcut})
            if (const int key = AltLetter(QKeySequence(shortcut)))
                keys.push_back({key, QString("item ") + item.name});
    return keys;
}

// Presses keys in the focused widget of a shown main window. The items with an Alt+letter
// shortcut are cut from their handlers for the probe's life (Alt+X would end the program),
// so that pressing them only records that they were reached.
class MainWindowKeyProbe {
public:
    explicit MainWindowKeyProbe(TMainForm& form) : form_(form) {
        for (const MainWindowKey& k : MainWindowAltKeys()) {
            if (!k.target.startsWith("item "))
                continue;
            QAction* action = form.Action(k.target.mid(5));
            QObject::disconnect(action, &QAction::triggered, &form, nullptr);
            spies_[k.target] = std::make_unique<QSignalSpy>(action, &QAction::triggered);
        }
    }

    // Presses Alt+`key` (or `key` with `modifiers`) in the focused widget and answers what it
    // reached: "menu <name>" when a menu of the menu bar opened (it is closed again),
    // "item <name>" when a probed item ran, otherwise "focus <name>" of the widget that has
    // the focus afterwards.
    QString Press(int key, Qt::KeyboardModifiers modifiers = Qt::AltModifier) {
        for (auto& [name, spy] : spies_)
            spy->clear();
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return "no focus";
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
        QString reached;
        for (QMenu* menu : form_.MainMenus())
            if (menu->isVisible())
                reached = "menu " + menu->objectName();
        for (auto& [name, spy] : spies_)
            if (!spy->isEmpty())
                reached = name;
        CloseMenus();
        if (reached.isEmpty() && QApplication::focusWidget())
            reached = "focus " + QApplication::focusWidget()->objectName();
        return reached;
    }

    // Closes an open menu and leaves the menu bar's keyboard mode.
    void CloseMenus() {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (QApplication::focusWidget() == form_.menuBar())
            QTest::keyClick(form_.menuBar(), Qt::Key_Escape);
        form_.menuBar()->setActiveAction(nullptr);
        // A closed menu's activation changes may still be on their way: they are let in,
        // and the main window is the active window again before the next key.
        for (int settled = 0, round = 0; settled < 3 && round < 100; ++round) {
            QTest::qWait(1);
            if (QApplication::activeWindow() == &form_) {
                ++settled;
            } else {
                settled = 0;
                form_.activateWindow();
            }
        }
    }

private:
    TMainForm& form_;
    std::map<QString, std::unique_ptr<QSignalSpy>> spies_;
};

// Every Alt+letter of the main window that `child` does not carry reaches the main window
// while `focus` (in `child`) has the focus.
inline void ExpectUncarriedKeysReachTheMainWindow(TMainForm& form, QMdiSubWindow* child,
                                                  QWidget* focus) {
    MainWindowKeyProbe probe(form);
    for (const MainWindowKey& k : MainWindowAltKeys()) {
        SCOPED_TRACE(k.target.toStdString());
        if (!ChildAccelerators::Carriers(child, k.key).isEmpty())
            continue;
        form.Space().MdiArea()->setActiveSubWindow(child);
        focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), focus);
        EXPECT_EQ(probe.Press(k.key), k.target);
    }
}

} // namespace orvant::test
