#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace velomar {

class MenuModel;
class RoleLabel;
class Spinner;
class SymbolButton;
class ToggleSwitch;

// The settings screen: back to the list, the language picker and launch at login with
// their notes. It stores nothing: every control shows the model and asks it for changes.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreen(MenuModel& model, QWidget* parent = nullptr);

    void sync();

signals:
    // The picker may show a choice the model did not take; the panel syncs again.
    void syncRequested();

private:
    MenuModel& model_;
    SymbolButton* backButton_;
    RoleLabel* title_;
    RoleLabel* languageLabel_;
    QComboBox* languagePicker_;
    RoleLabel* languageNote_;
    RoleLabel* loginLabel_;
    ToggleSwitch* loginSwitch_;
    RoleLabel* loginExplanation_;
    Spinner* loginProgress_;
    RoleLabel* approvalText_;
    QPushButton* approvalButton_;
    RoleLabel* unavailableText_;
    RoleLabel* closingNote_;
    RoleLabel* errorText_;
};

}  // namespace velomar
