#pragma once

#include "macos/MacMenuBar.h"
#include "model/MenuModel.h"
#include "support/ScriptedMovesMenuBar.h"
#include "support/SimWorld.h"
#include "support/UnhidingMenuBar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velomar::test {

// Two applications with one status item each, both on screen.
inline constexpr std::string_view twoApps = R"({"applications":[
  {"pid":101,"bundleIdentifier":"com.example.clock","name":"Clock","statusItems":[{"title":"Clock"}]},
  {"pid":102,"bundleIdentifier":"com.example.wifi","name":"Wi-Fi","statusItems":[{"title":"Wi-Fi"}]}
]})";
inline const std::string clockID = "com.example.clock|Clock|0";
inline const std::string wifiID = "com.example.wifi|Wi-Fi|0";

// A simulated desktop and, once built, a model over it whose storage folder is the
// world's temporary one. Members go in reverse order: the model first.
class ModelFixture : public ::testing::Test {
protected:
    void makeWorld(std::string_view scenario = twoApps) {
        model.reset();
        scripted.reset();
        unhiding.reset();
        menuBar.reset();
        storage.reset();
        world = std::make_unique<SimWorld>(scenario);
    }

    MenuModel& makeModel(bool persistence = true,
                         std::shared_ptr<LoginItemManaging> loginService = nullptr,
                         std::optional<std::filesystem::path> languageURL = std::nullopt) {
        if (!world) makeWorld();
        model.reset();
        scripted.reset();
        unhiding.reset();
        menuBar.reset();
        storage = std::make_unique<VelomarStorage>(world->platform.process, world->platform.random);
        menuBar = std::make_unique<MacMenuBar>(world->platform, *storage);
        MenuBar* seam = menuBar.get();
        if (hidingUnavailable) {
            unhiding = std::make_unique<UnhidingMenuBar>(*menuBar, *hidingUnavailable, hidingUnavailableFor);
            seam = unhiding.get();
        }
        scripted = std::make_unique<ScriptedMovesMenuBar>(*seam);
        model = std::make_unique<MenuModel>(world->platform, *scripted, *storage, persistence,
                                            std::move(loginService), std::move(languageURL));
        return *model;
    }

    // Builds the default world and model and applies one scan.
    MenuModel& scannedModel(std::string_view scenario = twoApps) {
        makeWorld(scenario);
        makeModel();
        model->refresh();
        world->runUntilIdle();
        return *model;
    }

    const MenuBarItem& item(std::string_view id) const {
        for (const MenuBarItem& candidate : model->items()) {
            if (candidate.record.id == id) return candidate;
        }
        ADD_FAILURE() << "no item " << id;
        static const MenuBarItem none{};
        return none;
    }

    std::vector<std::string> itemIDs() const {
        std::vector<std::string> ids;
        for (const MenuBarItem& candidate : model->items()) ids.push_back(candidate.record.id);
        return ids;
    }

    std::filesystem::path storageFile(std::string_view name) const {
        return storage->directory() / name;
    }

    static std::optional<std::string> readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void writeFile(const std::filesystem::path& path, std::string_view contents) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }

    // Points the Application Support folder at a path below a plain file, so that
    // the storage folder can be neither created nor written (whoever runs the test).
    void makeStorageUnwritable() {
        const std::filesystem::path blocker = world->supportFolder() / "blocker";
        writeFile(blocker, "not a folder");
        world->desktop.setApplicationSupport((blocker / "Support").string());
    }

    std::unique_ptr<SimWorld> world;
    std::unique_ptr<VelomarStorage> storage;
    std::unique_ptr<MacMenuBar> menuBar;
    // Set before makeModel: the model sees a menu bar that cannot hide items, for this reason.
    std::optional<std::string> hidingUnavailable;
    // With hidingUnavailable: only this application's items cannot be hidden.
    std::optional<std::string> hidingUnavailableFor;
    std::unique_ptr<UnhidingMenuBar> unhiding;
    // What the model sees: the menu bar above, whose moves a test may script.
    std::unique_ptr<ScriptedMovesMenuBar> scripted;
    std::unique_ptr<MenuModel> model;
};

}  // namespace velomar::test
