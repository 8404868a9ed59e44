/*
 * Sends a line through the controller link. When the link reports NotReady, it warns the operator,
 * runs the serial setup, and tries once more.
 */
#include "commands/command_line_sender.h"

#include "link/controller_link.h"
#include "link/operator.h"
#include "link/serial_setup.h"

namespace orvant {

CommandLineSender::CommandLineSender(ControllerLink& link, SerialSetup& setup, Operator& op)
    : link_(link), setup_(setup), op_(op) {}

SendOutcome CommandLineSender::SendCommand(const std::string& text) {
    const SendOutcome outcome = link_.SendCommand(text);
    if (outcome.status != SendOutcome::NotReady)
        return outcome;
    op_.showBox(BoxKind::Warning, "COM port not initiated.\rPlease set Serial Setup Values");
    setup_.SetSerialClick();
    // The second outcome is returned as it is, even if the port is still not ready.
    return link_.SendCommand(text);
}

} // namespace orvant
