#pragma once

#include <QScrollArea>

#include <array>

namespace velomar {

class MenuModel;
class ProcessEnvironment;
class ProminentButton;
class RoleLabel;
class SymbolButton;

// The permission screen: why the Accessibility permission is needed, the steps to grant
// it, a button to the settings and one to check again, and which copy is running.
class PermissionScreen : public QScrollArea {
    Q_OBJECT
public:
    PermissionScreen(MenuModel& model, const ProcessEnvironment& process,
                     QWidget* parent = nullptr);

    void sync();

    // "v", the short version string (empty when the bundle has none), " · ", the identifier.
    static QString versionLine(const ProcessEnvironment& process, const MenuModel& model);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void offerScrollBarOnlyWhenNeeded();

    MenuModel& model_;
    const ProcessEnvironment& process_;
    RoleLabel* headline_;
    RoleLabel* explanation_;
    std::array<RoleLabel*, 3> steps_{};
    ProminentButton* settingsButton_;
    SymbolButton* checkButton_;
    RoleLabel* note_;
    RoleLabel* version_;
    RoleLabel* location_;
    RoleLabel* errorText_;
};

}  // namespace velomar
