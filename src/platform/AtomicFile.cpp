#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace velomar {

namespace {

std::atomic<atomic_file_seam::Hook> hook{nullptr};

// 0 to go on, else the errno value the step fails with.
int seam(atomic_file_seam::Step step, const std::filesystem::path& temporary) {
    const atomic_file_seam::Hook current = hook.load();
    return current ? current(step, temporary) : 0;
}

PlatformError errorFromErrno(int error) {
    return PlatformError{error, std::generic_category().message(error)};
}

// Every temporary name of `path` starts with this, then the writer's pid and "-".
std::string temporaryPrefix(const std::filesystem::path& path) {
    return "." + path.filename().string() + ".tmp-";
}

std::string temporaryName(const std::filesystem::path& path, Random& random) {
    // Hidden, beside the target (a rename only stays atomic within one file
    // system), and unique enough across threads and processes; O_EXCL settles the
    // rest.
    static std::atomic<unsigned> counter{0};
    return temporaryPrefix(path) + std::to_string(::getpid()) + "-" +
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

// 0 or the errno value. Without replacing, a file that appeared meanwhile stays: the
// rename refuses it, or, on file systems without that rename, a hard link does.
int moveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& path,
                  ExistingFile existing) {
    if (existing == ExistingFile::replace) {
        return ::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
    }
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::link(temporary.c_str(), path.c_str()) != 0) return errno;
    ::unlink(temporary.c_str());
    return 0;
}

void syncFolder(const std::filesystem::path& folder) {
    // Makes the rename itself durable; the file is already whole either way, so a
    // failure here changes nothing the caller could act on.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A writer killed between writing and renaming leaves its temporary file. Those of
// writers that are gone are removed; a live writer's file is its own business.
void removeAbandonedTemporaries(const std::filesystem::path& path) {
    const std::string prefix = temporaryPrefix(path);
    const std::filesystem::path folder =
        path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::string rest = name.substr(prefix.size());
        char* digitsEnd = nullptr;
        const long pid = std::strtol(rest.c_str(), &digitsEnd, 10);
        if (digitsEnd == rest.c_str() || *digitsEnd != '-' || pid <= 0) continue;
        if (pid == ::getpid()) continue;
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
}

}  // namespace

std::optional<PlatformError> writeFileAtomically(const std::filesystem::path& path,
                                                 std::string_view contents, Random& random,
                                                 ExistingFile existing, Durability durability) {
    using atomic_file_seam::Step;
    std::filesystem::path temporary;
    int fd = openTemporary(path, random, temporary);
    if (fd < 0) return errorFromErrno(errno);

    std::optional<PlatformError> failure = writeAll(fd, contents);
    if (!failure) {
        if (const int injected = seam(Step::flush, temporary)) {
            failure = errorFromErrno(injected);
        } else if (durability == Durability::durable && ::fsync(fd) != 0) {
            failure = errorFromErrno(errno);
        }
    }
    // close can report a deferred write error (NFS); it counts as a failed write.
    if (::close(fd) != 0 && !failure) failure = errorFromErrno(errno);
    if (!failure) {
        int error = seam(Step::rename, temporary);
        if (error == 0) error = moveIntoPlace(temporary, path, existing);
        if (error != 0) failure = errorFromErrno(error);
    }

    if (failure) {
        ::unlink(temporary.c_str());
        return failure;
    }
    if (durability == Durability::durable) syncFolder(path.parent_path());
    removeAbandonedTemporaries(path);
    return std::nullopt;
}

namespace atomic_file_seam {

Hook setHook(Hook replacement) { return hook.exchange(replacement); }

}  // namespace atomic_file_seam

}  // namespace velomar
