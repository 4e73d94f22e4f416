#pragma once

#include "ChildProcess.h"

#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velomar::test {

// Polls `done` while the event loop runs, until it holds or `limit` passes; never a
// fixed sleep. True when it held.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(15));

// A desktop session of real components that belongs to one test or benchmark: a
// temporary folder with a runtime folder and a home of its own, a dbus-daemon serving
// as the session bus, an X server or a Wayland compositor when asked for, and the
// programs started on them.
// Everything started here is stopped when the object goes, whatever happened; the
// user's own session is never touched.
class PrivateSession {
public:
    // Starts the bus; throws std::runtime_error when it does not come up.
    PrivateSession();
    ~PrivateSession();
    PrivateSession(const PrivateSession&) = delete;
    PrivateSession& operator=(const PrivateSession&) = delete;

    std::filesystem::path root() const { return std::filesystem::path(dir_.path().toStdString()); }
    std::string busAddress() const { return busAddress_; }

    // Starts an X server (once); throws when it does not come up.
    void startDisplay();
    // Ends the X server, as a display that goes away under its clients.
    void stopDisplay() { display_.reset(); }
    // Starts a second private bus (once) that serves as the system bus for the programs
    // run here (a daemon such as udisksd and its clients); throws when it does not come up.
    void startSystemBus();
    // Empty before startSystemBus().
    std::string systemBusAddress() const { return systemBusAddress_; }
    // ":N", empty before startDisplay().
    std::string displayName() const { return displayName_; }

    // Starts a Wayland compositor (once): weston's headless backend, drawn by its CPU
    // renderer, with no input seat; throws when it does not come up. With `xwayland`, it
    // serves an X display too (XWayland, started by weston on the first client), which
    // becomes this session's display; startDisplay() must not have been called then.
    void startCompositor(bool xwayland = false);
    // Its socket's name in the runtime folder, empty before startCompositor().
    std::string waylandDisplay() const { return waylandDisplay_; }

    // What a program run here gets on top of this process's environment: the private bus,
    // runtime folder, home and XDG folders under root(), the display, the compositor and
    // the system bus
    // when there are, X11 for the toolkits, and unbuffered Python.
    std::vector<std::string> environment() const;

    // Starts a program with environment() plus `extra`; `name` names its output file.
    ChildProcess& start(const std::string& name, std::vector<std::string> argv,
                        const std::vector<std::string>& extra = {});
    // Stops every program started with start(), newest first.
    void stopPrograms();

private:
    // A dbus-daemon listening at run/`name`, its address put in `address`.
    std::unique_ptr<ChildProcess> startBus(const std::string& name, std::string& address) const;

    QTemporaryDir dir_;
    std::unique_ptr<ChildProcess> bus_;
    std::unique_ptr<ChildProcess> display_;
    std::unique_ptr<ChildProcess> compositor_;
    std::unique_ptr<ChildProcess> systemBus_;
    std::string busAddress_;
    std::string systemBusAddress_;
    std::string displayName_;
    std::string waylandDisplay_;
    std::vector<std::unique_ptr<ChildProcess>> programs_;
};

}  // namespace velomar::test
