#pragma once

#include <functional>

namespace velomar {

class AppDelegate;
class PopoverWindow;
class QtMainScheduler;

// The process entry of the `velomar` program: it picks the desktop to serve — the
// simulated Mac from the file VELOMAR_DESKTOP names; else the real session's tray
// when a session bus answers; else the embedded simulated Mac, saying so on stderr —
// builds the backend, the platform and the application delegate on it, makes sure
// only one instance runs, and runs Qt's event loop until the user quits or the
// process is asked to end.
//
// Exit status: 0 after a quit, SIGTERM or SIGINT, or after handing a launch over
// to the running instance; 2 when VELOMAR_DESKTOP names a file that cannot be
// read or is malformed (one line on stderr names the field; nothing is written);
// 1 when another instance runs but does not answer.
class VelomarApp {
public:
    // Ways in for programs that measure the application as it really runs.
    struct Hooks {
        // As soon as Qt's application object exists, before anything of Velomar's.
        std::function<void()> started;
        // Right after launch finished, before the event loop starts.
        std::function<void(AppDelegate&, QtMainScheduler&, PopoverWindow&)> launched;
    };

    static int main(int argc, char** argv, const Hooks& hooks = {});

    // The name of the environment variable that replaces the default desktop.
    static constexpr const char* desktopVariable = "VELOMAR_DESKTOP";
};

}  // namespace velomar
