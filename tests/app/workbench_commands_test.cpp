// Every menu item and toolbar button reaches a handler: a command that a feature group (the
// workspace's own among them) registered at start-up.

#include "workbench_fixture.h"

#include <set>
#include <string>

namespace orvant::test {
namespace {

using WorkbenchCommandsTest = WorkbenchFixture;

TEST_F(WorkbenchCommandsTest, EveryMenuItemAndButtonHasAHandler) {
    std::set<std::string> handlers;
    for (const MenuItemSpec& item : MenuItemTable())
        handlers.insert(item.handler);
    for (const ToolButtonSpec& button : ToolButtonTable())
        handlers.insert(button.handler);
    for (const std::string& handler : handlers) {
        SCOPED_TRACE(handler);
        EXPECT_TRUE(form->Commands().Contains(handler)) << "not registered";
    }
    for (const std::string& name : form->Commands().Names())
        EXPECT_TRUE(handlers.count(name)) << name << " is registered but no menu item uses it";
}

} // namespace
} // namespace orvant::test
