#pragma once

#include "platform/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace velomar {

using OSStatus = std::int32_t;
inline constexpr OSStatus errSecSuccess = 0;
inline constexpr OSStatus errSecCSUnsigned = -67062;
inline constexpr OSStatus errSecCSSignatureFailed = -67061;

namespace code_signing {
inline constexpr std::uint32_t defaultFlags = 0;
inline constexpr std::uint32_t signingInformation = 2;  // kSecCSSigningInformation
// Key of the code-directory hash in the signing information (bytes).
inline constexpr std::string_view infoUnique = "unique";
}  // namespace code_signing

class CodeObject {
public:
    virtual ~CodeObject() = default;
};
using CodeRef = std::shared_ptr<const CodeObject>;

// The running copy's code signature; used for diagnostics only.
// Thread safety: may be called from any thread.
class CodeSigning {
public:
    virtual ~CodeSigning() = default;

    virtual OSStatus copySelf(std::uint32_t flags, CodeRef& code) = 0;
    virtual OSStatus checkValidity(const CodeRef& code, std::uint32_t flags) = 0;
    virtual OSStatus copyStaticCode(const CodeRef& code, std::uint32_t flags,
                                    CodeRef& staticCode) = 0;
    // The information comes back loosely typed (normally a dictionary).
    virtual OSStatus copySigningInformation(const CodeRef& staticCode, std::uint32_t flags,
                                            std::optional<Value>& information) = 0;
};

}  // namespace velomar
