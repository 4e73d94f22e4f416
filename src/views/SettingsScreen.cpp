/*
 * Builds the settings page once and then refreshes it from the model. The constructor creates the
 * widgets, lays them out and connects them, but leaves the labels without text; sync() must run
 * before the page is shown and again after the model changes. User actions go to the model, and
 * the widgets take their lasting state from the next sync(). Because sync() translates the texts
 * afresh, a change of language needs no rebuilding.
 */
#include "views/SettingsScreen.h"

#include "model/MenuModel.h"
#include "platform/Task.h"
#include "views/PanelFonts.h"
#include "views/RoleLabel.h"
#include "views/Spinner.h"
#include "views/SymbolButton.h"
#include "views/ToggleSwitch.h"
#include "views/WidgetText.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velomar {
namespace {

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

// Adds a nested column with a tighter spacing of 9 against the page's 22, so that related rows
// read as one group. The outer layout takes ownership of the returned one.
QVBoxLayout* section(QVBoxLayout* into) {
    auto* stack = new QVBoxLayout;
    stack->setSpacing(9);
    into->addLayout(stack);
    return stack;
}

// Writes just what differs, as sync() runs often and a new text would cause another layout. The
// accessible name follows the text, so a screen reader hears the same words.
void setText(QAbstractButton& button, const QString& text) {
    if (button.text() != text) button.setText(text);
    if (button.accessibleName() != text) button.setAccessibleName(text);
}

}  // namespace

SettingsScreen::SettingsScreen(MenuModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 0, 22, 16);
    layout->setSpacing(22);

    backButton_ = new SymbolButton("chevron.left", 12, ColourRole::secondary, this);
    backButton_->setObjectName("backButton");
    backButton_->setFont(PanelFonts::body());
    layout->addWidget(backButton_, 0, Qt::AlignLeft);

    title_ = new RoleLabel(PanelFonts::title2(), ColourRole::primary, this);
    title_->setObjectName("settingsTitle");
    layout->addWidget(title_);

    QVBoxLayout* language = section(layout);
    auto* pickerRow = new QHBoxLayout;
    pickerRow->setSpacing(8);
    languageLabel_ = new RoleLabel(PanelFonts::body(), ColourRole::primary, this);
    pickerRow->addWidget(languageLabel_);
    languagePicker_ = new QComboBox(this);
    languagePicker_->setObjectName("languagePicker");
    languagePicker_->setFont(PanelFonts::body());
    // Like every control of the panel, reached by Tab but not focused by a click.
    languagePicker_->setFocusPolicy(Qt::TabFocus);
    // The entries are filled in once, in the order of allCases(); the handler below and sync()
    // both rely on a picker index being an index into that list. The titles do not pass through
    // tr(), so sync() has no need to renew them.
    for (AppLanguage choice : AppLanguage::allCases()) {
        languagePicker_->addItem(q(std::string(choice.title())));
    }
    // The buddy ties the label to the control it describes, which assistive tools can use.
    languageLabel_->setBuddy(languagePicker_);
    pickerRow->addWidget(languagePicker_);
    pickerRow->addStretch(1);
    language->addLayout(pickerRow);
    languageNote_ = new RoleLabel(PanelFonts::caption(), ColourRole::secondary, this);
    languageNote_->setWordWrap(true);
    language->addWidget(languageNote_);

    layout->addWidget(divider(this));

    QVBoxLayout* login = section(layout);
    auto* switchRow = new QHBoxLayout;
    loginLabel_ = new RoleLabel(PanelFonts::body(), ColourRole::primary, this);
    switchRow->addWidget(loginLabel_);
    switchRow->addStretch(1);
    loginSwitch_ = new ToggleSwitch(this);
    loginSwitch_->setObjectName("launchAtLoginSwitch");
    loginLabel_->setBuddy(loginSwitch_);
    switchRow->addWidget(loginSwitch_);
    login->addLayout(switchRow);
    loginExplanation_ = new RoleLabel(PanelFonts::caption(), ColourRole::secondary, this);
    loginExplanation_->setWordWrap(true);
    login->addWidget(loginExplanation_);
    loginProgress_ = new Spinner(this);
    loginProgress_->setObjectName("loginProgress");
    login->addWidget(loginProgress_);
    approvalText_ = new RoleLabel(PanelFonts::caption(), ColourRole::orange, this);
    approvalText_->setObjectName("approvalText");
    approvalText_->setWordWrap(true);
    login->addWidget(approvalText_);
    approvalButton_ = new QPushButton(this);
    approvalButton_->setObjectName("openLoginSettingsButton");
    approvalButton_->setFocusPolicy(Qt::TabFocus);
    login->addWidget(approvalButton_, 0, Qt::AlignLeft);
    unavailableText_ = new RoleLabel(PanelFonts::caption(), ColourRole::secondary, this);
    unavailableText_->setObjectName("unavailableText");
    unavailableText_->setWordWrap(true);
    login->addWidget(unavailableText_);

    layout->addWidget(divider(this));

    closingNote_ = new RoleLabel(PanelFonts::caption(), ColourRole::secondary, this);
    closingNote_->setWordWrap(true);
    layout->addWidget(closingNote_);
    errorText_ = new RoleLabel(PanelFonts::caption(), ColourRole::orange, this);
    errorText_->setObjectName("settingsMessage");
    errorText_->setWordWrap(true);
    layout->addWidget(errorText_);
    layout->addStretch(1);

    connect(backButton_, &QAbstractButton::clicked, this,
            [this] { model_.setShowingSettings(false); });
    // activated is emitted for a choice by the user and not for setCurrentIndex(), so sync() can
    // move the picker without asking the model to change the language again.
    connect(languagePicker_, &QComboBox::activated, this, [this](int index) {
        const auto choices = AppLanguage::allCases();
        if (index >= 0 && index < static_cast<int>(choices.size())) {
            model_.setLanguage(choices[static_cast<std::size_t>(index)]);
        }
        // A save that failed keeps the old language; show what the model holds.
        emit syncRequested();
    });
    // The switch passes on the wanted state; what it finally shows comes from loginState() in
    // sync().
    connect(loginSwitch_, &ModelToggle::requested, this,
            [this](bool on) { start(model_.setLaunchAtLogin(on)); });
    connect(approvalButton_, &QAbstractButton::clicked, this,
            [this] { model_.openLoginSettings(); });
}

void SettingsScreen::sync() {
    setText(*backButton_, q(model_.tr("Listeye dön")));
    title_->showText(q(model_.tr("Ayarlar")));

    const QString languageText = q(model_.tr("Dil"));
    languageLabel_->showText(languageText);
    if (languagePicker_->accessibleName() != languageText) {
        languagePicker_->setAccessibleName(languageText);
    }
    const auto choices = AppLanguage::allCases();
    // Finds the entry for the model's language. After a refused change this moves the picker back
    // to the language still in use; if none matched, the picker would keep its entry.
    for (std::size_t index = 0; index < choices.size(); ++index) {
        if (choices[index] == model_.language()) {
            languagePicker_->setCurrentIndex(static_cast<int>(index));
        }
    }
    languageNote_->showText(q(model_.tr("Değişiklikler anında uygulanır.")));

    const QString switchText = q(model_.tr("Başlangıçta çalıştır"));
    loginLabel_->showText(switchText);
    if (loginSwitch_->accessibleName() != switchText) loginSwitch_->setAccessibleName(switchText);
    const LoginState state = model_.loginState();
    // A registration that awaits approval counts as on: the user has already asked for it, and the
    // orange text and the button below tell what is left to do.
    loginSwitch_->setChecked(state == LoginState::enabled || state == LoginState::approvalRequired);
    // While a change is running the switch takes no input, so a second request cannot start from
    // here, and the spinner shows instead.
    loginSwitch_->setEnabled(!model_.changingLogin());
    loginExplanation_->showText(q(model_.tr("Mac’inizde oturum açtığınızda Velomar başlasın.")));
    loginProgress_->setVisible(model_.changingLogin());

    approvalText_->showText(q(model_.tr("Sistem onayı bekleniyor.")));
    setText(*approvalButton_, q(model_.tr("Giriş öğeleri ayarlarını aç")));
    // The extra rows follow the login state: approvalRequired shows the text and the button to the
    // system settings, unavailable shows its own note with the switch off, and the other states
    // show neither.
    approvalText_->setVisible(state == LoginState::approvalRequired);
    approvalButton_->setVisible(state == LoginState::approvalRequired);
    unavailableText_->showText(
        q(model_.tr("Başlangıç kaydı bulunamadı. Etkinleştirerek yeniden oluşturabilirsiniz.")));
    unavailableText_->setVisible(state == LoginState::unavailable);

    closingNote_->showText(q(model_.tr("Gösterilen simgeler Velomar’ın hemen soluna yerleşir.")));
    errorText_->setVisible(model_.error().has_value());
    // The text is replaced only while there is an error; without one the label is hidden and may
    // keep its last message. The model holds the source text, which is translated here.
    if (model_.error()) errorText_->showText(q(model_.tr(*model_.error())));
}

}  // namespace velomar
