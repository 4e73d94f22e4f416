#include "app/InstanceMessage.h"

namespace velomar {

InstanceMessage parseInstanceMessage(std::string_view bytes) noexcept {
    return bytes == reopenRequest ? InstanceMessage::reopen : InstanceMessage::ignored;
}

}  // namespace velomar
