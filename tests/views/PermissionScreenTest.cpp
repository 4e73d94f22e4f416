/*
 * Tests the screen the panel shows while the accessibility permission is missing: how it gives way
 * to the item list, what its buttons do, and how its texts and layout behave. Each test starts
 * from makeUntrustedView() and then changes the simulated desktop or the model. Changes made
 * directly on the model need a settle() before the widgets are checked, while press() settles by
 * itself.
 */
#include "PanelFixture.h"
#include "macos/services/Accessibility.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace velomar::test {
namespace {

class PermissionScreenTest : public PanelFixture {
protected:
    // Confirms the starting state, so that a later switch to the list really is a change. A failed
    // assertion ends only this helper, not the test that called it.
    void makeUntrustedView(std::string_view scenario = R"({"self":{"trusted":false}})") {
        makeView(scenario);
        ASSERT_FALSE(model->trusted());
        ASSERT_TRUE(visible("permissionScreen"));
    }
};

TEST_F(PermissionScreenTest, PollSwitchesToTheListWhenPermissionArrives) {
    makeUntrustedView();
    model->startPermissionMonitoring();
    // Granted only after monitoring has started and with no button pressed, so the switch has to
    // come from the poll. Time is virtual: one interval passes without waiting.
    world->desktop.setTrusted(true);
    world->advance(MenuModel::permissionPollInterval);
    settle();
    EXPECT_TRUE(model->trusted());
    EXPECT_TRUE(visible("itemListScreen"));
    model->stopPermissionMonitoring();
}

TEST_F(PermissionScreenTest, CheckAgainStaysWithoutPermissionAndLeavesWithIt) {
    makeUntrustedView();
    press("İzin durumunu yenile");
    EXPECT_TRUE(visible("permissionScreen"));
    // The first press must only look again, not open the system settings.
    EXPECT_TRUE(world->desktop.openedURLs().empty());
    // Monitoring is not started in this test, so it is the second press that notices the
    // permission.
    world->desktop.setTrusted(true);
    press("İzin durumunu yenile");
    EXPECT_TRUE(visible("itemListScreen"));
}

TEST_F(PermissionScreenTest, MainButtonOpensTheAccessibilitySettingsOnce) {
    makeUntrustedView();
    press("Erişilebilirlik ayarlarını aç");
    // ElementsAre() matches the whole list, so a second opening of the same address would fail
    // too.
    EXPECT_THAT(world->desktop.openedURLs(),
                ::testing::ElementsAre(std::string(accessibilityPrivacySettingsURL)));
    EXPECT_TRUE(visible("permissionScreen"));
}

TEST_F(PermissionScreenTest, VersionAndLocationLines) {
    makeUntrustedView();
    EXPECT_EQ(textOf("versionLine"), "v1.0 · app.velomar.Velomar");
    EXPECT_EQ(textOf("locationLine"), QString::fromStdString(model->applicationPath()));
    auto* version = view->findChild<QLabel*>("versionLine");
    auto* location = view->findChild<QLabel*>("locationLine");
    // The location can be selected with the mouse, for copying; the version cannot.
    EXPECT_FALSE(version->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(location->textInteractionFlags() & Qt::TextSelectableByMouse);

    // The version line reads the same in English.
    model->setLanguage(AppLanguage::english());
    settle();
    EXPECT_EQ(textOf("versionLine"), "v1.0 · app.velomar.Velomar");
    // Shows that the language did change; without this, the equal version line would prove
    // nothing.
    EXPECT_TRUE(shown("Check permission again"));
}

TEST_F(PermissionScreenTest, VersionLineWithoutAShortVersion) {
    makeUntrustedView(R"({"self":{"trusted":false,"version":null}})");
    // Without a version the "v" stays, followed directly by the separator.
    EXPECT_EQ(textOf("versionLine"), "v · app.velomar.Velomar");
}

TEST_F(PermissionScreenTest, FitsThePanelWithoutAScrollBarAndScrollsOnlyWhenItMust) {
    makeUntrustedView();
    auto* screen = view->findChild<QScrollArea*>("permissionScreen");
    ASSERT_NE(screen, nullptr);
    for (AppLanguage language : AppLanguage::allCases()) {
        model->setLanguage(language);
        settle();
        // Compares the height the content needs at the viewport's width with the height there is.
        // Texts wrap differently in each language, so each is measured.
        EXPECT_LE(screen->widget()->heightForWidth(screen->viewport()->width()),
                  screen->viewport()->height())
            << language.rawValue();
        EXPECT_FALSE(screen->verticalScrollBar()->isVisible()) << language.rawValue();
    }
    // A message long enough to run past the panel brings the scroll bar after all.
    std::string longMessage;
    // Gives 20 × 18 = 360 characters without a line break, so the height comes from wrapping
    // alone.
    for (int line = 0; line < 20; ++line) longMessage += "Simge taşınamadı. ";
    model->setError(longMessage);
    settle();
    EXPECT_TRUE(screen->verticalScrollBar()->isVisible());
    // The bar must go again with the message, so the layout has to shrink back as well as grow.
    model->clearError();
    settle();
    EXPECT_FALSE(screen->verticalScrollBar()->isVisible());
}

TEST_F(PermissionScreenTest, MessageShownInOrange) {
    makeUntrustedView();
    EXPECT_FALSE(visible("permissionMessage"));
    model->setError("Simge taşınamadı.");
    settle();
    // textOf() is empty for a hidden widget, so this also proves that the message appeared. Its
    // colour is checked in PaintedStateTest.
    EXPECT_EQ(textOf("permissionMessage"), "Simge taşınamadı.");
}

}  // namespace
}  // namespace velomar::test
