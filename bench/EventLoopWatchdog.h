#pragma once

#include <QBasicTimer>
#include <QObject>

#include <chrono>

namespace velomar {

// Wakes up on its thread's event loop every millisecond while running and keeps the
// longest stretches between two wake-ups, three ways:
// - gap: wall time, the loop's whole absence;
// - held: the gap less the time the thread waited for a CPU (the kernel's schedstat):
//   what the thread itself spent running or blocked in a call, which neighbours on a
//   shared machine cannot lengthen;
// - busy: the thread's CPU time alone.
class EventLoopWatchdog final : public QObject {
public:
    using Duration = std::chrono::nanoseconds;
    struct Longest {
        Duration gap{};
        Duration held{};
        Duration busy{};
    };

    EventLoopWatchdog();
    ~EventLoopWatchdog() override;

    // Counts from now, the caller's own turn included.
    void start();
    // The longest stretches since start() or the last split(), which starts afresh.
    Longest split();
    Longest stop();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct Reading {
        std::chrono::steady_clock::time_point wall;
        Duration cpu{};
        Duration waitingForCpu{};
    };

    Reading read() const;
    void wokeUp();

    int schedstat_ = -1;
    QBasicTimer timer_;
    Reading last_;
    Longest longest_;
};

}  // namespace velomar
