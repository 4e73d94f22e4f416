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
// The longest stretch is kept three ways: on the wall clock, as a user waits; held, the
// wall clock less the time the thread sat ready waiting for a CPU (the kernel's
// schedstat), which is what the thread itself ran or blocked in a call and what a busy
// machine's other processes do not lengthen; and in the thread's own CPU time.
class MainThreadWatch final : public QObject {
public:
    struct Stretch {
        std::chrono::nanoseconds wall{0};
        std::chrono::nanoseconds held{0};
        std::chrono::nanoseconds cpu{0};
    };

    static constexpr std::chrono::milliseconds interval{1};

    // Starts watching at once; main thread only.
    MainThreadWatch();
    ~MainThreadWatch() override;

    // Forgets the stretches seen so far, from now on.
    void restart();
    Stretch longest() const { return longest_; }
    // Ends the stretch running now, as a wake-up would: for a reading taken right after
    // the step it should include, before the timer has had its turn.
    void wakeUpNow();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct Reading {
        std::chrono::steady_clock::time_point wall;
        std::chrono::nanoseconds cpu{0};
        std::chrono::nanoseconds waitingForCpu{0};
    };

    Reading read() const;

    int schedstat_ = -1;
    QBasicTimer timer_;
    Reading last_;
    Stretch longest_;
};

}  // namespace velomar
