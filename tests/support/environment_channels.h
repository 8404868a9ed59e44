#pragma once
// The channels as the environment names them (ORVANT_COMn, else /dev/ttyS(n-1)), without
// devices chosen by the operator: for port tests that point a channel at a pseudo-terminal
// with ScopedChannel.

#include "link/channel_devices.h"
#include "link/comm_port_driver.h"

#include <optional>

namespace orvant::test {

class EnvironmentChannels final : public ChannelDeviceSource {
public:
    std::string DeviceOf(int channelIndex) const override {
        return ResolveChannel(channelIndex, ProcessEnvironment, std::nullopt, {}).device;
    }
};

inline const EnvironmentChannels kEnvironmentChannels;

} // namespace orvant::test
