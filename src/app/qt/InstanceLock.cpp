#include "app/qt/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velomar {

bool InstanceLock::tryLock() {
    if (held()) return true;
    // A holder that releases removes the file; one who locked the old file just
    // before that holds a lock on a name nobody finds any more, so check that the
    // locked file is still the one at the path, and start over if not.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) == 0 && ::stat(path_.c_str(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            fd_ = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
}

void InstanceLock::release() {
    if (!held()) return;
    // Removed while still locked, so nobody locks the file on its way out.
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

}  // namespace velomar
