#include "menubar/CombinedMenuBar.h"
#include "simulator/VirtualTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velomar {
namespace {

// A part that lists what the test gives it, counts how often it is read and asked to
// open, and answers as a backend does: later, on the main scheduler.
class FakePart final : public MenuBar {
public:
    class Handle final : public MenuBarItemHandle {
    public:
        explicit Handle(std::string id) : id(std::move(id)) {}
        bool sameAs(const MenuBarItemHandle& other) const override {
            const auto* handle = dynamic_cast<const Handle*>(&other);
            return handle != nullptr && handle->id == id;
        }
        const std::string id;
    };

    FakePart(Scheduler& main, std::optional<std::string> hidingReason)
        : main_(main), hidingReason_(hidingReason) {}

    void list(const std::vector<std::string>& ids) {
        items_.clear();
        for (const std::string& id : ids) {
            MenuBarItem item;
            item.record.id = id;
            item.record.application = id;
            item.handle = std::make_shared<Handle>(id);
            items_.push_back(std::move(item));
        }
    }
    void change() { changed_(); }

    bool trusted() override { return true; }
    void openTrustSettings() override {}
    void scan(std::vector<MenuBarItem> known, ScanCompletion done) override {
        ++scans;
        main_.post([this, known = std::move(known), done = std::move(done)]() mutable {
            Scan scan{items_, {}};
            for (MenuBarItem& item : known) {
                // Every known item handed to a part must be one of its own, as it made it.
                EXPECT_NE(dynamic_cast<const Handle*>(item.handle.get()), nullptr)
                    << item.record.id;
                item.record.title = "read again";
                scan.known.push_back(std::move(item));
            }
            done(std::move(scan));
        });
    }
    bool isAlive(const MenuBarItem& item) const override {
        return dynamic_cast<const Handle*>(item.handle.get()) != nullptr;
    }
    bool isPlaced(const MenuBarItem&) const override { return false; }
    Duration openDelay() const override { return delay; }
    void open(const MenuBarItem& item, OpenCompletion done) override {
        opened.push_back(item.record.id);
        done(std::nullopt);
    }
    void openMenu(const MenuBarItem& item, OpenCompletion done) override {
        menusOpened.push_back(item.record.id);
        done(std::nullopt);
    }
    Task<std::optional<std::string>> setHidden(const MenuBarItem& item, bool,
                                               StatusItemRef) override {
        hidden.push_back(item.record.id);
        co_return hidingReason_;
    }
    std::optional<std::string> hidingUnavailableReason() const override { return hidingReason_; }
    void setChangeHandler(std::function<void()> handler) override { changed_ = std::move(handler); }

    int scans = 0;
    Duration delay = std::chrono::milliseconds(200);
    std::vector<std::string> opened;
    std::vector<std::string> menusOpened;
    std::vector<std::string> hidden;

private:
    Scheduler& main_;
    std::optional<std::string> hidingReason_;
    std::vector<MenuBarItem> items_;
    std::function<void()> changed_;
};

class CombinedMenuBarTest : public ::testing::Test {
protected:
    CombinedMenuBarTest() {
        tray.list({"a", "b"});
        x11.list({"c"});
        combined.setChangeHandler([this] { lastScan = scan({}); });
    }

    MenuBar::Scan scan(std::vector<MenuBarItem> known) {
        std::optional<MenuBar::Scan> result;
        combined.scan(std::move(known), [&](MenuBar::Scan scan) { result = std::move(scan); });
        time.runUntilIdle();
        EXPECT_TRUE(result.has_value());
        return result.value_or(MenuBar::Scan{});
    }
    static std::vector<std::string> ids(const std::vector<MenuBarItem>& items) {
        std::vector<std::string> result;
        for (const MenuBarItem& item : items) result.push_back(item.record.id);
        return result;
    }

    sim::VirtualTime time;
    FakePart tray{time.main(), std::nullopt};
    FakePart x11{time.main(), std::string("never here")};
    CombinedMenuBar combined{{&tray, &x11}, time.main()};
    std::optional<MenuBar::Scan> lastScan;
};

TEST_F(CombinedMenuBarTest, ListsThePartsInOrderAndSendsEachItemBackToItsOwnPart) {
    const MenuBar::Scan first = scan({});
    ASSERT_EQ(ids(first.fresh), (std::vector<std::string>{"a", "b", "c"}));
    // Hiding stays possible where one part hides; the other's items say why not.
    EXPECT_EQ(combined.hidingUnavailableReason(), std::nullopt);
    EXPECT_EQ(first.fresh[0].hidingUnavailable, std::nullopt);
    EXPECT_EQ(first.fresh[2].hidingUnavailable, "never here");
    EXPECT_TRUE(combined.isAlive(first.fresh[2]));
    EXPECT_EQ(combined.openDelay(), std::chrono::milliseconds(200));

    // Known items go back to their own part, and come back in the order given.
    const MenuBar::Scan second = scan({first.fresh[2], first.fresh[0]});
    EXPECT_EQ(ids(second.known), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(second.known[0].record.title, "read again");
    // An unchanged scan compares equal, so that no row is redrawn.
    EXPECT_EQ(second.fresh, first.fresh);

    combined.open(first.fresh[2], [](auto) {});
    combined.openMenu(first.fresh[1], [](auto) {});
    combined.open(first.fresh[0], [](auto) {});
    EXPECT_EQ(x11.opened, (std::vector<std::string>{"c"}));
    EXPECT_EQ(tray.opened, (std::vector<std::string>{"a"}));
    EXPECT_EQ(tray.menusOpened, (std::vector<std::string>{"b"}));

    std::optional<std::optional<std::string>> outcome;
    start([](CombinedMenuBar& bar, MenuBarItem item, auto& out) -> Task<void> {
        out = co_await bar.setHidden(item, true, nullptr);
    }(combined, first.fresh[2], outcome));
    time.runUntilIdle();
    EXPECT_EQ(x11.hidden, (std::vector<std::string>{"c"}));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, "never here");
}

TEST_F(CombinedMenuBarTest, AChangeOfOnePartReadsThatPartAloneAndTheUserReadsAll) {
    scan({});
    ASSERT_EQ(tray.scans, 1);
    ASSERT_EQ(x11.scans, 1);

    // An icon of one part changes many times: the other is not asked again.
    x11.list({"c", "d"});
    x11.change();
    time.runUntilIdle();
    ASSERT_TRUE(lastScan.has_value());
    EXPECT_EQ(ids(lastScan->fresh), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(tray.scans, 1);
    EXPECT_EQ(x11.scans, 2);

    // A scan nobody's change asked for (the panel opening, Refresh) reads every part.
    scan({});
    EXPECT_EQ(tray.scans, 2);
    EXPECT_EQ(x11.scans, 3);

    // Both parts cannot hide: the first one's reason is the whole menu bar's.
    sim::VirtualTime other;
    FakePart first{other.main(), std::string("first")};
    FakePart second{other.main(), std::string("second")};
    CombinedMenuBar both({&first, &second}, other.main());
    EXPECT_EQ(both.hidingUnavailableReason(), "first");
}

}  // namespace
}  // namespace velomar
