#include "tray/WatcherThread.h"

namespace velomar {

WatcherThread::WatcherThread(QDBusConnection connection)
    : watcher_(std::make_unique<StatusNotifierWatcher>(std::move(connection))) {
    thread_.setObjectName(QStringLiteral("StatusNotifierWatcher"));
    // Exported here, before anyone can know it by name; calls reach it on its thread.
    watcher_->start();
    watcher_->moveToThread(&thread_);
    thread_.start();
}

WatcherThread::~WatcherThread() {
    thread_.quit();
    thread_.wait();
    // Nothing runs on the thread any more: the watcher can go from here.
    watcher_.reset();
}

}  // namespace velomar
