#include "app/qt/SingleInstance.h"

#include "app/InstanceMessage.h"
#include "platform/BundleIdentifier.h"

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

// The lock and the socket, named after the application so no other program's collide.
QString fileName(const char* extension) {
    return QString::fromUtf8(velomarBundleIdentifier.data(),
                             static_cast<qsizetype>(velomarBundleIdentifier.size())) +
           QLatin1String(extension);
}

}  // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent),
      folder_(std::move(folder)),
      lock_(QDir(folder_).filePath(fileName(".lock")).toStdString()) {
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
    return QDir(folder_).filePath(fileName(".socket"));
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
        auto reader = std::make_shared<InstanceMessageReader>();
        auto read = [socket, reader] {
            if (reader->overflowed()) return;
            const QByteArray chunk = socket->readAll();
            reader->append(
                std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
            // Longer than any request of ours: not worth reading on.
            if (reader->overflowed()) socket->abort();
        };
        connect(socket, &QLocalSocket::readyRead, socket, read);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, reader, read] {
            read();
            socket->deleteLater();
            if (reader->finish() == InstanceMessage::reopen && onReopen) onReopen();
        });
    }
}

}  // namespace velomar
