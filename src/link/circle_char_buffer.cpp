#include "circle_char_buffer.h"

namespace orvant {

void TCircleCharBuffer::Clear() {
    readIndex_ = 0;
    writeIndex_ = 0;
}

std::uint8_t TCircleCharBuffer::GetByte() {
    if (IsEmpty())
        return 0;
    return storage_[readIndex_++];
}

void TCircleCharBuffer::PutByte(std::uint8_t b) {
    storage_[writeIndex_++] = b;
}

void TCircleCharBuffer::PutBlock(const char* data, int count) {
    if (count <= 0)
        return;
    // One poll may deliver up to 2048 bytes; stored byte by byte they would wrap the ring,
    // possibly to empty. Only the newest 255 bytes can be held: keep those, and drop the
    // oldest unread bytes where the block needs their room.
    if (count > kCapacity) {
        data += count - kCapacity;
        count = kCapacity;
    }
    const int unread = static_cast<std::uint8_t>(writeIndex_ - readIndex_);
    for (int i = 0; i < count; ++i)
        PutByte(static_cast<std::uint8_t>(data[i]));
    if (unread + count > kCapacity)
        readIndex_ = static_cast<std::uint8_t>(writeIndex_ - kCapacity);
}

} // namespace orvant
