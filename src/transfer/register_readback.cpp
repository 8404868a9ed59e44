/*
 * Requests each register in turn and builds the value from the single bytes the link receives.
 */
#include "transfer/register_readback.h"

#include "link/controller_link.h"

#include <string>

namespace orvant {

std::optional<std::uint32_t> ReadRegisters(ControllerLink& link, LineSender& sender, int first,
                                           int count) {
    std::uint32_t value = 0;
    std::uint32_t weight = 1;
    for (int reg = first; reg < first + count; ++reg) {
        // The buffer is cleared first so the byte read is this register's reply.
        link.ReceiveBuffer().Clear();
        sender.SendCommand("U" + std::to_string(reg));
        if (!link.WaitForReply(kRegisterReplySeconds))
            return std::nullopt;
        // Bytes 52 then 18 give 52 + 18 × 256 = 4660.
        value += link.ReceiveBuffer().GetByte() * weight;
        weight *= 256;
    }
    return value;
}

} // namespace orvant
