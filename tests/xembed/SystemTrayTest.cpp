#include "PrivateSession.h"
#include "XClient.h"
#include "platform/qt/QtMainScheduler.h"
#include "simulator/VirtualTime.h"
#include "support/TestApplication.h"
#include "xembed/SystemTray.h"

#include <QSocketNotifier>

#include <gtest/gtest.h>

#include <poll.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace velomar::xembed {
namespace {

using test::waitUntil;
using test::XClient;

XClient::IconWindow coloured(std::uint32_t colour) {
    XClient::IconWindow icon;
    icon.colour = colour;
    return icon;
}

// Velomar's X11 tray on a private X server, and a client of ours that docks icons in it.
class SystemTrayTest : public ::testing::Test {
protected:
    enum class Server { xvfb, xwayland };
    explicit SystemTrayTest(Server server = Server::xvfb) {
        test::qtApplication();
        if (server == Server::xwayland) {
            session_.startCompositor(true);
        } else {
            session_.startDisplay();
        }
        client_ = std::make_unique<XClient>(session_.displayName());
    }
    ~SystemTrayTest() override { stopTray(); }

    SystemTray& startTray(SystemTray::Options options = {}) {
        tray_ = SystemTray::connect(session_.displayName().c_str(), scheduler_, options);
        if (!tray_) throw std::runtime_error("the tray could not connect");
        events_ = std::make_unique<QSocketNotifier>(tray_->fileDescriptor(), QSocketNotifier::Read);
        QObject::connect(events_.get(), &QSocketNotifier::activated, events_.get(),
                         [this] { tray_->dispatch(); });
        tray_->setChangeHandler([this] { ++changes_; });
        tray_->manage();
        return *tray_;
    }
    void stopTray() {
        events_.reset();
        tray_.reset();
    }

    // Docks a new icon and waits until the tray lists it with a picture.
    xcb_window_t dock(XClient::IconWindow icon = {}) {
        const xcb_window_t window = client_->createIcon(icon);
        client_->requestDock(window);
        EXPECT_TRUE(waitUntil([&] {
            const SystemTray::Icon* listed = tray_->find(window);
            return listed != nullptr && listed->picture != nullptr;
        }));
        return window;
    }

    static std::uint32_t colourOf(const SystemTray::Icon& icon) {
        return icon.picture && !icon.picture->argb.empty() ? icon.picture->argb.front() : 0;
    }

    test::PrivateSession session_;
    QtMainScheduler scheduler_;
    std::unique_ptr<XClient> client_;
    std::unique_ptr<SystemTray> tray_;
    std::unique_ptr<QSocketNotifier> events_;
    int changes_ = 0;
};

TEST_F(SystemTrayTest, DockedIconListedWithItsPropertiesAndPictureUntilItsWindowGoes) {
    SystemTray& tray = startTray();
    ASSERT_TRUE(tray.managing());
    EXPECT_NE(client_->trayOwner(), XCB_WINDOW_NONE);

    XClient::IconWindow clock = coloured(0x3366CC);
    clock.pid = 4242;
    clock.wmClass = std::string("saat\0Saat\0", 10);
    clock.name = "Saat göstergesi";
    const xcb_window_t window = dock(clock);
    const SystemTray::Icon* icon = tray.find(window);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pid, 4242);
    EXPECT_EQ(icon->wmClass.instance, "saat");
    EXPECT_EQ(icon->wmClass.className, "Saat");
    EXPECT_EQ(icon->name, "Saat göstergesi");
    EXPECT_EQ(colourOf(*icon), 0xFF3366CCU);
    // The tray gives the icon its size, and keeps it in a container that is not the root.
    EXPECT_EQ(client_->sizeOf(window), (std::pair<int, int>{32, 32}));
    EXPECT_NE(client_->parentOf(window), client_->root());
    EXPECT_EQ(icon->picture->width, 32);

    // A new picture reaches the list.
    client_->paint(window, 0x00AA00);
    EXPECT_TRUE(waitUntil(
        [&] { return tray.find(window) && colourOf(*tray.find(window)) == 0xFF00AA00U; }));

    // Its _XEMBED_INFO hides and shows it.
    client_->setMapped(window, false);
    EXPECT_TRUE(waitUntil([&] { return tray.find(window) == nullptr; }));
    client_->setMapped(window, true);
    EXPECT_TRUE(waitUntil([&] { return tray.find(window) != nullptr; }));

    client_->destroy(window);
    EXPECT_TRUE(waitUntil([&] { return tray.icons().empty(); }));
}

TEST_F(SystemTrayTest, ReleaseHandsEveryIconBackToTheRootUnmappedAndFreesTheSelection) {
    startTray();
    const xcb_window_t first = dock();
    const xcb_window_t second = dock(coloured(0x00FF00));
    stopTray();
    for (const xcb_window_t window : {first, second}) {
        EXPECT_EQ(client_->parentOf(window), client_->root());
        EXPECT_FALSE(client_->isMapped(window));
    }
    EXPECT_EQ(client_->trayOwner(), XCB_WINDOW_NONE);

    // Velomar started again: the icons dock again.
    SystemTray& tray = startTray();
    ASSERT_TRUE(tray.managing());
    client_->requestDock(first);
    EXPECT_TRUE(waitUntil([&] { return tray.find(first) != nullptr; }));
}

TEST_F(SystemTrayTest, AnotherManagerIsLeftAloneAndTakingTheSelectionTakesTheIcons) {
    // One that was there first keeps the display; Velomar steps in once it is gone.
    {
        XClient other(session_.displayName());
        other.takeSelection();
        SystemTray& tray = startTray();
        EXPECT_FALSE(tray.managing());
    }
    EXPECT_TRUE(waitUntil([&] { return tray_->managing(); }));

    const xcb_window_t window = dock();
    XClient other(session_.displayName());
    other.takeSelection();
    EXPECT_TRUE(waitUntil([&] { return !tray_->managing() && tray_->icons().empty(); }));
    EXPECT_EQ(client_->parentOf(window), client_->root());
    EXPECT_FALSE(client_->isMapped(window));
}

TEST_F(SystemTrayTest, BadClientsLeaveItBoundedAndResponsive) {
    SystemTray::Options options;
    options.maxIcons = 8;
    SystemTray& tray = startTray(options);

    // A dock request for a window that does not exist, for the root, for the tray's own
    // window, and one whose window goes at once.
    client_->requestDock(0x7FFFFF);
    client_->requestDock(client_->root());
    client_->requestDock(client_->trayOwner());
    const xcb_window_t fleeting = client_->createIcon({});
    client_->requestDock(fleeting);
    client_->destroy(fleeting);
    // An icon that never asks to be shown is docked but not listed.
    XClient::IconWindow unmapped;
    unmapped.mapped = false;
    const xcb_window_t hidden = client_->createIcon(unmapped);
    client_->requestDock(hidden);
    // A huge one gets the tray's size, and its picture is no larger.
    XClient::IconWindow large = coloured(0x123456);
    large.width = 10000;
    large.height = 10000;
    const xcb_window_t huge = dock(large);
    EXPECT_EQ(client_->sizeOf(huge), (std::pair<int, int>{32, 32}));
    EXPECT_EQ(tray.find(huge)->picture->argb.size(), 32U * 32U);
    EXPECT_EQ(tray.find(hidden), nullptr);
    EXPECT_NE(client_->parentOf(hidden), client_->root());

    // A flood of requests, many for the same windows: no more than the limit are docked.
    std::vector<xcb_window_t> flood;
    for (int i = 0; i < 40; ++i) flood.push_back(client_->createIcon(coloured(0x010101U * i)));
    for (int round = 0; round < 5; ++round) {
        for (const xcb_window_t window : flood) client_->requestDock(window);
    }
    client_->sync();
    // A picture that changes as fast as the client can paint: the last one is read.
    for (int i = 0; i < 500; ++i) client_->paint(huge, i % 2 == 0 ? 0xFF0000 : 0x0000FF);
    client_->paint(huge, 0x00FF00);
    EXPECT_TRUE(
        waitUntil([&] { return tray.find(huge) && colourOf(*tray.find(huge)) == 0xFF00FF00U; }));
    EXPECT_LE(tray.icons().size(), options.maxIcons);
    EXPECT_EQ(tray.find(client_->root()), nullptr);
    EXPECT_EQ(tray.find(client_->trayOwner()), nullptr);
    // Still answering: a new manager's request is heard as before.
    XClient other(session_.displayName());
    other.takeSelection();
    EXPECT_TRUE(waitUntil([&] { return !tray.managing() && tray.icons().empty(); }));
}

TEST_F(SystemTrayTest, AServerThatGoesTakesItsIconsAndLeavesNothingToWatch) {
    SystemTray& tray = startTray();
    dock();
    session_.stopDisplay();
    // Its socket would wake the event loop for ever: dispatch says to stop watching it.
    EXPECT_TRUE(waitUntil([&] { return !tray.dispatch(); }));
    EXPECT_TRUE(tray.icons().empty());
    EXPECT_FALSE(tray.managing());
}

// The X display a Wayland compositor serves to X11 programs: weston's XWayland.
class SystemTrayOnXWaylandTest : public SystemTrayTest {
protected:
    SystemTrayOnXWaylandTest() : SystemTrayTest(Server::xwayland) {}
};

TEST_F(SystemTrayOnXWaylandTest, ServesTheDisplayAsOnAnXServer) {
    SystemTray& tray = startTray();
    ASSERT_TRUE(tray.managing());
    const xcb_window_t window = dock(coloured(0x3366CC));
    ASSERT_NE(tray.find(window), nullptr);
    EXPECT_EQ(colourOf(*tray.find(window)), 0xFF3366CCU);
    EXPECT_EQ(client_->sizeOf(window), (std::pair<int, int>{32, 32}));
    client_->paint(window, 0x00AA00);
    EXPECT_TRUE(waitUntil(
        [&] { return tray.find(window) && colourOf(*tray.find(window)) == 0xFF00AA00U; }));

    stopTray();
    EXPECT_EQ(client_->parentOf(window), client_->root());
    EXPECT_EQ(client_->trayOwner(), XCB_WINDOW_NONE);
}

// The tray on the virtual clock, its socket watched as an event loop watches it: a dispatch
// when the socket is readable, then every task that is due.
class SystemTrayOnVirtualTimeTest : public ::testing::Test {
protected:
    SystemTrayOnVirtualTimeTest() {
        session_.startDisplay();
        client_ = std::make_unique<XClient>(session_.displayName());
        tray_ = SystemTray::connect(session_.displayName().c_str(), time_.main());
        if (!tray_ || !tray_->manage()) throw std::runtime_error("no tray");
    }

    bool readable(int milliseconds) const {
        pollfd socket{tray_->fileDescriptor(), POLLIN, 0};
        return poll(&socket, 1, milliseconds) > 0;
    }
    // Turns of the event loop, each waiting a little for the server, until `done` holds.
    bool turnUntil(const std::function<bool()>& done) {
        for (int turn = 0; turn < 100 && !done(); ++turn) {
            if (readable(100)) tray_->dispatch();
            time_.runUntilIdle();
        }
        return done();
    }

    test::PrivateSession session_;
    std::unique_ptr<XClient> client_;
    sim::VirtualTime time_;
    std::unique_ptr<SystemTray> tray_;
};

// libxcb reads whatever the server sent while it waits to write a request, into a queue the
// socket no longer tells of: an event that came in so, outside a dispatch, must still be
// handled, or an icon whose window went stays listed until the next event.
TEST_F(SystemTrayOnVirtualTimeTest, AnEventReadWhileSendingIsHandledThoughTheSocketIsQuiet) {
    const xcb_window_t window = client_->createIcon({});
    client_->requestDock(window);
    ASSERT_TRUE(turnUntil([&] { return tray_->find(window) != nullptr; }));
    ASSERT_TRUE(tray_->click(window, 1));
    time_.runUntilIdle();

    // The window goes while the clicked icon is still held under the pointer; its
    // notice waits on the socket when the icon is put back off screen.
    client_->destroy(window);
    ASSERT_TRUE(readable(5000));
    time_.advance(SystemTray::Options{}.clickHold);
    if (readable(0)) tray_->dispatch();
    time_.runUntilIdle();
    EXPECT_EQ(tray_->find(window), nullptr);
}

// A row comes whole: an icon is not listed before the first picture it draws is read.
TEST_F(SystemTrayOnVirtualTimeTest, AnIconIsListedWithTheFirstPictureItDraws) {
    const xcb_window_t window = client_->createIcon({});
    client_->requestDock(window);
    ASSERT_TRUE(turnUntil([&] { return tray_->find(window) != nullptr; }));
    ASSERT_NE(tray_->find(window)->picture, nullptr);
    EXPECT_EQ(tray_->find(window)->picture->argb.front(), 0xFFFF0000U);
}

}  // namespace
}  // namespace velomar::xembed
