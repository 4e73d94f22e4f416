/*
 * Checks that a model with persistence switched off neither takes over saved settings nor touches
 * the disk, yet still asks a login service handed to it. The main test compares the support folder
 * before the model is built with its state after a scan, a favorite, a language change and an
 * opened item.
 */
#include "ModelFixture.h"

#include "settings/SystemLoginItem.h"

#include <chrono>
#include <set>

namespace velomar::test {
namespace {

using namespace std::chrono_literals;

class PersistenceTest : public ModelFixture {
protected:
    // Every file below the support folder, with its contents.
    std::map<std::string, std::string> snapshot() const {
        // Folders are entered as well, so even a newly created empty one makes two snapshots
        // differ.
        std::map<std::string, std::string> files;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(world->supportFolder())) {
            files[entry.path().string()] =
                entry.is_regular_file() ? readFile(entry.path()).value_or("?") : "<folder>";
        }
        return files;
    }
};

TEST_F(PersistenceTest, SwitchedOffReadsAndWritesNothing) {
    makeWorld(twoApps);
    const auto folder = world->supportFolder() / "app.velomar.Velomar";
    // The saved favorite, language and login state all differ from what the model must show below,
    // so reading one of them would fail the test.
    writeFile(folder / "favorites.json", R"(["a"])");
    writeFile(folder / "language.json", R"("tr")");
    world->desktop.setLogin({login_item_status::enabled, {}, {}, false});
    const auto before = snapshot();

    MenuModel& m = makeModel(/*persistence=*/false);
    EXPECT_FALSE(m.persistenceEnabled());
    EXPECT_EQ(m.language(), AppLanguage::english());  // the system default
    EXPECT_TRUE(m.favorites().empty());
    EXPECT_EQ(m.loginState(), LoginState::disabled);  // not read without a given service

    m.refresh();
    world->runUntilIdle();
    m.favorite(clockID);
    m.setLanguage(AppLanguage::turkish());
    m.open(item(clockID));
    world->advance(1s);

    EXPECT_EQ(m.language(), AppLanguage::turkish());
    EXPECT_TRUE(m.favorites().contains(clockID));
    EXPECT_FALSE(m.error());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PersistenceTest, SwitchedOffStillReadsTheStateOfAGivenLoginService) {
    makeWorld();
    world->desktop.setLogin({login_item_status::enabled, {}, {}, false});
    auto service =
        std::make_shared<SystemLoginItem>(world->platform.loginItems, world->platform.dispatch);
    // Same world state as above, but the given service turns the expected answer from disabled to
    // enabled.
    EXPECT_EQ(makeModel(false, service).loginState(), LoginState::enabled);
}

}  // namespace
}  // namespace velomar::test
