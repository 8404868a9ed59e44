#pragma once
// The link, put together in one place: the channels' devices, the serial port, the
// controller link with its receive ring, and the serial setup. Everything it needs from
// outside arrives here: the session, the operator, the clock, the request that ends the
// running command's waits, how the environment is read,
// where the operator's device choices are kept, the ports of the machine, and the user
// interface that the serial setup asks for its settings. The workbench, orvant-cli, the
// tests and the benchmarks all build this one class.

#include "language/link_check.h"
#include "link/channel_devices.h"
#include "link/comm_port_driver.h"
#include "link/controller_link.h"
#include "link/serial_setup.h"

namespace orvant {

class MonotonicClock;
class Operator;
class Session;
class SerialPortList;

class LinkStack {
public:
    LinkStack(Session& session, Operator& op, const MonotonicClock& clock, CancelRequest& cancel,
              const EnvironmentLookup& environment, ChannelDeviceStore& store,
              const SerialPortList& ports, SerialSetupUi& setupUi);
    // Closes the port.
    ~LinkStack();

    LinkStack(const LinkStack&) = delete;
    LinkStack& operator=(const LinkStack&) = delete;

    ChannelDevices& Devices() { return devices_; }
    TCommPortDriver& Port() { return port_; }
    ControllerLink& Link() { return link_; }
    SerialSetup& Setup() { return setup_; }
    // The link check numbers of the serial setup; a test seeds them to repeat a run.
    CheckNumbers& Numbers() { return numbers_; }

private:
    ChannelDevices devices_;
    TCommPortDriver port_;
    ControllerLink link_;
    CheckNumbers numbers_;
    SerialSetup setup_;
};

} // namespace orvant
