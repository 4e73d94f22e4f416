/*
 * Turns a time point into UTC text, dropping fractions of a second.
 */
#include "platform/DateText.h"

#include <ctime>

namespace velomar {

std::string iso8601Text(std::chrono::system_clock::time_point date) {
    // Floor rounds towards the past: half a second before 1970 gives 23:59:59, not 00:00:00.
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(date));
    std::tm utc{};
    if (::gmtime_r(&seconds, &utc) == nullptr) return "";
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text, length);
}

}  // namespace velomar
