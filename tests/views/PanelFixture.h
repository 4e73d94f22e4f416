#pragma once

#include "model/ModelFixture.h"
#include "views/MenuView.h"

#include <QAccessible>
#include <QString>

#include <filesystem>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace velomar::test {

// The panel over the real model on the simulated desktop. Controls are found through
// the accessibility tree by name, as a screen reader finds them.
class PanelFixture : public ModelFixture {
protected:
    PanelFixture();
    ~PanelFixture() override;

    // The model (scanned unless told otherwise) and the panel over it, shown offscreen.
    // The model keeps no file unless `languageFile` is set: then it keeps its files, the
    // language in that one.
    MenuView& makeView(std::string_view scenario = twoApps, bool scan = true);
    // Runs the model's queued work and the Qt events it causes, on virtual time only.
    void settle();

    // The first shown accessible element with this name (and role, when given).
    QAccessibleInterface* find(const QString& name,
                               std::optional<QAccessible::Role> role = std::nullopt) const;
    QAccessibleInterface* get(const QString& name,
                              std::optional<QAccessible::Role> role = std::nullopt) const;
    bool shown(const QString& name, std::optional<QAccessible::Role> role = std::nullopt) const {
        return find(name, role) != nullptr;
    }
    // Performs the element's press action, as a screen reader would.
    void press(const QString& name, std::optional<QAccessible::Role> role = std::nullopt);
    // The text of a shown widget found by object name, empty when hidden.
    QString textOf(const char* objectName) const;
    bool visible(const char* objectName) const;

    // Every text a screen reader can read in the panel now: the names, descriptions,
    // values and help texts of the shown elements, and the entries of the gear menu.
    std::set<QString> shownTexts() const;

    // The row of the item list for an application name.
    QAccessibleInterface* row(std::string_view application) const;
    QAccessibleInterface* rowControl(std::string_view application, int control) const;

    // From now on every hide and show waits for the test to answer it.
    void holdMoves() { scripted->hold(); }
    int dismissals = 0;
    std::optional<std::filesystem::path> languageFile;

    std::unique_ptr<MenuView> view;

private:
    // Calls `visit` with every shown accessible element, breadth first, until it answers false.
    void visitShown(const std::function<bool(QAccessibleInterface*)>& visit) const;
};

// Clock and Wi-Fi on screen, and Radio whose item lies off every screen (hidden).
inline constexpr std::string_view withHiddenRadio = R"({"applications":[
  {"pid":101,"bundleIdentifier":"com.example.clock","name":"Clock","statusItems":[{"title":"Clock"}]},
  {"pid":102,"bundleIdentifier":"com.example.wifi","name":"Wi-Fi","statusItems":[{"title":"Wi-Fi"}]},
  {"pid":103,"bundleIdentifier":"com.example.radio","name":"Radio","statusItems":[{"title":"Radio","dx":-3000}]}
]})";
inline const std::string radioID = "com.example.radio|Radio|0";

// The controls of a row, in the order rowControl() counts them.
inline constexpr int openControl = 0, eyeControl = 1, chevronControl = 2, starControl = 3;

// Launch at login as the simulated desktop reports it: `status` as the platform gives it.
inline sim::LoginSetup loginWithStatus(int status) {
    sim::LoginSetup login;
    login.status = status;
    return login;
}

// `count` applications with one status item each: "App 0000", "App 0001", ...
std::string manyApps(int count);

}  // namespace velomar::test
