#pragma once
// The main window's tables: the ten main menus, every menu item and the speed bar's buttons,
// each with the handler name that the command registry runs.

#include <vector>

namespace orvant {

// One menu item of the main window, as the menu table declares it.
struct MenuItemSpec {
    int menu;         // index into the ten main menus
    const char* name; // objectName of the QAction
    const char* caption;
    const char* shortcut;       // "" when none
    const char* hiddenShortcut; // second shortcut of a hidden item with the same handler
    int helpContext;            // 0 when none
    const char* handler;        // the registered command's name
    bool separatorAfter;
};

// The ten main menus: objectName, caption and help context.
struct MainMenuSpec {
    const char* name;
    const char* caption;
    int helpContext;
};

// One button of the speed bar: objectName, hint ("short|long"), handler, enabled at start.
struct ToolButtonSpec {
    const char* name;
    const char* hint;
    const char* handler;
    bool enabled;
};

const std::vector<MainMenuSpec>& MainMenuTable();
const std::vector<ToolButtonSpec>& ToolButtonTable();
const std::vector<MenuItemSpec>& MenuItemTable();

} // namespace orvant
