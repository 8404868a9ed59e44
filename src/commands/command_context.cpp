/*
 * Passes the settings summary request on to the context's serial setup.
 */
#include "commands/command_context.h"

#include "link/serial_setup.h"

namespace orvant {

void CommandContext::ShowSettingsSummary() const {
    serialSetup.ShowSettingsSummary();
}

} // namespace orvant
