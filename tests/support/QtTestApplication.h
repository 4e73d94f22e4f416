#pragma once

#include "support/TestApplication.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include <functional>

namespace velomar::test {

// Runs the event loop until `done` holds or `timeoutMs` has passed; answers `done()`.
// For flows that really go through the system (sockets, processes, Qt's timers).
inline bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A widget below `root` with this accessible name, as a screen reader finds it.
template <typename T = QWidget>
T* findByAccessibleName(QWidget* root, const QString& name) {
    for (T* widget : root->findChildren<T*>()) {
        if (widget->accessibleName() == name) return widget;
    }
    return nullptr;
}

}  // namespace velomar::test
