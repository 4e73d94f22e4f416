#include "app/qt/SingleInstance.h"

#include "app/InstanceMessage.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <memory>
#include <string_view>

namespace velomar {

namespace {

// How long a second launch keeps trying to reach the running instance, which may
// still be between taking the lock and listening.
constexpr int connectPatienceMs = 3000;
constexpr int connectAttemptMs = 100;

}  // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent),
      folder_(std::move(folder)),
      lock_(QDir(folder_).filePath("app.velomar.Velomar.lock").toStdString()) {
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() {
    // Closing removes the socket file; then the lock goes, with its file.
    server_.close();
    lock_.release();
}

QString SingleInstance::defaultFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists()) {
        return QString::fromLocal8Bit(runtime);
    }
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstance::socketPath() const {
    return QDir(folder_).filePath("app.velomar.Velomar.socket");
}

QString SingleInstance::lockPath() const { return QString::fromStdString(lock_.path()); }

SingleInstance::Claim SingleInstance::claim() {
    if (lock_.tryLock()) {
        listen();
        // Without a socket this instance still runs; it only cannot be reopened.
        return Claim::primary;
    }
    return requestReopen() ? Claim::handedOver : Claim::unreachable;
}

bool SingleInstance::listen() {
    // Holding the lock, any socket file there is a crashed instance's.
    QLocalServer::removeServer(socketPath());
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    return server_.listen(socketPath());
}

bool SingleInstance::requestReopen() {
    QDeadlineTimer deadline(connectPatienceMs);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(connectAttemptMs)) {
            socket.write(reopenRequest.data(), static_cast<qint64>(reopenRequest.size()));
            const bool written = socket.waitForBytesWritten(connectPatienceMs);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(500);
            return written;
        }
        if (deadline.hasExpired()) return false;
        // A refused connection returns at once; try again a little later.
        QThread::msleep(connectAttemptMs);
    }
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        struct Reading {
            QByteArray bytes;
            bool tooLong = false;
        };
        auto reading = std::make_shared<Reading>();
        auto read = [socket, reading] {
            if (reading->tooLong) return;
            reading->bytes.append(socket->readAll());
            // Longer than any request of ours: not worth reading on.
            if (static_cast<std::size_t>(reading->bytes.size()) > instanceMessageLimit) {
                reading->tooLong = true;
                socket->abort();
            }
        };
        connect(socket, &QLocalSocket::readyRead, socket, read);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, reading, read] {
            read();
            socket->deleteLater();
            if (reading->tooLong) return;
            const std::string_view bytes(reading->bytes.constData(),
                                         static_cast<std::size_t>(reading->bytes.size()));
            if (parseInstanceMessage(bytes) == InstanceMessage::reopen && onReopen) onReopen();
        });
    }
}

}  // namespace velomar
