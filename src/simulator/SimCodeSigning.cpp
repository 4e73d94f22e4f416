/*
 * Plays the code signing calls from statuses kept in the scenario, which are read afresh on each
 * call, so a changed setup shows at once. Handles carry nothing but a static flag; a null or
 * foreign handle is answered with invalidObjectRef before the scenario is asked.
 */
#include "simulator/SimCodeSigning.h"

#include "simulator/SimWorldState.h"

namespace velomar::sim {

namespace {

// errSecCSInvalidObjectRef: what the platform answers for a missing code object.
constexpr OSStatus invalidObjectRef = -67071;

class SimCode final : public CodeObject {
public:
    explicit SimCode(bool isStatic) : isStatic_(isStatic) {}
    bool isStatic() const { return isStatic_; }

private:
    bool isStatic_;
};

// Null for an empty handle and for one of another CodeObject type.
const SimCode* simCode(const CodeRef& code) { return dynamic_cast<const SimCode*>(code.get()); }

}  // namespace

SimCodeSigning::SimCodeSigning(std::shared_ptr<const SimWorldState> world)
    : world_(std::move(world)) {}

// On failure `code` is set to null, so an earlier handle in it does not survive.
OSStatus SimCodeSigning::copySelf(std::uint32_t, CodeRef& code) {
    const auto status =
        world_->with([](SimWorldData& d) { return d.scenario.codeSigning.copySelfStatus; });
    code = status == errSecSuccess ? std::make_shared<const SimCode>(false) : nullptr;
    return status;
}

OSStatus SimCodeSigning::checkValidity(const CodeRef& code, std::uint32_t) {
    if (simCode(code) == nullptr) return invalidObjectRef;
    return world_->with([](SimWorldData& d) { return d.scenario.codeSigning.validityStatus; });
}

OSStatus SimCodeSigning::copyStaticCode(const CodeRef& code, std::uint32_t, CodeRef& staticCode) {
    // Cleared before `code` is examined, so the caller must pass two different variables.
    staticCode = nullptr;
    if (simCode(code) == nullptr) return invalidObjectRef;
    const auto status =
        world_->with([](SimWorldData& d) { return d.scenario.codeSigning.staticCodeStatus; });
    if (status == errSecSuccess) staticCode = std::make_shared<const SimCode>(true);
    return status;
}

OSStatus SimCodeSigning::copySigningInformation(const CodeRef& staticCode, std::uint32_t,
                                                std::optional<Value>& information) {
    // Emptied first, so that a failing status leaves no information from an earlier call.
    information.reset();
    if (simCode(staticCode) == nullptr) return invalidObjectRef;
    return world_->with([&](SimWorldData& d) {
        const auto& signing = d.scenario.codeSigning;
        if (signing.signingInformationStatus == errSecSuccess)
            information = signing.signingInformation;
        return signing.signingInformationStatus;
    });
}

}  // namespace velomar::sim
