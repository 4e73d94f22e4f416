#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace velomar {

// The first paint of a widget at which a condition holds (every row of a list in, say),
// taken as done right after that paint event was handled. The time is steady_clock's,
// CLOCK_MONOTONIC, one clock for every process on the machine, so that a child can
// report it to the parent that measures it.
class PaintWatch final : public QObject {
public:
    // Without `when`, the first paint. `done`, when given, runs at that moment.
    PaintWatch(QWidget& widget, std::function<bool()> when = {}, std::function<void()> done = {});

    std::optional<std::chrono::steady_clock::time_point> at() const { return at_; }

    // Prints "<label> <resident kB> <steady-clock ns>" for now on standard output, the
    // line a measured child gives its parent.
    static void report(const std::string& label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& widget_;
    std::function<bool()> when_;
    std::function<void()> done_;
    bool seen_ = false;
    std::optional<std::chrono::steady_clock::time_point> at_;
};

}  // namespace velomar
