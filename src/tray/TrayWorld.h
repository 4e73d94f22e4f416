#pragma once

#include "platform/Random.h"
#include "platform/Scheduler.h"
#include "tray/TrayMenuBar.h"
#include "tray/host/TraySession.h"
#include "tray/TrayStatusBar.h"

#include <QDBusConnection>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace velomar {

// Everything Velomar needs on a Linux session's tray, built from a bus connection, the
// storage folder and the main scheduler: the session (watcher, host, way of hiding),
// the menu bar seam over it and the status bar for Velomar's own item. The program
// builds one, calls start(), and builds the application once `ready` has run.
class TrayWorld {
public:
    // Beside favorites.json in the storage folder.
    static constexpr std::string_view hiddenFileName = "tray-hidden.json";

    struct Setup {
        QDBusConnection connection;
        Scheduler& main;
        Random& random;
        int ownPid;
        // The hidden set's file; none keeps it in memory only.
        std::optional<std::filesystem::path> hiddenFile;
        // Where desktop entries are looked for; DesktopEntries::applicationFolders() of
        // the process environment in the program.
        std::vector<std::filesystem::path> applicationFolders;
        // How long the host waits for items; tests shorten it.
        TrayHost::Timing hostTiming = {};
    };

    explicit TrayWorld(Setup setup);
    TrayWorld(const TrayWorld&) = delete;
    TrayWorld& operator=(const TrayWorld&) = delete;

    // See TraySession::start.
    void start(std::function<void()> ready) { session_.start(std::move(ready)); }

    TraySession& session() { return session_; }
    TrayMenuBar& menuBar() { return menuBar_; }
    StatusBar& statusBar() { return statusBar_; }

private:
    TraySession session_;
    TrayMenuBar menuBar_;
    TrayStatusBar statusBar_;
};

}  // namespace velomar
