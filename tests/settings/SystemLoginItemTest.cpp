/*
 * Checks the login item against a simulated desktop and then against the Linux autostart service.
 * A change is started as a task whose result lands in a shared outcome, and it makes no progress
 * until the test advances the simulated time or drains the work queue. Each test therefore starts
 * a change, lets the work run, and then looks at the outcome and at the state the platform
 * reports.
 */
#include "support/FileHelpers.h"
#include "platform/SeededRandom.h"
#include "platform/linux/XdgAutostartLoginItems.h"
#include "settings/SystemLoginItem.h"
#include "simulator/VirtualTime.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace velomar {
namespace {

using namespace std::chrono_literals;
using Outcome = std::optional<std::optional<PlatformError>>;

// Starts a change and answers where its result will land once it finishes.
std::shared_ptr<Outcome> change(SystemLoginItem& item, bool enabled) {
    // Shared between the caller and the completion callback, so the slot outlives this function,
    // whose task finishes later.
    auto outcome = std::make_shared<Outcome>();
    // Assigning a result of std::nullopt still fills the outer optional. An empty outer value
    // means "not finished", an inner std::nullopt "finished without error", and an inner error
    // "finished and failed".
    start(item.setEnabled(enabled),
          [outcome](std::optional<PlatformError> result) { *outcome = std::move(result); });
    return outcome;
}

// The platform's answers for one test: the status it starts from, whether enabling ends in waiting
// for approval, and the errors that registering and unregistering give. An absent error means the
// call succeeds.
sim::LoginSetup desktopLogin(int status, bool approvalRequired = false,
                             std::optional<PlatformError> registerError = {},
                             std::optional<PlatformError> unregisterError = {}) {
    sim::LoginSetup login;
    login.status = status;
    login.approvalRequired = approvalRequired;
    login.registerError = std::move(registerError);
    login.unregisterError = std::move(unregisterError);
    return login;
}

TEST(SystemLoginItemTest, MapsThePlatformStatus) {
    struct Case {
        int status;
        LoginState state;
    };
    // Besides 3 itself, numbers outside 0 to 3, negative ones included, must read as unavailable.
    const std::vector<Case> cases{
        {0, LoginState::disabled},         {1, LoginState::enabled},
        {2, LoginState::approvalRequired}, {3, LoginState::unavailable},
        {4, LoginState::unavailable},      {1000, LoginState::unavailable},
        {-1, LoginState::unavailable},
    };
    test::SimWorld world;
    SystemLoginItem item(world.platform.loginItems, world.platform.dispatch);
    for (const Case& c : cases) {
        world.desktop.setLogin(desktopLogin(c.status));
        EXPECT_EQ(item.state(), c.state) << c.status;
    }
}

TEST(SystemLoginItemTest, ChangesRunOffTheCallerAndFinishWithThePlatformAnswer) {
    test::SimWorld world;
    SystemLoginItem item(world.platform.loginItems, world.platform.dispatch);
    world.desktop.setLogin(desktopLogin(0, /*approvalRequired=*/true));

    auto outcome = change(item, true);
    // Nothing may have happened yet: the work waits for the clock, so the outcome is empty and the
    // state is still the old one.
    EXPECT_FALSE(outcome->has_value());
    EXPECT_EQ(item.state(), LoginState::disabled);
    world.advance(1s);
    ASSERT_TRUE(outcome->has_value());
    // The first `*` follows the shared pointer and the second opens the outer optional, which the
    // assertion above has shown to be filled.
    EXPECT_EQ(**outcome, std::nullopt);
    EXPECT_EQ(item.state(), LoginState::approvalRequired);

    outcome = change(item, false);
    world.advance(1s);
    ASSERT_TRUE(outcome->has_value());
    EXPECT_EQ(**outcome, std::nullopt);
    EXPECT_EQ(item.state(), LoginState::disabled);
}

TEST(SystemLoginItemTest, PlatformErrorsReachTheCallerUnchanged) {
    const PlatformError declined{1, "Operation not permitted"};
    const PlatformError missing{3, "The specified service did not ask to run."};
    test::SimWorld world;
    SystemLoginItem item(world.platform.loginItems, world.platform.dispatch);
    // Two different errors, so that an answer from the wrong operation would show.
    world.desktop.setLogin(desktopLogin(0, false, declined, missing));

    auto enabling = change(item, true);
    world.advance(1s);
    ASSERT_TRUE(enabling->has_value());
    EXPECT_EQ(**enabling, declined);

    auto disabling = change(item, false);
    world.advance(1s);
    ASSERT_TRUE(disabling->has_value());
    EXPECT_EQ(**disabling, missing);
}

TEST(SystemLoginItemTest, OpenSettingsOpensThePlatformsLoginItems) {
    test::SimWorld world;
    SystemLoginItem item(world.platform.loginItems, world.platform.dispatch);
    item.openSettings();
    EXPECT_EQ(world.desktop.loginItemsSettingsOpenCount(), 1);
}

// The same flow over the real Linux service: the entry appears only once the work
// queue has run, never inside the call.
TEST(SystemLoginItemTest, DrivesTheLinuxAutostartEntry) {
    // Declared before the service that writes into it, so the folder is destroyed after the
    // service.
    test::TemporaryFolder folder;
    sim::VirtualTime time;
    SeededRandom random{1};
    XdgAutostartLoginItems service("app.velomar.Velomar",
                                   {folder.path(), "/opt/Velomar/bin/velomar", {}}, random);
    SystemLoginItem item(service, time);

    auto enabling = change(item, true);
    // Holds both when the service names no entry path yet and when it names one where no file
    // exists.
    EXPECT_FALSE(service.entryPath() && std::filesystem::exists(*service.entryPath()));
    time.runUntilIdle();
    ASSERT_TRUE(enabling->has_value());
    EXPECT_EQ(**enabling, std::nullopt);
    EXPECT_EQ(item.state(), LoginState::enabled);

    auto disabling = change(item, false);
    time.runUntilIdle();
    ASSERT_TRUE(disabling->has_value());
    EXPECT_EQ(**disabling, std::nullopt);
    EXPECT_EQ(item.state(), LoginState::disabled);
}

}  // namespace
}  // namespace velomar
