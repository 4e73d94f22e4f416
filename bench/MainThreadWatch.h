#pragma once

#include <QBasicTimer>
#include <QObject>

#include <chrono>

namespace velomar {

// The longest stretch the main thread spends without getting back to its event loop.
// A precise 1 ms timer wakes the loop; every wake-up that comes later than due is a
// stretch in which the loop could handle nothing (no input, no paint, no timer). The
// first stretch runs from the watch's construction to the loop's first turn.
//
// The longest stretch is kept twice: on the wall clock, as a user waits, and in the
// thread's own CPU time, which a busy machine's other processes do not inflate.
class MainThreadWatch final : public QObject {
public:
    struct Stretch {
        std::chrono::nanoseconds wall{0};
        std::chrono::nanoseconds cpu{0};
    };

    static constexpr std::chrono::milliseconds interval{1};

    // Starts watching at once; main thread only.
    MainThreadWatch();

    // Forgets the stretches seen so far, from now on.
    void restart();
    Stretch longest() const { return longest_; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer timer_;
    std::chrono::steady_clock::time_point lastWall_;
    std::chrono::nanoseconds lastCpu_{0};
    Stretch longest_;
};

}  // namespace velomar
