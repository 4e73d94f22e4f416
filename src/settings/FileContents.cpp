#include "settings/FileContents.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace velomar {

// Plain reads rather than streams: a stream over a folder or a failing disk
// throws from inside the iterator instead of reporting.
std::optional<std::string> readFileContents(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string contents;
    char buffer[16384];
    while (true) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            ::close(fd);
            if (count < 0) return std::nullopt;
            return contents;
        }
        contents.append(buffer, static_cast<std::size_t>(count));
    }
}

}  // namespace velomar
