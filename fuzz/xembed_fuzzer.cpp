// libFuzzer entry for one of the targets in targets/FuzzTargets.h.
#include "targets/FuzzTargets.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velomar::fuzzing::fuzzXEmbedDecode(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
