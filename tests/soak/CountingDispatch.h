#pragma once

#include "platform/Dispatch.h"

#include <memory>
#include <string>

namespace velomar::soak {

// Hands out the underlying dispatch's schedulers, except that the model's work queue
// counts the scans on it: a scan is the one task the model posts there without a delay
// (a menu press waits 0.2 s), and it counts from its post until it has run.
class CountingDispatch final : public Dispatch {
public:
    explicit CountingDispatch(Dispatch& inner) : inner_(inner) {}

    Scheduler& main() override { return inner_.main(); }
    std::unique_ptr<Scheduler> makeSerialQueue(const std::string& label) override;

    // Scans posted to the model's work queue and not yet finished.
    int scansOutstanding() const { return *scans_; }
    // The most that were ever outstanding at once.
    int mostScansAtOnce() const { return *most_; }

private:
    Dispatch& inner_;
    std::shared_ptr<int> scans_ = std::make_shared<int>(0);
    std::shared_ptr<int> most_ = std::make_shared<int>(0);
};

}  // namespace velomar::soak
