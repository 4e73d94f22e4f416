/*
 * Declares a CodeSigning whose calls form a chain: copySelf yields a handle, copyStaticCode
 * derives a static one from it, and copySigningInformation reads from that.
 */
#pragma once

#include "platform/CodeSigning.h"

#include <memory>

namespace velomar::sim {

class SimWorldState;

// The running copy's code signature, as the scenario describes it.
class SimCodeSigning final : public CodeSigning {
public:
    explicit SimCodeSigning(std::shared_ptr<const SimWorldState> world);

    OSStatus copySelf(std::uint32_t flags, CodeRef& code) override;
    OSStatus checkValidity(const CodeRef& code, std::uint32_t flags) override;
    OSStatus copyStaticCode(const CodeRef& code, std::uint32_t flags, CodeRef& staticCode) override;
    OSStatus copySigningInformation(const CodeRef& staticCode, std::uint32_t flags,
                                    std::optional<Value>& information) override;

private:
    // Shared with the desktop's other services, so scenario changes reach this one too.
    std::shared_ptr<const SimWorldState> world_;
};

}  // namespace velomar::sim
