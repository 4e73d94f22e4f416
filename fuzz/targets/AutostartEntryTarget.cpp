/*
 * Plants the input as the login service's autostart entry file, then checks that its status is one
 * of two answers and that registering over it succeeds and reads back as enabled.
 */
#include "platform/BundleIdentifier.h"
#include "platform/SeededRandom.h"
#include "platform/linux/XdgAutostartLoginItems.h"
#include "targets/FuzzTargets.h"

#include <fstream>

namespace velomar::fuzzing {

void fuzzAutostartEntry(std::string_view bytes) {
    static SeededRandom random{1};
    // One service lives through all inputs, so the entry left by the previous input's registration
    // is still there until the truncating write below replaces it.
    static XdgAutostartLoginItems service = [] {
        XdgAutostartLoginItems::Environment environment;
        environment.configHome = scratchFolder() / "config";
        environment.executable = "/opt/velomar/bin/velomar";
        environment.launch = [](const std::vector<std::string>&) { return std::nullopt; };
        return XdgAutostartLoginItems(std::string(velomarBundleIdentifier), std::move(environment),
                                      random);
    }();
    const auto path = *service.entryPath();
    std::filesystem::create_directories(path.parent_path());
    {
        // The inner scope closes the stream, which flushes the bytes to the file before status()
        // is asked about it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const int status = service.status();
    VELOMAR_FUZZ_CHECK(status == login_item_status::notRegistered ||
                       status == login_item_status::enabled);
    // Whatever stood there, registering replaces it with an entry that reads as enabled.
    VELOMAR_FUZZ_CHECK(!service.registerMainApp().has_value());
    VELOMAR_FUZZ_CHECK(service.status() == login_item_status::enabled);
}

}  // namespace velomar::fuzzing
