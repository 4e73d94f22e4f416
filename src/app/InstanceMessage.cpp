/*
 * Gathers one connection's chunks up to a fixed limit, then compares the whole with the single
 * accepted request.
 */
#include "app/InstanceMessage.h"

namespace velomar {

InstanceMessage parseInstanceMessage(std::string_view bytes) noexcept {
    return bytes == reopenRequest ? InstanceMessage::reopen : InstanceMessage::ignored;
}

void InstanceMessageReader::append(std::string_view chunk) {
    if (overflowed_) return;
    // Subtracting cannot wrap, as bytes_ never exceeds the limit: with 60 held, 4 more fit and 5
    // overflow.
    if (chunk.size() > instanceMessageLimit - bytes_.size()) {
        overflowed_ = true;
        bytes_.clear();
        return;
    }
    bytes_.append(chunk);
}

InstanceMessage InstanceMessageReader::finish() const {
    return overflowed_ ? InstanceMessage::ignored : parseInstanceMessage(bytes_);
}

}  // namespace velomar
