#include "settings/VelomarStorage.h"

#include "platform/AtomicFile.h"
#include "platform/BundleIdentifier.h"
#include "settings/FileContents.h"

#include <optional>
#include <string>
#include <system_error>

namespace velomar {

namespace {

// The folder that holds the bundle; a trailing separator on the bundle path must
// not make the bundle its own parent.
std::filesystem::path folderHolding(const std::filesystem::path& bundle) {
    return bundle.has_filename() ? bundle.parent_path() : bundle.parent_path().parent_path();
}

}  // namespace

VelomarStorage::VelomarStorage(const ProcessEnvironment& process, Random& random)
    : process_(process), random_(random) {}

const std::filesystem::path& VelomarStorage::directory() const {
    std::call_once(once_, [this] {
        directory_ = locateDirectory();
        std::error_code ignored;
        std::filesystem::create_directories(directory_, ignored);
    });
    return directory_;
}

std::filesystem::path VelomarStorage::locateDirectory() const {
    std::optional<std::string> identifier = process_.bundleIdentifier();
    std::string folderName =
        identifier && !identifier->empty() ? *identifier : std::string(velomarBundleIdentifier);

    // Without an Application Support folder the files stay next to the bundle,
    // where earlier installations kept them, rather than somewhere shared.
    std::optional<std::string> support = process_.applicationSupportDirectory();
    std::filesystem::path base =
        support ? std::filesystem::path(*support) : folderHolding(process_.bundlePath());
    return base / folderName;
}

std::filesystem::path VelomarStorage::url(std::string_view name) const {
    std::filesystem::path target = directory() / name;
    std::filesystem::path legacy = folderHolding(process_.bundlePath()) / name;

    std::error_code error;
    if (!std::filesystem::exists(target, error) && !error &&
        std::filesystem::is_regular_file(legacy, error)) {
        // Copied whole or not at all: a half-copied file would otherwise stand in
        // for the original from now on. A file that appeared in the folder since
        // the check (written by the model, another thread) is newer and stays. A
        // failure is silent; the caller then finds no file, or that newer one.
        if (std::optional<std::string> bytes = readFileContents(legacy)) {
            (void)writeFileAtomically(target, *bytes, random_, ExistingFile::keep);
        }
    }
    return target;
}

}  // namespace velomar
