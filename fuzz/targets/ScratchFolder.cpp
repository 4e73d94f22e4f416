#include "targets/FuzzTargets.h"

#include <unistd.h>
#include <string>

namespace velomar::fuzzing {

namespace {

// Removed at exit, so that neither fuzzing runs nor corpus replays leave folders behind.
struct Scratch {
    std::filesystem::path path;
    Scratch() {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, error)) {
            base = std::filesystem::temp_directory_path();
        }
        path = base / ("velomar-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path, error);
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::filesystem::path& scratchFolder() {
    static const Scratch scratch;
    return scratch.path;
}

}  // namespace velomar::fuzzing
