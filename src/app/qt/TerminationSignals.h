#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace velomar {

// Turns SIGTERM and SIGINT (a logout, a Ctrl-C) into a call on the main thread,
// so the application ends through its event loop: the main thread finishes what
// it is doing, a file it is writing included, before anything is torn down.
// One per process. Once it is gone, the signals are ignored: the process is
// already on its way out.
class TerminationSignals final : public QObject {
public:
    explicit TerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace velomar
