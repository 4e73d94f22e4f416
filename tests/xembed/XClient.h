#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velomar::test {

// A client of the test's X server, as a tray icon's program would be one, and as a
// careless or hostile one may be: it makes windows of any size with the properties icons
// have, asks the tray to dock them (also windows that do not exist), paints them in one
// colour (the server fills the background; no event loop needed), and can take the tray's
// selection as another manager does.
class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    struct IconWindow {
        std::uint16_t width = 22;
        std::uint16_t height = 22;
        std::uint32_t colour = 0xFF0000;
        // _XEMBED_INFO's mapped flag; absent: no _XEMBED_INFO at all.
        std::optional<bool> mapped = true;
        std::optional<std::uint32_t> pid;
        std::string wmClass;  // "instance\0Class"
        std::string name;     // _NET_WM_NAME
    };
    xcb_window_t createIcon(const IconWindow& icon);
    void paint(xcb_window_t window, std::uint32_t colour);
    void setMapped(xcb_window_t window, bool mapped);
    void destroy(xcb_window_t window);

    xcb_window_t root() const { return root_; }
    xcb_window_t trayOwner();
    // Sends SYSTEM_TRAY_REQUEST_DOCK for `window` to the selection's owner.
    void requestDock(xcb_window_t window);
    // Takes the selection as a manager does (and keeps it until it goes).
    void takeSelection();
    xcb_window_t parentOf(xcb_window_t window);
    bool isMapped(xcb_window_t window);
    std::pair<int, int> sizeOf(xcb_window_t window);
    // The windows of process `pid` (by _NET_WM_PID) shown on the root.
    int shownWindowsOf(std::uint32_t pid);
    // The windows of process `pid` one level below the root's children: embedded ones.
    std::vector<xcb_window_t> embeddedWindowsOf(std::uint32_t pid);
    // Waits for the server to have done everything asked so far.
    void sync();

private:
    xcb_atom_t atom(const std::string& name);

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_window_t managerWindow_ = 0;
};

}  // namespace velomar::test
