/*
 * Checks the settings a user changes through the model: the language, kept in a file, and launch
 * at login, kept by a system service. A language change is saved first and announced only if that
 * worked. A login change runs asynchronously, so the tests start it, run the world until idle and
 * then compare the model's state with what the service reports.
 */
#include "ModelFixture.h"

#include "settings/SystemLoginItem.h"

namespace velomar::test {
namespace {

class SettingsActionsTest : public ModelFixture {};

TEST_F(SettingsActionsTest, LanguageIsSavedAndAnnouncedEvenWhenUnchanged) {
    makeWorld();
    MenuModel& m = makeModel();
    ASSERT_EQ(m.language(), AppLanguage::english());  // from the preferred "en-US"
    int announced = 0;
    m.languageChanged = [&] { ++announced; };
    m.setError("earlier");

    m.setLanguage(AppLanguage::english());
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(readFile(storageFile(MenuModel::languageFileName)), R"("en")");

    m.setLanguage(AppLanguage::turkish());
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(m.language(), AppLanguage::turkish());
    // The Turkish text is itself the key, so in Turkish tr returns it unchanged.
    EXPECT_EQ(m.tr("Listeyi yenile"), "Listeyi yenile");
    EXPECT_EQ(m.error(), "earlier");  // a successful change clears nothing

    // A second model over the same world reads the file just saved. This call destroys the first
    // model, so m must not be used after it.
    EXPECT_EQ(makeModel().language(), AppLanguage::turkish());
}

TEST_F(SettingsActionsTest, LanguageThatCannotBeSavedKeepsTheOldOneAndSaysSoInIt) {
    makeWorld();
    writeFile(world->supportFolder() / "blocker", "not a folder");
    // Only the language file lies below the plain file; the storage folder stays writable, so the
    // error can only come from saving the language.
    MenuModel& m = makeModel(true, nullptr, world->supportFolder() / "blocker" / "language.json");
    int announced = 0;
    m.languageChanged = [&] { ++announced; };

    m.setLanguage(AppLanguage::turkish());
    EXPECT_EQ(m.language(), AppLanguage::english());
    EXPECT_EQ(announced, 0);
    ASSERT_TRUE(m.error());
    EXPECT_EQ(*m.error(), "Ayar kaydedilemedi: Not a directory");
    EXPECT_EQ(m.tr(*m.error()), "Could not save the setting: Not a directory");
}

TEST_F(SettingsActionsTest, LaunchAtLoginRunsOneChangeAtATime) {
    makeWorld();
    MenuModel& m = makeModel();
    ASSERT_EQ(m.loginState(), LoginState::disabled);
    m.setError("earlier");

    bool firstDone = false, secondDone = false;
    // The change runs up to its first wait inside start, so the busy flag is set and the earlier
    // message cleared before the queues run.
    start(m.setLaunchAtLogin(true), [&] { firstDone = true; });
    EXPECT_TRUE(m.changingLogin());
    EXPECT_FALSE(m.error());
    // The refused change is dropped, not queued: the state below ends as enabled, although this
    // later call asked for false.
    start(m.setLaunchAtLogin(false), [&] { secondDone = true; });
    EXPECT_TRUE(secondDone);  // refused at once
    EXPECT_FALSE(firstDone);

    world->runUntilIdle();
    EXPECT_TRUE(firstDone);
    EXPECT_FALSE(m.changingLogin());
    EXPECT_EQ(m.loginState(), LoginState::enabled);
    EXPECT_EQ(world->desktop.login().status, login_item_status::enabled);
}

TEST_F(SettingsActionsTest, LaunchAtLoginShowsWhatTheServiceReportsAfterwards) {
    struct Case {
        const char* name;
        sim::LoginSetup login;
        bool enable;
        LoginState expected;
        std::optional<std::string> error;
    };
    // The expected state is what the service holds afterwards, not what was asked for. In the last
    // case login starts enabled, unregistering fails with "Busy", and the state stays enabled with
    // a message; needing approval is a state of its own and no error.
    const std::vector<Case> cases = {
        {"declined",
         {0, PlatformError{1, "Operation not permitted"}, std::nullopt, false},
         true,
         LoginState::disabled,
         "Başlangıç ayarı değiştirilemedi: Operation not permitted"},
        {"needs approval",
         {0, std::nullopt, std::nullopt, true},
         true,
         LoginState::approvalRequired,
         std::nullopt},
        {"unregister failed",
         {1, std::nullopt, PlatformError{2, "Busy"}, false},
         false,
         LoginState::enabled,
         "Başlangıç ayarı değiştirilemedi: Busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeWorld();
        world->desktop.setLogin(c.login);
        MenuModel& m = makeModel();
        start(m.setLaunchAtLogin(c.enable));
        world->runUntilIdle();
        EXPECT_FALSE(m.changingLogin());
        EXPECT_EQ(m.loginState(), c.expected);
        EXPECT_EQ(m.error(), c.error);
    }
}

TEST_F(SettingsActionsTest, LoginSettingsAndStateGoThroughTheService) {
    makeWorld();
    MenuModel& m = makeModel();
    m.openLoginSettings();
    EXPECT_EQ(world->desktop.loginItemsSettingsOpenCount(), 1);

    // The model keeps its own copy of the login state, so a change made outside it shows only
    // after refreshLoginState.
    world->desktop.setLogin({login_item_status::requiresApproval, {}, {}, false});
    EXPECT_EQ(m.loginState(), LoginState::disabled);
    m.refreshLoginState();
    EXPECT_EQ(m.loginState(), LoginState::approvalRequired);
}

}  // namespace
}  // namespace velomar::test
