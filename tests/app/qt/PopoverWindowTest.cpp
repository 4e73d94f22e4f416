#include "support/QtTestApplication.h"
#include "app/qt/PopoverPlacement.h"
#include "app/qt/PopoverWindow.h"
#include "macos/MacMenuBar.h"
#include "model/MenuModel.h"
#include "settings/VelomarStorage.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

namespace velomar::test {
namespace {

TEST(PlaceBelowTest, HangsCentredBelowTheAnchorAndStaysOnTheScreen) {
    const QSize panel(380, 540);
    const QRect screen(0, 0, 1512, 982);
    struct Case {
        const char* what;
        QRect anchor;
        QRect available;
        QPoint topLeft;
    };
    const Case cases[] = {
        {"room on both sides", QRect(700, 0, 24, 24), screen, QPoint(522, 24)},
        {"near the right edge", QRect(1480, 0, 24, 24), screen, QPoint(1132, 24)},
        {"near the left edge", QRect(10, 0, 24, 24), screen, QPoint(0, 24)},
        {"too low to hang below", QRect(700, 900, 24, 24), screen, QPoint(522, 442)},
        {"second screen", QRect(2000, 0, 24, 24), QRect(1512, 0, 1920, 1080), QPoint(1822, 24)},
        {"screen narrower than the panel", QRect(100, 0, 24, 24), QRect(0, 0, 300, 400),
         QPoint(0, 0)},
        {"anchor below a top inset", QRect(700, 30, 24, 24), QRect(0, 38, 1512, 944),
         QPoint(522, 54)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeBelow(c.anchor, panel, c.available), QRect(c.topLeft, panel)) << c.what;
    }
}

// A button somewhere the popover is anchored to; only the locator reads it.
class AnchorButton final : public StatusBarButton {
public:
    void setImage(std::optional<Image>) override {}
    void setTitle(const std::string&) override {}
    void setEnabled(bool) override {}
    void setToolTip(const std::string&) override {}
    void setAccessibilityLabel(const std::string&) override {}
    void setAction(std::function<void()>) override {}
    std::string title() const override { return {}; }
    bool isEnabled() const override { return true; }
    std::string toolTip() const override { return {}; }
    std::string accessibilityLabel() const override { return {}; }
    std::optional<Rect> windowFrame() const override { return std::nullopt; }
};

struct CountingDelegate final : PopoverDelegate {
    void popoverDidClose() override { ++closes; }
    int closes = 0;
};

class PopoverWindowTest : public ::testing::Test {
protected:
    PopoverWindowTest() {
        qtApplication();
        popover = std::make_unique<PopoverWindow>(
            [this](StatusBarButton&) { return anchor; },
            [](MenuModel&, QWidget* parent) {
                auto* panel = new QWidget(parent);
                auto* search = new QLineEdit(panel);
                search->setAccessibleName("Search");
                (new QVBoxLayout(panel))->addWidget(search);
                return PopoverContent{panel, [search] { search->setFocus(); }};
            });
        popover->setContentSize(Size{380, 540});
        popover->setBehavior(PopoverBehavior::transient);
        popover->setDelegate(&delegate);
        popover->setContent(model);
    }

    QRect screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    SimWorld world;
    VelomarStorage storage{world.platform.process, world.platform.random};
    MacMenuBar menuBar{world.platform, storage};
    MenuModel model{world.platform, menuBar, storage, /*persistenceEnabled=*/false};
    std::optional<QRect> anchor = QRect(300, 0, 24, 24);
    AnchorButton button;
    CountingDelegate delegate;
    std::unique_ptr<PopoverWindow> popover;
};

TEST_F(PopoverWindowTest, ShowsExactlyItsSizeBelowTheButtonWithTheSearchFieldFocused) {
    popover->show(button, RectEdge::minY);
    ASSERT_TRUE(popover->isShown());
    EXPECT_TRUE(popover->windowFlags().testFlag(Qt::Popup));
    EXPECT_EQ(popover->size(), QSize(380, 540));
    EXPECT_EQ(popover->geometry(), placeBelow(*anchor, QSize(380, 540), screen()));
    auto* search = findByAccessibleName<QLineEdit>(popover.get(), "Search");
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return search->hasFocus(); }, 1000));
}

TEST_F(PopoverWindowTest, EveryWayOfClosingReachesTheDelegateOnce) {
    popover->show(button, RectEdge::minY);
    QTest::keyClick(findByAccessibleName<QLineEdit>(popover.get(), "Search"), Qt::Key_Escape);
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(delegate.closes, 1);

    popover->show(button, RectEdge::minY);
    QTest::mouseClick(popover.get(), Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(popover->isShown()) << "a click outside closes it";
    EXPECT_EQ(delegate.closes, 2);

    popover->show(button, RectEdge::minY);
    QTest::mouseClick(popover.get(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(popover->isShown()) << "a click inside does not";

    popover->performClose();
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(delegate.closes, 3);
    popover->performClose();
    EXPECT_EQ(delegate.closes, 3) << "closing a closed popover is no close";
}

TEST_F(PopoverWindowTest, AButtonInNoWindowShowsNothing) {
    anchor.reset();
    popover->show(button, RectEdge::minY);
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(delegate.closes, 0);
}

}  // namespace
}  // namespace velomar::test
