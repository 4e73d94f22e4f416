#include "platform/SeededRandom.h"
#include "settings/LanguagePreferences.h"
#include "simulator/SimDesktop.h"
#include "simulator/VirtualTime.h"
#include "targets/FuzzTargets.h"

#include <fstream>
#include <string>

namespace velomar::fuzzing {

void fuzzLanguageFile(std::string_view bytes) {
    static sim::VirtualTime time;
    static sim::SimDesktop desktop(sim::Scenario::parse("{}"), time, time);
    static Platform platform = desktop.platform();
    const auto path = scratchFolder() / "language.json";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    LanguagePreferences preferences(path, platform.process, platform.random);
    const AppLanguage loaded = preferences.load();
    VELOMAR_FUZZ_CHECK(loaded == AppLanguage::turkish() || loaded == AppLanguage::english());
    // The two files the program writes itself read back as what they say.
    if (bytes == "\"tr\"") VELOMAR_FUZZ_CHECK(loaded == AppLanguage::turkish());
    if (bytes == "\"en\"") VELOMAR_FUZZ_CHECK(loaded == AppLanguage::english());
    // Whatever was loaded saves as exactly its 4-byte form and loads back the same.
    VELOMAR_FUZZ_CHECK(!preferences.save(loaded).has_value());
    VELOMAR_FUZZ_CHECK(std::filesystem::file_size(path) == 4);
    VELOMAR_FUZZ_CHECK(preferences.load() == loaded);
}

}  // namespace velomar::fuzzing
