#pragma once

#include "platform/CodeSigning.h"

namespace velomar {

// Code signing on Linux: a program there carries no code signature, so the running
// copy is reported as unsigned and nothing further can be read. The permission
// report then leaves the signing fields out, as it does for any unsigned copy.
class UnsignedCode final : public CodeSigning {
public:
    OSStatus copySelf(std::uint32_t, CodeRef& code) override {
        code = nullptr;
        return errSecCSUnsigned;
    }
    OSStatus checkValidity(const CodeRef&, std::uint32_t) override { return errSecCSUnsigned; }
    OSStatus copyStaticCode(const CodeRef&, std::uint32_t, CodeRef& staticCode) override {
        staticCode = nullptr;
        return errSecCSUnsigned;
    }
    OSStatus copySigningInformation(const CodeRef&, std::uint32_t,
                                    std::optional<Value>& information) override {
        information.reset();
        return errSecCSUnsigned;
    }
};

}  // namespace velomar
