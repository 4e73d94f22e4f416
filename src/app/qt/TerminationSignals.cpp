#include "app/qt/TerminationSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace velomar {

namespace {

// The write end, for the handler; a signal handler may do little more than write.
int signalWriteFd = -1;

void handleSignal(int signalNumber) {
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    if (signalWriteFd >= 0) [[maybe_unused]]
        auto written = ::write(signalWriteFd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    signalWriteFd = fds[1];

    notifier_ = new QSocketNotifier(fds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        while (::read(static_cast<int>(notifier_->socket()), buffer, sizeof buffer) > 0) {
        }
        if (onSignal_) onSignal_();
    });

    struct sigaction action {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (notifier_ == nullptr) return;
    // The handlers stay: a signal during the teardown that follows is already
    // being answered, and must not cut it short.
    const int writeFd = signalWriteFd;
    signalWriteFd = -1;
    const int readFd = static_cast<int>(notifier_->socket());
    delete notifier_;
    ::close(readFd);
    ::close(writeFd);
}

}  // namespace velomar
