#pragma once

#include "platform/ProcessEnvironment.h"
#include "platform/Random.h"

#include <filesystem>
#include <mutex>
#include <string_view>

namespace velomar {

// The one folder that holds every file of the application: the Application
// Support folder / the bundle identifier. The entry point builds one and hands it
// to whoever writes files, so a test can point it at a temporary folder.
// Thread safety: every member may be called from any thread.
class VelomarStorage {
public:
    // `process` and `random` (for the copy's temporary name) must outlive this object.
    VelomarStorage(const ProcessEnvironment& process, Random& random);
    VelomarStorage(const VelomarStorage&) = delete;
    VelomarStorage& operator=(const VelomarStorage&) = delete;

    // Worked out and created on first use, then kept. A folder that cannot be
    // created is still returned: reads from it fail and writes report their own
    // errors.
    const std::filesystem::path& directory() const;

    // The path of the file `name` in the folder. While the folder has no such file
    // but the folder holding the application bundle has one (an earlier
    // installation kept its files there), that file is copied in first; the
    // original stays where it is, and a file that appears in the folder during
    // the copy is never replaced by it.
    std::filesystem::path url(std::string_view name) const;

private:
    std::filesystem::path locateDirectory() const;

    const ProcessEnvironment& process_;
    Random& random_;
    mutable std::once_flag once_;
    mutable std::filesystem::path directory_;
};

}  // namespace velomar
