/*
 * Checks that one instance per folder runs and that later launches hand over to it. The first
 * claim becomes primary and listens on a socket in the folder, and a later claim sends it the
 * reopen request and reports handedOver. Requests are heard through the event loop, so the tests
 * process events before they read the count. A fresh temporary folder per test keeps the instances
 * apart from any real one.
 */
#include "support/QtTestApplication.h"
#include "app/InstanceMessage.h"
#include "app/qt/SingleInstance.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>

namespace velomar::test {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    SingleInstanceTest() { qtApplication(); }

    QString folder() const { return QString::fromStdString(runtime.path().string()); }

    // The running instance, counting the reopen requests it hears.
    std::unique_ptr<SingleInstance> startFirst() {
        // The callback is set before claim, so it is in place by the time a request can arrive.
        auto first = std::make_unique<SingleInstance>(folder());
        first->onReopen = [this] { ++reopens; };
        EXPECT_EQ(first->claim(), SingleInstance::Claim::primary);
        return first;
    }

    // Sends raw bytes as any local program could, and closes the connection.
    void send(const QByteArray& bytes) {
        QLocalSocket socket;
        // This instance is made just for its path and never claims.
        socket.connectToServer(SingleInstance(folder()).socketPath());
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(bytes);
        ASSERT_TRUE(socket.waitForBytesWritten(1000));
        socket.disconnectFromServer();
    }

    TemporaryFolder runtime;
    int reopens = 0;
};

TEST_F(SingleInstanceTest, ASecondLaunchAsksTheFirstToReopen) {
    auto first = startFirst();
    struct stat info {};
    ASSERT_EQ(::stat(first->socketPath().toLocal8Bit().constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask 077 covers the rights of group and others: mode 0600 leaves 0, mode 0660 would
    // leave 060.
    EXPECT_EQ(info.st_mode & 077, 0u) << "reachable by its user only";

    SingleInstance second(folder());
    EXPECT_EQ(second.claim(), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(processEventsUntil([&] { return reopens == 1; }));

    SingleInstance third(folder());
    EXPECT_EQ(third.claim(), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(processEventsUntil([&] { return reopens == 2; }));
}

TEST_F(SingleInstanceTest, AnythingButTheRequestIsIgnored) {
    auto first = startFirst();
    const QByteArray request(reopenRequest.data(), static_cast<int>(reopenRequest.size()));
    send("hello\n");
    // Two requests on one connection form one longer message, which is not the request.
    send(request + request);
    send(request + QByteArray(100, 'x'));
    send(QByteArray(4096, '\0'));
    send(request);  // the one that counts, last
    EXPECT_TRUE(processEventsUntil([&] { return reopens >= 1; }));
    // The condition is never true, so this processes events for the full 100ms and gives a wrongly
    // accepted message time to raise the count.
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(reopens, 1);
}

TEST_F(SingleInstanceTest, ACrashedInstancesLockAndSocketAreTakenOver) {
    const QString socketPath = SingleInstance(folder()).socketPath();
    const QString lockPath = SingleInstance(folder()).lockPath();

    // A socket file nobody listens on, as a killed process leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the array holds. The address was zeroed above, so the path
    // stays terminated.
    std::strncpy(address.sun_path, socketPath.toLocal8Bit().constData(),
                 sizeof address.sun_path - 1);
    // Binding creates the socket file, and closing the descriptor afterwards does not remove it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    // The lock file a killed process leaves; nobody holds a lock on it.
    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();

    // startFirst itself expects the claim to be primary. The second launch then shows that the new
    // socket really answers.
    auto first = startFirst();
    SingleInstance second(folder());
    EXPECT_EQ(second.claim(), SingleInstance::Claim::handedOver);
    EXPECT_TRUE(processEventsUntil([&] { return reopens == 1; }));
}

TEST_F(SingleInstanceTest, TheNextInstanceStartsOnceTheFirstHasGone) {
    // Destroys the instance at once, and its destructor has to clean the folder.
    startFirst().reset();
    EXPECT_TRUE(std::filesystem::is_empty(runtime.path())) << "socket and lock file removed";
    auto next = startFirst();
}

}  // namespace
}  // namespace velomar::test
