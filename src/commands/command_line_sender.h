#pragma once
// How the menu commands send a command line: through the controller link, and when the port
// is not ready, after the warning "COM port not initiated" and the serial setup; the line goes
// out only if the port is ready then.

#include "link/line_sender.h"

namespace orvant {

class ControllerLink;
class Operator;
class SerialSetup;

class CommandLineSender final : public LineSender {
public:
    CommandLineSender(ControllerLink& link, SerialSetup& setup, Operator& op);

    SendOutcome SendCommand(const std::string& text) override;

private:
    ControllerLink& link_;
    SerialSetup& setup_;
    Operator& op_;
};

} // namespace orvant
