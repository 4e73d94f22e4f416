#include "settings/IdentitySetFile.h"
#include "platform/SeededRandom.h"
#include "targets/FuzzTargets.h"

#include <fstream>

namespace velomar::fuzzing {

void fuzzFavoritesFile(std::string_view bytes) {
    static SeededRandom random(1);
    const auto path = scratchFolder() / "favorites.json";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const IdentitySet favorites = IdentitySetFile::read(path);
    // Saving what was read either fails whole (an identity that is not UTF-8) and keeps
    // the file, or writes the canonical text, which reads back as the same set.
    if (auto failure = IdentitySetFile::write(path, favorites, random)) {
        VELOMAR_FUZZ_CHECK(IdentitySetFile::read(path) == favorites);
        return;
    }
    VELOMAR_FUZZ_CHECK(IdentitySetFile::read(path) == favorites);
    std::ifstream in(path, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    VELOMAR_FUZZ_CHECK(written == IdentitySetFile::encode(favorites));
}

}  // namespace velomar::fuzzing
