/*
 * Builds the link's parts in declaration order, each over the one before it, and closes the port
 * if it is still open when the stack goes away.
 */
#include "link/link_stack.h"

namespace orvant {

// Members start in declaration order, so numbers_ and link_ already exist when setup_ takes
// references to them.
LinkStack::LinkStack(Session& session, Operator& op, const MonotonicClock& clock,
                     CancelRequest& cancel, const EnvironmentLookup& environment,
                     ChannelDeviceStore& store, const SerialPortList& ports, SerialSetupUi& setupUi)
    : devices_(store, ports, environment), port_(devices_), link_(session, port_, clock, cancel),
      setup_(session, op, link_, port_, devices_, setupUi, numbers_, clock) {}

LinkStack::~LinkStack() {
    if (port_.IsOpen())
        port_.Close();
}

} // namespace orvant
