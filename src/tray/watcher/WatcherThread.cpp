#include "tray/watcher/WatcherThread.h"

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
    // Destroyed on its own thread, so that QtDBus sees its last signal come from there.
    StatusNotifierWatcher* watcher = watcher_.release();
    QMetaObject::invokeMethod(watcher, [watcher] { delete watcher; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

}  // namespace velomar
