/*
 * Feeds one message to two readers, in chunks and whole, and checks that the cutting changes
 * neither the verdict nor the overflow flag.
 */
#include "app/InstanceMessage.h"
#include "targets/FuzzTargets.h"

#include <algorithm>

namespace velomar::fuzzing {

void fuzzInstanceMessage(std::string_view bytes) {
    // The first byte chooses how the connection cuts the rest into chunks.
    if (bytes.empty()) return;
    // The size is 1 to 32, never 0, which would stall the loop below: a first byte of 33 gives 1 +
    // 1 = 2.
    const std::size_t chunkSize = 1 + static_cast<unsigned char>(bytes.front()) % 32;
    const std::string_view message = bytes.substr(1);

    InstanceMessageReader chunked;
    for (std::size_t at = 0; at < message.size(); at += chunkSize) {
        chunked.append(message.substr(at, std::min(chunkSize, message.size() - at)));
    }
    InstanceMessageReader whole;
    whole.append(message);

    const bool isRequest = message == reopenRequest;
    VELOMAR_FUZZ_CHECK((chunked.finish() == InstanceMessage::reopen) == isRequest);
    VELOMAR_FUZZ_CHECK(whole.finish() == chunked.finish());
    // A message exactly at the limit must not count as overflowed.
    VELOMAR_FUZZ_CHECK(chunked.overflowed() == (message.size() > instanceMessageLimit));
    VELOMAR_FUZZ_CHECK(whole.overflowed() == chunked.overflowed());
}

}  // namespace velomar::fuzzing
