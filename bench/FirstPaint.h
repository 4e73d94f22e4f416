#pragma once

#include <QObject>

#include <functional>
#include <string>

class QWidget;

namespace velomar {

// Calls `then` once the watched widget has painted for the first time at which `when`
// holds (every row of a list in, say; without `when`, the very first paint), right after
// that paint event has been handled.
class FirstPaint final : public QObject {
public:
    FirstPaint(QWidget& widget, std::function<void()> then, std::function<bool()> when = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& widget_;
    std::function<void()> then_;
    std::function<bool()> when_;
};

// Prints "<label> <resident kB> <steady-clock ns> <CPU ns>" for now on standard output: the
// line a measured child gives its parent. steady_clock is CLOCK_MONOTONIC, one clock for
// every process on the machine, so the parent can time the paint however late it reads
// it; the CPU time is the whole process's (all its threads) since it began, which the
// other processes of a shared machine disturb far less than the wall clock.
void reportPaint(const std::string& label = "paint");

}  // namespace velomar
