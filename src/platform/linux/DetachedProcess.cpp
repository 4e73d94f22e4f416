#include "platform/linux/DetachedProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <system_error>
#include <thread>

namespace velomar {

std::optional<PlatformError> spawnDetached(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return PlatformError{EINVAL, std::generic_category().message(EINVAL)};

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = 0;
    // glibc reports a failed exec (a missing program) here rather than as an exit
    // status of the child.
    int result = ::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (result != 0) return PlatformError{result, std::generic_category().message(result)};

    // Reaped on a thread of its own so that an opener that lingers never blocks the
    // caller and never stays behind as a zombie.
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return std::nullopt;
}

}  // namespace velomar
