#pragma once

#include "tray/watcher/StatusNotifierWatcher.h"

#include <QDBusConnection>
#include <QThread>

#include <memory>

namespace velomar {

// Our StatusNotifierWatcher on a thread of its own, exported on `connection` before the
// thread starts. Stopping (the destructor) ends the thread, then the watcher.
class WatcherThread {
public:
    explicit WatcherThread(QDBusConnection connection);
    ~WatcherThread();
    WatcherThread(const WatcherThread&) = delete;
    WatcherThread& operator=(const WatcherThread&) = delete;

    // Call its slots through queued invocations only; connect to its signals freely.
    StatusNotifierWatcher* watcher() const { return watcher_.get(); }

private:
    QThread thread_;
    std::unique_ptr<StatusNotifierWatcher> watcher_;
};

}  // namespace velomar
