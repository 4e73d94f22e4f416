#pragma once

#include <string>

namespace velomar {

// An exclusive lock on a file, held by this process until it releases it or ends:
// the system drops it when the process dies however it dies, so a crashed holder
// never leaves a lock behind that would need guessing about. A clean release also
// removes the file.
class InstanceLock {
public:
    explicit InstanceLock(std::string path) : path_(std::move(path)) {}
    ~InstanceLock() { release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock without waiting; false while another process holds it or the
    // file cannot be made.
    bool tryLock();
    void release();
    bool held() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace velomar
