/*
 * Finds the path of the running program by reading the kernel's link and passing its text to
 * executableFromLink(), which settles the case of a replaced file.
 */
#include "platform/linux/RunningExecutable.h"

#include <string>
#include <string_view>
#include <system_error>

namespace velomar {

std::optional<std::filesystem::path> runningExecutable() {
    std::error_code error;
    std::filesystem::path link = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return executableFromLink(link);
}

std::optional<std::filesystem::path> executableFromLink(const std::filesystem::path& link) {
    // An empty or relative text names no fixed place, so it is refused.
    if (!link.is_absolute()) return std::nullopt;
    constexpr std::string_view deleted = " (deleted)";
    const std::string& text = link.native();
    if (!text.ends_with(deleted)) return link;
    // A file really named so is still there; the kernel's mark names a gone one.
    std::error_code error;
    if (std::filesystem::is_regular_file(link, error)) return link;
    // Cuts the mark's 10 characters: "/opt/app (deleted)" becomes "/opt/app".
    std::filesystem::path upgraded(text.substr(0, text.size() - deleted.size()));
    if (std::filesystem::is_regular_file(upgraded, error)) return upgraded;
    return std::nullopt;
}

}  // namespace velomar
