#include "settings/IdentitySetFile.h"

#include "platform/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace velomar::IdentitySetFile {

IdentitySet read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return {};

    nlohmann::json value = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (!value.is_array()) return {};
    IdentitySet identities;
    for (const nlohmann::json& element : value) {
        // One stray element makes the whole file unreadable, not a partial list.
        if (!element.is_string()) return {};
        identities.insert(element.get<std::string>());
    }
    return identities;
}

std::string encode(const IdentitySet& identities) {
    // The set is already in ascending byte order, which for UTF-8 is code point order.
    nlohmann::json array = nlohmann::json::array();
    for (const std::string& id : identities) array.push_back(id);
    return array.dump();
}

std::optional<PlatformError> write(const std::filesystem::path& path, const IdentitySet& identities,
                                   Random& random) {
    std::string bytes;
    try {
        bytes = encode(identities);
    } catch (const nlohmann::json::exception& failure) {
        return PlatformError{failure.id, failure.what()};
    }
    return writeFileAtomically(path, bytes, random);
}

}  // namespace velomar::IdentitySetFile
