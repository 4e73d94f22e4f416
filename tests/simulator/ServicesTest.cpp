/*
 * Checks the simulated system services: login items, code signing, facts about the process, its
 * support folder and its id. The scenario fixes the answers, the tests ask through the platform
 * interfaces, and a change made on the desktop shows in what the platform reports next.
 * Unregistering a login item completes only once the world runs. Temporary folders live as long as
 * their desktop, so two tests keep the desktop in an inner scope and look at the path after it
 * closes.
 */
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace velomar::sim {
namespace {

using test::SimWorld;
using test::TemporaryFolder;

TEST(ServicesTest, LoginItemsFollowRegistrationApprovalAndErrors) {
    SimWorld world(R"({"login": {"approvalRequired": true,
                                 "unregisterError": {"code": 3, "description": "Nope."}}})");
    auto& login = world.platform.loginItems;
    EXPECT_EQ(login.status(), login_item_status::notRegistered);
    // An empty result means no error: registering succeeds, and it is the status that tells that
    // approval is still needed.
    EXPECT_FALSE(login.registerMainApp().has_value());
    EXPECT_EQ(login.status(), login_item_status::requiresApproval);

    int calls = 0;
    std::optional<PlatformError> error;
    login.unregisterMainApp([&](std::optional<PlatformError> e) {
        ++calls;
        error = e;
    });
    EXPECT_EQ(calls, 0);  // the completion comes later
    world.runUntilIdle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error, (PlatformError{3, "Nope."}));
    // The failed call leaves the status as it was.
    EXPECT_EQ(login.status(), login_item_status::requiresApproval);
}

TEST(ServicesTest, CodeSigningStepsAnswerFromTheScenario) {
    // -67061 is the value of errSecCSSignatureFailed, and the signing information is deliberately
    // an array, not a dictionary.
    SimWorld world(R"({"codeSigning": {"validityStatus": -67061, "signingInformation": [1]}})");
    auto& signing = world.platform.codeSigning;
    CodeRef code;
    // Each step needs the handle from the one before, from the own code to the static code to its
    // information, so a failed copy ends the test at once.
    ASSERT_EQ(signing.copySelf(code_signing::defaultFlags, code), errSecSuccess);
    EXPECT_EQ(signing.checkValidity(code, 0), errSecCSSignatureFailed);
    CodeRef staticCode;
    ASSERT_EQ(signing.copyStaticCode(code, 0, staticCode), errSecSuccess);
    std::optional<Value> info;
    EXPECT_EQ(signing.copySigningInformation(staticCode, code_signing::signingInformation, info),
              errSecSuccess);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->dictionary(), nullptr);  // not a dictionary, as the scenario asked
}

TEST(ServicesTest, ProcessUsesTheFixturesTemporarySupportFolder) {
    std::filesystem::path folder;
    {
        SimWorld world(R"({"self": {"arguments": ["Velomar", "--show"], "version": null}})");
        // Copied out of the scope, so that the path can still be checked when the world is gone.
        folder = *world.platform.process.applicationSupportDirectory();
        EXPECT_EQ(folder, world.supportFolder());
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_EQ(world.platform.process.arguments().back(), "--show");
        // The null version in the scenario makes this key absent rather than empty.
        EXPECT_FALSE(world.platform.process.infoDictionaryValue("CFBundleShortVersionString"));
        EXPECT_EQ(world.platform.process.currentDate(), world.time.currentDate());
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
    // An explicit null means no folder at all. Leaving the key out gives a temporary folder
    // instead, as the next test shows.
    SimWorld none(R"({"self": {"applicationSupport": null}})");
    EXPECT_FALSE(none.platform.process.applicationSupportDirectory().has_value());
}

// A desktop whose scenario names no folder must not reach for the real one (the
// XDG data home) even when the environment points there.
TEST(ServicesTest, WithoutANamedFolderTheProcessGetsItsOwnTemporaryOne) {
    // Stands in for the person's data home: an answer taken from the environment would lead here.
    TemporaryFolder real;
    ::setenv("XDG_DATA_HOME", real.path().c_str(), 1);
    std::filesystem::path folder;
    {
        VirtualTime time;
        // Declared before the desktop that is built on it, so it is destroyed after it.
        SimDesktop desktop(Scenario::parse("{}"), time, time);
        // Asked while the variable is still set. It is unset right afterwards, before an assertion
        // can leave the test, so that later tests in this process do not inherit it.
        const auto answer = desktop.platform().process.applicationSupportDirectory();
        ::unsetenv("XDG_DATA_HOME");
        ASSERT_TRUE(answer.has_value());
        folder = *answer;
        EXPECT_NE(folder, real.path());
        EXPECT_EQ(folder.parent_path(), std::filesystem::temp_directory_path());
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        // Asking again gives the same folder, not a fresh one.
        EXPECT_EQ(desktop.platform().process.applicationSupportDirectory(), folder.string());
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
    // Still empty, so nothing was written there either.
    EXPECT_TRUE(std::filesystem::is_empty(real.path()));
}

TEST(ServicesTest, TheRunningProgramCanBeKnownByItsRealProcessId) {
    SimWorld world(R"({"applications": [{"pid": 101, "statusItems": [{"title": "Clock"}]}]})");
    // Created before the id changes, so the test covers a window that already exists and must take
    // on the new owner.
    StatusItemRef item = world.platform.statusBar.createStatusItem(22);
    ASSERT_TRUE(item);
    world.desktop.setOwnProcessIdentifier(5150);

    EXPECT_EQ(world.platform.process.processIdentifier(), 5150);
    ASSERT_EQ(world.desktop.ownStatusWindows().size(), 1u);
    EXPECT_EQ(world.desktop.ownStatusWindows()[0].ownerPid, 5150);
    EXPECT_EQ(world.desktop.ownStatusWindows()[0].appPid, 5150);
    EXPECT_EQ(world.platform.workspace.runningApplications().front()->processIdentifier(), 5150);
    // The window list names the new id as the owner of this process's own window.
    const auto list =
        world.platform.windowServer.copyWindowInfo(window_list_option::onScreenOnly, nullWindowID);
    ASSERT_TRUE(list && list->array());
    // Stays false both when the window is not listed and when it is listed under another owner.
    bool found = false;
    for (const Value& window : *list->array()) {
        const ValueDictionary& description = *window.dictionary();
        // Picked out by window number, since the list can hold windows of other processes too.
        if (description.at(window_key::number).int64() ==
            std::int64_t(world.desktop.ownStatusWindows()[0].id)) {
            found = description.at(window_key::ownerPID).int64() == 5150;
        }
    }
    EXPECT_TRUE(found);
    // An id some application of the desktop has is not this process's.
    EXPECT_THROW(world.desktop.setOwnProcessIdentifier(101), std::invalid_argument);
    // The refused call leaves the earlier id in place.
    EXPECT_EQ(world.platform.process.processIdentifier(), 5150);
}

}  // namespace
}  // namespace velomar::sim
