#include "PrivateSession.h"
#include "XClient.h"
#include "menubar/MenuBarItem.h"
#include "platform/qt/QtMainScheduler.h"
#include "program/IconOwnerNaming.h"
#include "support/TestApplication.h"
#include "xembed/SystemTray.h"
#include "xembed/XEmbedMenuBar.h"
#include "xembed/XEmbedMessages.h"

#include <QSocketNotifier>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velomar::xembed {
namespace {

using test::ChildProcess;
using test::waitUntil;
using test::XClient;

const std::string statusIconClient = std::string(VELOMAR_XEMBED_CLIENTS) + "/status_icon.py";

// Programs of the older X11 tray on a private X server (a GtkStatusIcon of ours, yad,
// KeePassXC), and Velomar as their tray: its X11 tray and the menu bar seam over it, with
// the program's naming.
class RealClientsTest : public ::testing::Test {
protected:
    RealClientsTest() {
        test::qtApplication();
        session_.startDisplay();
        client_ = std::make_unique<XClient>(session_.displayName());
    }
    ~RealClientsTest() override {
        stopTray();
        session_.stopPrograms();
    }

    void startTray() {
        tray_ = SystemTray::connect(session_.displayName().c_str(), scheduler_);
        ASSERT_TRUE(tray_);
        events_ = std::make_unique<QSocketNotifier>(tray_->fileDescriptor(), QSocketNotifier::Read);
        QObject::connect(events_.get(), &QSocketNotifier::activated, events_.get(),
                         [this] { tray_->dispatch(); });
        const std::vector<std::filesystem::path> folders{
            session_.root() / "home" / ".local" / "share" / "applications",
            "/usr/share/applications"};
        menuBar_ = std::make_unique<XEmbedMenuBar>(
            *tray_, scheduler_,
            iconOwnerNaming(std::async(std::launch::async, [folders] {
                                return std::make_shared<const DesktopEntries>(folders);
                            }).share()));
        ASSERT_TRUE(tray_->manage());
    }
    void stopTray() {
        menuBar_.reset();
        events_.reset();
        tray_.reset();
    }

    ChildProcess& start(const std::string& name, std::vector<std::string> argv) {
        return session_.start(name, std::move(argv));
    }

    std::vector<MenuBarItem> scan() {
        std::optional<std::vector<MenuBarItem>> rows;
        menuBar_->scan({}, [&](MenuBar::Scan scan) { rows = std::move(scan.fresh); });
        waitUntil([&] { return rows.has_value(); });
        return rows.value_or(std::vector<MenuBarItem>{});
    }
    std::optional<MenuBarItem> waitForRow(
        const std::function<bool(const MenuBarItem&)>& match,
        std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        std::optional<MenuBarItem> found;
        waitUntil(
            [&] {
                for (MenuBarItem& row : scan()) {
                    if (match(row)) {
                        found = std::move(row);
                        return true;
                    }
                }
                return false;
            },
            limit);
        return found;
    }
    std::optional<MenuBarItem> waitForApplication(
        const std::string& application,
        std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        return waitForRow(
            [&](const MenuBarItem& row) { return row.record.application == application; }, limit);
    }
    bool noRowOf(const std::string& application) {
        return waitUntil([&] {
            const auto rows = scan();
            return std::none_of(rows.begin(), rows.end(), [&](const MenuBarItem& row) {
                return row.record.application == application;
            });
        });
    }
    std::vector<WindowId> iconWindows() const {
        std::vector<WindowId> windows;
        for (const SystemTray::Icon* icon : tray_->icons()) windows.push_back(icon->window);
        return windows;
    }

    // The colour in the middle of the row's picture.
    static std::uint32_t centreOf(const MenuBarItem& row) {
        if (!row.icon || !row.icon->pixels || row.icon->pixels->argb.empty()) return 0;
        const ImagePixels& pixels = *row.icon->pixels;
        return pixels
            .argb[static_cast<std::size_t>(pixels.height / 2) * pixels.width + pixels.width / 2];
    }

    bool open(const MenuBarItem& row, bool menu = false) {
        std::optional<std::optional<std::string>> answer;
        auto done = [&](std::optional<std::string> message) { answer = std::move(message); };
        if (menu) {
            menuBar_->openMenu(row, done);
        } else {
            menuBar_->open(row, done);
        }
        return waitUntil([&] { return answer.has_value(); }) && !answer->has_value();
    }

    test::PrivateSession session_;
    QtMainScheduler scheduler_;
    std::unique_ptr<XClient> client_;
    std::unique_ptr<SystemTray> tray_;
    std::unique_ptr<QSocketNotifier> events_;
    std::unique_ptr<XEmbedMenuBar> menuBar_;
};

TEST_F(RealClientsTest,
       GtkStatusIconListedWithItsNameTitleAndPictureFollowedAndClickedUntilItQuits) {
    startTray();
    ChildProcess& program =
        start("status-icon", {"/usr/bin/python3", statusIconClient, "CC3366", "Renkli simge"});

    // Named after the script its interpreter runs, titled as the icon is, its own picture.
    auto row =
        waitForRow([](const MenuBarItem& row) { return row.record.title == "Renkli simge"; });
    ASSERT_TRUE(row) << program.output();
    EXPECT_EQ(row->record.application, "status_icon.py");
    EXPECT_EQ(row->record.id, "status_icon.py|xembed|0");
    EXPECT_EQ(row->hidingUnavailable, std::string(XEmbedMessages::hidingUnavailable));
    EXPECT_TRUE(waitForRow([](const MenuBarItem& row) { return centreOf(row) == 0xFFCC3366U; }))
        << std::hex << centreOf(*row);

    // What it changes reaches the row.
    program.write("colour 33AA55\n");
    EXPECT_TRUE(waitForRow([](const MenuBarItem& row) { return centreOf(row) == 0xFF33AA55U; }));
    program.write("title Yeni başlık\n");
    EXPECT_TRUE(
        waitForRow([](const MenuBarItem& row) { return row.record.title == "Yeni başlık"; }));

    // Opening is the icon's main action, a left click.
    row = waitForRow([](const MenuBarItem& row) { return row.record.title == "Yeni başlık"; });
    ASSERT_TRUE(row);
    ASSERT_TRUE(open(*row));
    EXPECT_TRUE(waitUntil([&] { return program.output().find("activated") != std::string::npos; }))
        << program.output();
    // Its menu, from the row's chevron, is a right click.
    ASSERT_TRUE(open(*row, true));
    EXPECT_TRUE(waitUntil([&] { return program.output().find("menu 3") != std::string::npos; }))
        << program.output();

    program.write("quit\n");
    EXPECT_TRUE(noRowOf("status_icon.py"));
    EXPECT_FALSE(menuBar_->isAlive(*row));
}

TEST_F(RealClientsTest, IconsDockAgainAfterARestartAndLeaveForAnotherManager) {
    startTray();
    ChildProcess& program = start("status-icon", {"/usr/bin/python3", statusIconClient});
    ASSERT_TRUE(waitForApplication("status_icon.py")) << program.output();
    // GTK may put its first window away for one of the tray's visual and dock that instead.
    std::vector<WindowId> windows;
    ASSERT_TRUE(waitUntil([&] {
        windows = iconWindows();
        return windows.size() == 1;
    }));

    // Velomar ended: the icon's window is the root's again, and nothing shows it; unless GTK,
    // hearing that the tray went, has already put it away to make a new one for the next.
    stopTray();
    const xcb_window_t parent = client_->parentOf(windows.front());
    EXPECT_TRUE(parent == client_->root() || parent == XCB_WINDOW_NONE) << parent;
    EXPECT_FALSE(client_->isMapped(windows.front()));

    // Velomar started again: the program docks its icon again.
    startTray();
    ASSERT_TRUE(waitForApplication("status_icon.py")) << program.output();

    // Another tray takes over: the icon leaves Velomar.
    client_->takeSelection();
    EXPECT_TRUE(noRowOf("status_icon.py"));
    EXPECT_FALSE(tray_->managing());
}

TEST_F(RealClientsTest, YadNotificationListedAndItsCommandRunOnOpen) {
    startTray();
    ChildProcess& yad = start("yad", {"yad", "--notification", "--image=dialog-information",
                                      "--text=Yad ipucu", "--command=echo yad-tıklandı"});
    // Its own picture, not an empty square.
    auto row = waitForRow([](const MenuBarItem& row) {
        if (row.record.application != "yad" || !row.icon || !row.icon->pixels) return false;
        const auto& argb = row.icon->pixels->argb;
        return std::any_of(argb.begin(), argb.end(),
                           [](std::uint32_t pixel) { return (pixel >> 24) != 0; });
    });
    ASSERT_TRUE(row) << yad.output();
    EXPECT_EQ(row->record.id, "yad|xembed|0");
    EXPECT_FALSE(row->record.title.empty());

    ASSERT_TRUE(open(*row));
    EXPECT_TRUE(waitUntil([&] { return yad.output().find("yad-tıklandı") != std::string::npos; }))
        << yad.output();

    yad.stop();
    EXPECT_TRUE(noRowOf("yad"));
}

TEST_F(RealClientsTest, KeePassXCStartedBeforeVelomarOnASessionWithoutATrayIsListedAndOpens) {
    // Its tray icon is a setting, off until the user turns it on.
    std::filesystem::create_directories(session_.root() / "home" / ".config" / "keepassxc");
    std::ofstream(session_.root() / "home" / ".config" / "keepassxc" / "keepassxc.ini")
        << "[GUI]\nShowTrayIcon=true\nMinimizeToTray=true\n";
    ChildProcess& keepassxc = start("keepassxc", {"keepassxc"});
    const auto pid = static_cast<std::uint32_t>(keepassxc.pid());
    ASSERT_TRUE(
        waitUntil([&] { return client_->shownWindowsOf(pid) > 0; }, std::chrono::seconds(40)))
        << keepassxc.output();

    startTray();
    // KeePassXC starts slowly on a busy machine.
    auto row = waitForApplication("KeePassXC", std::chrono::seconds(40));
    ASSERT_TRUE(row) << keepassxc.output();
    EXPECT_EQ(row->record.id, "org.keepassxc.KeePassXC.desktop|xembed|0");

    // Its main action toggles its window.
    const int before = client_->shownWindowsOf(pid);
    ASSERT_TRUE(open(*row));
    EXPECT_TRUE(waitUntil([&] { return client_->shownWindowsOf(pid) != before; }))
        << keepassxc.output();
}

// The `velomar` program on a session whose X display has no tray: it becomes the tray, lists
// an icon whose program started before it, and on SIGTERM hands every icon back to the root.
TEST_F(RealClientsTest, TheProgramServesTheDisplaysTrayAndHandsItsIconsBackWhenTerminated) {
    ChildProcess& program = start("status-icon", {"/usr/bin/python3", statusIconClient});
    ASSERT_TRUE(waitUntil([&] { return program.output().find("ready") != std::string::npos; }));
    ChildProcess& velomar = start("velomar", {VELOMAR_EXECUTABLE, "--show"});
    ASSERT_TRUE(waitUntil([&] {
        return program.output().find("embedded True") != std::string::npos;
    })) << velomar.output();
    // And a window of ours, which does nothing of its own when the tray goes.
    const xcb_window_t icon = client_->createIcon({});
    client_->requestDock(icon);
    ASSERT_TRUE(waitUntil([&] { return client_->parentOf(icon) != client_->root(); }));

    // Both listed by the open panel.
    const std::filesystem::path report =
        session_.root() / "home/.local/share/app.velomar.Velomar/Velomar-permission.json";
    EXPECT_TRUE(waitUntil([&] {
        std::ifstream in(report);
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        return text.find("\"discoveredItemCount\": 2") != std::string::npos ||
               text.find("\"discoveredItemCount\":2") != std::string::npos;
    })) << velomar.output();

    velomar.signal(SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return velomar.exited(); }));
    EXPECT_EQ(velomar.exitStatus(), 0);
    EXPECT_EQ(client_->parentOf(icon), client_->root());
    EXPECT_FALSE(client_->isMapped(icon));
    EXPECT_EQ(client_->trayOwner(), static_cast<xcb_window_t>(XCB_WINDOW_NONE));
    // The program heard that its icon has no tray now.
    EXPECT_TRUE(waitUntil([&] {
        return program.output().find("embedded False") != std::string::npos;
    })) << program.output();
}

}  // namespace
}  // namespace velomar::xembed
