/*
 * Checks the main form's menus, toolbar, status panels and command dispatch, each test against a
 * form freshly built from its own Session and the fixture's scripted operator. The menu tests
 * compare what was built with the shared menu and item tables, walking every menu's actions in
 * order. The toolbar test checks button order, tooltips and starting states. The dispatch tests
 * register handlers under command names and fire them through actions, buttons and keyboard
 * shortcuts.
 */
#include "language/session.h"
#include "workspace/tmain_form.h"
#include "workspace_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QTest>
#include <QToolButton>

namespace orvant::test {
namespace {

class MainFormMenusTest : public WorkspaceTest {
protected:
    // Declared before form on purpose: members are built in declaration order, and form takes this
    // session by reference in its constructor.
    Session session;
    TMainForm form{session, op};
};

TEST_F(MainFormMenusTest, TheTenMainMenusInOrderWithTheirHelpContexts) {
    struct Menu {
        const char* name;
        const char* caption;
        int help;
    };
    // Listed in menu-bar order. Help and User do not follow the 10100-step pattern of the others,
    // so every context is spelled out.
    const Menu menus[] = {{"File1", "&File", 10100},
                          {"Edit1", "&Edit", 10200},
                          {"Window1", "&Window", 10300},
                          {"Program1", "&Program", 10400},
                          {"InOut1", "&In-Out", 10500},
                          {"Move1", "&Move", 10600},
                          {"Configuration1", "&Configuration", 10700},
                          {"Sequencer1", "&Sequencer", 10800},
                          {"Help1", "&Help", 1},
                          {"User1", "&User", 0}};
    // Both counts are asserted, not just expected, so the indexed loop below cannot read past
    // either list.
    ASSERT_EQ(form.MainMenus().size(), 10);
    const auto bar = form.menuBar()->actions();
    ASSERT_EQ(bar.size(), 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(menus[i].name);
        QMenu* m = form.MainMenus()[i];
        EXPECT_EQ(m->objectName(), menus[i].name);
        EXPECT_EQ(m->title(), menus[i].caption);
        // The bar's i-th action must be this menu's own menuAction, which ties the bar's order to
        // the order of MainMenus().
        EXPECT_EQ(bar[i], m->menuAction());
        EXPECT_EQ(m->property("helpContext").toInt(), menus[i].help);
    }
}

// The built menus hold exactly the menu table's items, in its order, each with its caption,
// shortcuts, help context, handler and separator.
TEST_F(MainFormMenusTest, EveryItemWithCaptionShortcutsHelpHandlerAndSeparator) {
    // Each menu's cursor into its action list. operator[] creates an entry at 0 the first time a
    // menu name is used.
    QMap<QString, int> position; // next index per menu
    for (const MenuItemSpec& item : MenuItemTable()) {
        SCOPED_TRACE(item.name);
        // item.menu is an index into the main menu table, which gives the object name the form
        // gave that menu.
        const char* menuName = MainMenuTable()[static_cast<std::size_t>(item.menu)].name;
        QMenu* menu = form.findChild<QMenu*>(menuName);
        ASSERT_TRUE(menu);
        const auto actions = menu->actions();
        // Taken by reference, so each increment below moves that menu's stored cursor on to the
        // next item.
        int& at = position[menuName];
        ASSERT_LT(at, actions.size());
        QAction* a = actions[at++];
        EXPECT_EQ(a->objectName(), item.name);
        EXPECT_EQ(a->text(), item.caption);
        QStringList keys;
        for (const QKeySequence& k : a->shortcuts())
            keys << k.toString();
        QStringList expected;
        // An empty string means "no such shortcut" and is skipped. The primary shortcut comes
        // first, so the action's shortcut list must have the same order.
        for (const char* k : {item.shortcut, item.hiddenShortcut})
            if (*k)
                expected << QKeySequence(k).toString();
        EXPECT_EQ(keys, expected);
        EXPECT_EQ(a->property("helpContext").toInt(), item.helpContext);
        // A separator directly after the item must match separatorAfter. It is then stepped over
        // so the next table item lines up with its own action.
        const bool separator = at < actions.size() && actions[at]->isSeparator();
        EXPECT_EQ(separator, item.separatorAfter);
        if (separator)
            ++at;
    }
    // Every cursor must end exactly at the end of its menu's actions, so no action or separator
    // exists that the table does not list.
    for (QMenu* m : form.MainMenus())
        EXPECT_EQ(position[m->objectName()], m->actions().size()) << m->objectName().toStdString();
}

TEST_F(MainFormMenusTest, ToolbarHintsAndInitialStatesAndStatusPanels) {
    struct Button {
        const char* name;
        const char* tooltip;
        bool enabled;
    };
    const Button buttons[] = {
        {"OpenBtn", "Open", true},
        {"SaveBtn", "Save", false},
        {"PrintBtn", "Print", true},
        {"CutBtn", "Cut", false},
        {"CopyBtn", "Copy", false},
        {"PasteBtn", "Paste", false},
        {"TilleBtn", "Tille", false},
        {"CascadeBtn", "Cascade", false},
        {"MaximizeBtn", "Maximize Window", false},
        {"RunBtn", "Execute Active Win", false},
        {"SpeedButton1", "Serial  Setup Dialog", true},
        {"ExitBtn", "Exit", true},
    };
    // Recursive findChildren returns children in creation order, so the filtered list below shows
    // the order the buttons were built in.
    const auto all = form.findChildren<QToolButton*>(QString(), Qt::FindChildrenRecursively);
    QStringList order;
    // Unnamed buttons and the internal ones Qt names with a qt_ prefix are left out, so only
    // buttons the form created itself are compared.
    for (QToolButton* b : all)
        if (!b->objectName().isEmpty() && !b->objectName().startsWith("qt_"))
            order << b->objectName();
    QStringList expected;
    for (const Button& b : buttons) {
        expected << b.name;
        QToolButton* button = form.Button(b.name);
        ASSERT_TRUE(button) << b.name;
        EXPECT_EQ(button->toolTip(), b.tooltip) << b.name;
        EXPECT_EQ(button->isEnabled(), b.enabled) << b.name;
    }
    EXPECT_EQ(order, expected);
    // Before any child exists, the save, save-as and clipboard items start disabled, while Close
    // starts enabled.
    for (const char* name :
         {"FileSaveItem", "FileSaveAsItem", "EditCutItem", "EditCopyItem", "EditPasteItem"})
        EXPECT_FALSE(form.Action(name)->isEnabled()) << name;
    EXPECT_TRUE(form.Action("FileCloseItem")->isEnabled());

    // The trailing space is part of the expected title.
    EXPECT_EQ(form.windowTitle(), "ORVANT PC Utilities ");
    EXPECT_EQ(form.size(), QSize(469, 331));
    EXPECT_EQ(form.PanelText(0), "  Type of MCU : unknown");
    EXPECT_EQ(form.PanelText(1), "Serial: no init");
    EXPECT_EQ(form.PanelText(2), "X=?;  M=?;  Q=?;  S=?;  V=?;  A=?; R=?");
    const int widths[] = {200, 140, 90};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(form.findChild<QWidget*>(QString("Panel%1").arg(i))->width(), widths[i]);
    // The third panel's text reads back unchanged after it is set.
    form.SetPanelText(2, "X=All;  ");
    EXPECT_EQ(form.PanelText(2), "X=All;  ");
}

TEST_F(MainFormMenusTest, MenuItemsAndButtonsRunTheirRegisteredCommands) {
    QStringList ran;
    // Handlers are looked up by name when an action or button fires, so a lambda registered here
    // stands in for the form's own handler.
    form.Commands().Register("SetSerialClick", [&] { ran << "serial"; });
    form.Commands().Register("ExecuteActiveWin1Click", [&] { ran << "execute"; });
    form.Commands().Register("Velocity1Click", [&] { ran << "velocity"; });
    form.Action("SetSerial")->trigger();
    // The Serial setup toolbar button fires the same command as the SetSerial item, so "serial" is
    // recorded twice.
    form.Button("SpeedButton1")->click();
    form.Action("ExecuteActiveWin1")->trigger();
    form.Action("Velocity1")->trigger();
    // RunMenuCommand returns false when no handler is registered under the name.
    EXPECT_FALSE(form.RunMenuCommand("Kill1Click")) << "nothing registered under that name";
    EXPECT_EQ(ran, (QStringList{"serial", "serial", "execute", "velocity"}));

    // With the menus disabled their shortcuts do nothing either.
    form.show();
    // Keyboard shortcuts reach the form only when it is shown and is the active window.
    QApplication::setActiveWindow(&form);
    form.SetMainMenusEnabled(false);
    for (QMenu* m : form.MainMenus())
        EXPECT_FALSE(m->menuAction()->isEnabled());
    // F5 is pressed while the menus are disabled, and the layout mode stays at Tiled.
    QTest::keyClick(&form, Qt::Key_F5);
    EXPECT_EQ(form.Layouts().Mode(), LayoutMode::Tiled);
    form.SetMainMenusEnabled(true);
    for (QMenu* m : form.MainMenus())
        EXPECT_TRUE(m->menuAction()->isEnabled());
    // With the menus enabled again, the same key switches the layout to Maximized.
    QTest::keyClick(&form, Qt::Key_F5);
    EXPECT_EQ(form.Layouts().Mode(), LayoutMode::Maximized);
}

TEST_F(MainFormMenusTest, TheHiddenSecondShortcutsRunTheSameHandlers) {
    form.show();
    QApplication::setActiveWindow(&form);
    // F3 opens a file dialog, which takes this queued answer from the scripted operator.
    op.files.push_back(FileChoice{});
    QTest::keyClick(&form, Qt::Key_F3);
    EXPECT_EQ(op.events, QStringList{"File: Open"});
    // Alt+X closes the form, which hides it and writes the ini file into the test directory.
    QTest::keyClick(&form, Qt::Key_X, Qt::AltModifier);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(QFileInfo::exists(Path("orv_win.ini")));
}

} // namespace
} // namespace orvant::test
