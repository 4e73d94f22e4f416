#pragma once

#include "support/EventLog.h"
#include "platform/Application.h"

#include <optional>
#include <string>

namespace velomar::test {

// The platform's application object: remembers what it was told and lets a test
// play the platform's callbacks.
class FakeApplication final : public Application {
public:
    explicit FakeApplication(EventLog& log) : log_(log) {}

    void setActivationPolicy(ActivationPolicy policy) override {
        this->policy = policy;
        log_.push_back("activation policy " + std::to_string(static_cast<int>(policy)));
    }
    void activate(bool ignoringOtherApps) override {
        ++activations;
        log_.push_back(ignoringOtherApps ? "activate ignoring other apps" : "activate");
    }
    void terminate() override { log_.push_back("terminate"); }
    void setDelegate(ApplicationDelegate* delegate) override { this->delegate = delegate; }

    std::optional<ActivationPolicy> policy;
    int activations = 0;
    ApplicationDelegate* delegate = nullptr;

private:
    EventLog& log_;
};

}  // namespace velomar::test
