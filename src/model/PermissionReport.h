#pragma once

#include "platform/CodeSigning.h"
#include "platform/PlatformError.h"
#include "platform/ProcessEnvironment.h"
#include "platform/Random.h"
#include "platform/Value.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velomar {

// What the model knows at the moment of writing the report.
struct PermissionFacts {
    bool trusted = false;
    std::size_t discoveredItemCount = 0;
    std::size_t matchedWindowCount = 0;
    std::string lastAction;
    std::string lastActionMessage;  // "" when there is no message
    std::size_t hiddenItemCount = 0;
};

// The permission diagnostics file: one pretty-printed JSON object, keys sorted,
// describing the running copy (bundle, process, trust, last scan and action, code
// signature). Nothing reads it back; the signature is recorded, never enforced.
// Thread safety: whatever the given services allow; the model calls it on the main
// thread.
class PermissionReport {
public:
    static constexpr std::string_view fileName = "Velomar-permission.json";

    // Both services must outlive this object.
    PermissionReport(const ProcessEnvironment& process, CodeSigning& codeSigning);

    // The file's contents for `facts`, now. Throws nlohmann::json::exception when a
    // text is not valid UTF-8.
    std::string render(const PermissionFacts& facts) const;

    // Renders and writes the file atomically over any earlier one, the temporary
    // file named from `random`. Absent on success; otherwise the failure with its
    // description.
    std::optional<PlatformError> write(const std::filesystem::path& path,
                                       const PermissionFacts& facts, Random& random) const;

    // Two lower-case hexadecimal digits per byte, nothing between them.
    static std::string hex(const Bytes& bytes);

private:
    const ProcessEnvironment& process_;
    CodeSigning& codeSigning_;
};

}  // namespace velomar
