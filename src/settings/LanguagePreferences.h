#pragma once

#include "platform/PlatformError.h"
#include "platform/ProcessEnvironment.h"
#include "platform/Random.h"
#include "settings/AppLanguage.h"

#include <filesystem>
#include <optional>

namespace velomar {

// Reads and writes the chosen interface language: the file holds the language's
// raw value as one JSON string ("en", 4 bytes, no line break).
// Thread safety: may be used from any thread; it touches only the file system.
class LanguagePreferences {
public:
    // `process` supplies the preferred languages for the default, `random` the
    // temporary file's name; both must outlive this object.
    LanguagePreferences(std::filesystem::path url, const ProcessEnvironment& process,
                        Random& random);

    const std::filesystem::path& url() const noexcept { return url_; }

    // The stored language, or the system default when the file is missing,
    // unreadable or holds anything else. Never writes the file.
    AppLanguage load() const;
    // Replaces the file whole. Absent on success; on failure the file keeps its
    // previous content and the error carries the system's description.
    std::optional<PlatformError> save(AppLanguage language) const;

private:
    std::filesystem::path url_;
    const ProcessEnvironment* process_;
    Random* random_;
};

}  // namespace velomar
