#include "support/QtTestApplication.h"
#include "app/qt/QtApplication.h"

#include <gtest/gtest.h>

#include <QEvent>

#include <memory>
#include <vector>

namespace velomar::test {
namespace {

// Records the windows in the order they were raised.
class RaiseOrder : public QObject {
public:
    std::vector<QWidget*> raised;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ZOrderChange) raised.push_back(static_cast<QWidget*>(watched));
        return false;
    }
};

TEST(QtApplicationTest, ActivationLeavesTheOpenPopupAboveEveryOtherWindow) {
    qtApplication();
    RaiseOrder order;
    QWidget popup(nullptr, Qt::Popup);
    // Several ordinary windows, so that an order left to chance rarely ends with the popup.
    std::vector<std::unique_ptr<QWidget>> windows;
    for (int i = 0; i < 6; ++i) {
        windows.push_back(std::make_unique<QWidget>());
        windows.back()->show();
        windows.back()->installEventFilter(&order);
    }
    popup.show();
    popup.installEventFilter(&order);

    QtApplication application;
    application.activate(/*ignoringOtherApps=*/true);

    ASSERT_EQ(order.raised.size(), windows.size() + 1);
    EXPECT_EQ(order.raised.back(), &popup);
    popup.close();
}

}  // namespace
}  // namespace velomar::test
