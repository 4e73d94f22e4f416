#pragma once

#include "app/qt/InstanceLock.h"

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace velomar {

// One running Velomar per user. The first instance holds a lock on a file and
// listens on a local socket in the user's runtime folder, reachable by that user
// only; a later launch finds the lock held and asks the running instance to reopen
// over the socket instead of starting. A crashed instance holds no lock any more,
// and its socket file is taken over. Whatever else arrives on the socket is ignored.
//
// Main thread; the running instance hears requests through the event loop.
class SingleInstance final : public QObject {
public:
    enum class Claim {
        primary,      // this process is the one instance
        handedOver,   // another instance runs and was asked to reopen
        unreachable,  // another instance holds the lock but took no request
    };

    // `folder` holds the lock and the socket; it must exist.
    explicit SingleInstance(QString folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR, else a per-user runtime folder of Qt's choosing (made
    // owner-only).
    static QString defaultFolder();

    Claim claim();

    // Called on the main thread for every reopen request.
    std::function<void()> onReopen;

    QString socketPath() const;
    QString lockPath() const;

private:
    bool listen();
    bool requestReopen();
    void accept();

    QString folder_;
    InstanceLock lock_;
    QLocalServer server_;
};

}  // namespace velomar
