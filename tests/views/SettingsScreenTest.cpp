/*
 * Drives the settings screen as a user would and checks what it shows against the model and the
 * simulated desktop. Each test hands openSettings a login setup; that builds the view, applies the
 * setup and triggers the menu action, and the test then presses controls or changes the model.
 * Answers arrive through queued work, so tests let it run before they read the outcome. Controls
 * are mostly found by their shown text, which is Turkish until a test switches the language.
 */
#include "PanelFixture.h"
#include "views/ToggleSwitch.h"

#include <QComboBox>
#include <QTest>

#include <filesystem>

namespace velomar::test {
namespace {

class SettingsScreenTest : public PanelFixture {
protected:
    // The login setup must be in place before the action is triggered, because the trigger is what
    // makes the model read the login state.
    void openSettings(sim::LoginSetup login) {
        makeView();
        world->desktop.setLogin(login);
        view->findChild<QAction*>("settingsAction")->trigger();
        settle();
    }
    // The control a shown label names, as a screen reader relates them.
    QAccessibleInterface* controlLabelled(const QString& label) const {
        QAccessibleInterface* text = get(label, QAccessible::StaticText);
        if (!text) return nullptr;
        // Each pair holds the related interface first and the relation second. For a QLabel the
        // related object is its buddy, so a label without one is reported as labelling nothing.
        const auto related = text->relations(QAccessible::Labelled);
        if (related.isEmpty()) {
            ADD_FAILURE() << label.toStdString() << " labels nothing";
            return nullptr;
        }
        return related.front().first;
    }
    // Found by object name rather than shown text, so the lookup does not depend on the language.
    // It is repeated on each call because the view can be rebuilt.
    ToggleSwitch& loginSwitch() const {
        return *view->findChild<ToggleSwitch*>("launchAtLoginSwitch");
    }
};

// Sets the status alone; a test that needs more, such as a registration error, adds it to the
// returned setup.
sim::LoginSetup loginWithStatus(int status) {
    sim::LoginSetup login;
    login.status = status;
    return login;
}

TEST_F(SettingsScreenTest, LoginStateTable) {
    struct Case {
        int status;  // as the platform reports it
        LoginState state;
        bool on;
        bool approval;
        bool unavailable;
    };
    // Waiting for approval still counts as on: status 2 gives a checked switch together with the
    // approval text and button. Status 3 gives an unchecked switch and its own explanation.
    const Case cases[] = {
        {0, LoginState::disabled, false, false, false},
        {1, LoginState::enabled, true, false, false},
        {2, LoginState::approvalRequired, true, true, false},
        {3, LoginState::unavailable, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The gear menu's entry reads the state afresh before showing the screen.
        openSettings(loginWithStatus(c.status));
        // A wrong state ends the test here, since the screen checks below would only repeat the
        // same failure.
        ASSERT_EQ(model->loginState(), c.state);
        EXPECT_EQ(get("Başlangıçta çalıştır", QAccessible::CheckBox)->state().checked, c.on);
        EXPECT_EQ(textOf("approvalText"), c.approval ? "Sistem onayı bekleniyor." : "");
        EXPECT_EQ(shown("Giriş öğeleri ayarlarını aç"), c.approval);
        EXPECT_EQ(textOf("unavailableText"),
                  c.unavailable
                      ? "Başlangıç kaydı bulunamadı. Etkinleştirerek yeniden oluşturabilirsiniz."
                      : "");
        view.reset();
    }
}

TEST_F(SettingsScreenTest, SwitchIsDisabledWithProgressUntilTheAnswer) {
    openSettings(loginWithStatus(0));
    loginSwitch().click();
    // Delivers the events already posted, enough for the view to redraw as busy, but leaves the
    // answer pending. Calling settle() here would finish the change and the busy state would never
    // be seen.
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(model->changingLogin());
    EXPECT_FALSE(loginSwitch().isEnabled());
    EXPECT_FALSE(loginSwitch().isChecked());  // stores nothing of its own
    EXPECT_TRUE(visible("loginProgress"));
    settle();
    EXPECT_TRUE(loginSwitch().isEnabled());
    EXPECT_TRUE(loginSwitch().isChecked());
    EXPECT_FALSE(visible("loginProgress"));
}

TEST_F(SettingsScreenTest, FailedChangeReturnsToTheStateWithTheMessageInOrange) {
    // From status 3 the switch is off, so pressing it asks for registration, which the error below
    // makes fail.
    sim::LoginSetup login = loginWithStatus(3);
    login.registerError = PlatformError{1, "Kayıt reddedildi"};
    openSettings(login);
    press("Başlangıçta çalıştır", QAccessible::CheckBox);
    EXPECT_EQ(model->loginState(), LoginState::unavailable);
    EXPECT_FALSE(loginSwitch().isChecked());
    ASSERT_TRUE(model->error().has_value());
    // The screen must show the model's own translation of the error, and that translation must
    // keep the platform's wording.
    EXPECT_EQ(textOf("settingsMessage"), QString::fromStdString(model->tr(*model->error())));
    EXPECT_TRUE(textOf("settingsMessage").contains("Kayıt reddedildi"));
}

TEST_F(SettingsScreenTest, ApprovalButtonOpensLoginItemsOnly) {
    openSettings(loginWithStatus(2));
    press("Giriş öğeleri ayarlarını aç");
    // The simulated desktop counts this opening apart from ordinary URLs, so both are checked.
    // Opening the system's settings must change neither the login state nor the screen.
    EXPECT_EQ(world->desktop.loginItemsSettingsOpenCount(), 1);
    EXPECT_TRUE(world->desktop.openedURLs().empty());
    EXPECT_EQ(model->loginState(), LoginState::approvalRequired);
    EXPECT_TRUE(model->showingSettings());
}

TEST_F(SettingsScreenTest, EnglishRedrawsAtOnceWithUntranslatedLanguageNames) {
    openSettings(loginWithStatus(0));
    auto* picker = view->findChild<QComboBox*>("languagePicker");
    ASSERT_EQ(picker->count(), 2);
    EXPECT_EQ(picker->itemText(0), "Türkçe");
    EXPECT_EQ(picker->itemText(1), "English");
    picker->setCurrentIndex(1);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it by hand.
    emit picker->activated(1);
    settle();
    EXPECT_EQ(model->language(), AppLanguage::english());
    EXPECT_EQ(textOf("settingsTitle"), "Settings");
    EXPECT_TRUE(shown("Back to list"));
    EXPECT_TRUE(shown("Launch at login", QAccessible::CheckBox));
    EXPECT_EQ(picker->itemText(0), "Türkçe");
    EXPECT_EQ(picker->itemText(1), "English");
    EXPECT_EQ(picker->currentIndex(), 1);
}

// The picker shows the model's language, whoever changed it, and a language whose save
// failed is not shown as chosen.
TEST_F(SettingsScreenTest, LanguagePickerShowsTheModelsLanguage) {
    TemporaryFolder folder;
    // Set before the view is made, so that the language is saved at a path the test can later
    // block.
    languageFile = folder.path() / "language.json";
    openSettings(loginWithStatus(0));
    EXPECT_EQ(controlLabelled("Dil")->text(QAccessible::Value), "Türkçe");

    model->setLanguage(AppLanguage::english());
    settle();
    // The label is translated too, so finding the control under its English name also shows that
    // the screen was redrawn.
    EXPECT_EQ(controlLabelled("Language")->text(QAccessible::Value), "English");
    model->setLanguage(AppLanguage::turkish());
    settle();
    EXPECT_EQ(controlLabelled("Dil")->text(QAccessible::Value), "Türkçe");

    // The user chooses with the keyboard.
    auto* picker = qobject_cast<QComboBox*>(controlLabelled("Dil")->object());
    ASSERT_NE(picker, nullptr);
    picker->setFocus();
    // A key press on the closed combo box moves the selection and emits activated itself, so this
    // goes the whole way a user's choice does.
    QTest::keyClick(picker, Qt::Key_Down);
    settle();
    EXPECT_EQ(model->language(), AppLanguage::english());
    EXPECT_EQ(controlLabelled("Language")->text(QAccessible::Value), "English");
    QTest::keyClick(picker, Qt::Key_Up);
    settle();
    ASSERT_EQ(model->language(), AppLanguage::turkish());

    // A folder where the file was: the language cannot be saved.
    std::filesystem::remove(*languageFile);
    // The child keeps the directory from being empty, so the path can neither be written as a file
    // nor be replaced by renaming one over it.
    std::filesystem::create_directories(*languageFile / "in-the-way");
    // Twice: the second failure leaves the model exactly as the first did.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Down can only choose English from the first entry. Had the picker stayed on English
        // after the first failure, the second press would have nothing to move to.
        QTest::keyClick(picker, Qt::Key_Down);
        settle();
        EXPECT_EQ(model->language(), AppLanguage::turkish());
        EXPECT_EQ(controlLabelled("Dil")->text(QAccessible::Value), "Türkçe");
        EXPECT_TRUE(textOf("settingsMessage").startsWith("Ayar kaydedilemedi: "));
    }
}

TEST_F(SettingsScreenTest, BackGoesToTheListOrThePermissionScreen) {
    openSettings(loginWithStatus(0));
    press("Listeye dön");
    EXPECT_TRUE(visible("itemListScreen"));

    view->findChild<QAction*>("settingsAction")->trigger();
    // Losing the permission does not close the open settings screen; it only changes where the
    // back button leads.
    world->desktop.setTrusted(false);
    model->refresh();
    settle();
    EXPECT_TRUE(visible("settingsScreen"));
    press("Listeye dön");
    EXPECT_TRUE(visible("permissionScreen"));
}

}  // namespace
}  // namespace velomar::test
