#include "settings/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

namespace velomar {

namespace {

PlatformError errorFromErrno(int error) {
    return PlatformError{error, std::generic_category().message(error)};
}

std::string temporaryName(const std::filesystem::path& path, Random& random) {
    // Hidden, beside the target (a rename only stays atomic within one file
    // system), and unique enough across threads and processes; O_EXCL settles the
    // rest.
    static std::atomic<unsigned> counter{0};
    return "." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + "-" + std::to_string(random.next());
}

int openTemporary(const std::filesystem::path& path, Random& random,
                  std::filesystem::path& temporary) {
    constexpr int attempts = 16;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        temporary = path.parent_path() / temporaryName(path, random);
        // 0666 so that the umask decides, as for any newly created file.
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

std::optional<PlatformError> writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errorFromErrno(errno);
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

void syncFolder(const std::filesystem::path& folder) {
    // Makes the rename itself durable; the file is already whole either way, so a
    // failure here changes nothing the caller could act on.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::optional<PlatformError> writeFileAtomically(const std::filesystem::path& path,
                                                 std::string_view contents, Random& random) {
    std::filesystem::path temporary;
    int fd = openTemporary(path, random, temporary);
    if (fd < 0) return errorFromErrno(errno);

    std::optional<PlatformError> failure = writeAll(fd, contents);
    if (!failure && ::fsync(fd) != 0) failure = errorFromErrno(errno);
    // close can report a deferred write error (NFS); it counts as a failed write.
    if (::close(fd) != 0 && !failure) failure = errorFromErrno(errno);
    if (!failure && ::rename(temporary.c_str(), path.c_str()) != 0) failure = errorFromErrno(errno);

    if (failure) {
        ::unlink(temporary.c_str());
        return failure;
    }
    syncFolder(path.parent_path());
    return std::nullopt;
}

}  // namespace velomar
