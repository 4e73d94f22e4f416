#pragma once

#include "macos/services/Accessibility.h"

#include <memory>

namespace velomar::sim {

class SimWorldState;
class SimElement;
struct SimWorldData;

// Accessibility over the simulated desktop: application elements, their extras
// menu bar and its status items, with the scenario's attributes and actions.
// Requests to an application that hangs cost the element's messaging timeout on
// the caller's clock and then fail.
class SimAccessibility final : public Accessibility {
public:
    explicit SimAccessibility(std::shared_ptr<const SimWorldState> world);

    bool isProcessTrusted() const override;
    ElementRef createApplication(ProcessID pid) override;
    AXCopyResult copyAttributeValue(const ElementRef& element, std::string_view attribute) override;
    AXCopyResult copyActionNames(const ElementRef& element) override;
    AXError performAction(const ElementRef& element, std::string_view action) override;
    AXError setMessagingTimeout(const ElementRef& element, float seconds) override;

    // The shared element of an application's status item (what AXChildren hands out).
    static ElementRef itemElement(SimWorldData& data, ProcessID pid, std::uint64_t key);

private:
    enum class Gate { open, hangs, refused };
    // Whether a request on `element` may go on; `error` is set when it may not.
    Gate admit(const SimElement& element, AXError& error) const;
    // Waits out the element's timeout for an application that does not answer.
    void hang(const SimElement& element) const;
    // Whether a request may go on (success), or the error it fails with after
    // waiting out a hang or being refused.
    AXError enter(const SimElement& element) const;

    std::shared_ptr<const SimWorldState> world_;
};

}  // namespace velomar::sim
