#pragma once

#include "platform/Application.h"

#include <QObject>

#include <optional>

namespace velomar {

// The running application on Linux: it tells its delegate when launching is done,
// when the user launched it again and when it became the active application, and
// ends through Qt's event loop. Linux has no Dock, so the activation policy is only
// kept.
class QtApplication final : public QObject, public Application {
public:
    explicit QtApplication(QObject* parent = nullptr);

    void setActivationPolicy(ActivationPolicy policy) override { policy_ = policy; }
    void activate(bool ignoringOtherApps) override;
    void terminate() override;
    void setDelegate(ApplicationDelegate* delegate) override { delegate_ = delegate; }

    // The platform's side: called by the entry point.
    void finishLaunching();
    // Another launch of the program asked us to come forward.
    void reopen();

    std::optional<ActivationPolicy> activationPolicy() const { return policy_; }

private:
    ApplicationDelegate* delegate_ = nullptr;
    std::optional<ActivationPolicy> policy_;
};

}  // namespace velomar
