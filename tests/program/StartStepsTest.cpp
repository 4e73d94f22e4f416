#include "program/StartSteps.h"

#include "support/QtTestApplication.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

namespace velomar::test {
namespace {

// Steps of the start, each in a turn of the event loop of its own.
TEST(StartStepsTest, ANextTurnComesAfterWhatIsAlreadyDueAndDiesWithItsContext) {
    qtApplication();
    std::string order;
    QObject context;
    // A call posted now would run in this same turn, before the step.
    QMetaObject::invokeMethod(&context, [&] { order += "posted "; }, Qt::QueuedConnection);
    QTimer due;
    due.setSingleShot(true);
    due.callOnTimeout([&] { order += "due "; });
    due.start(0);
    inNextTurn(context, [&] { order += "step"; });
    ASSERT_TRUE(processEventsUntil([&] { return order.find("step") != std::string::npos; }));
    EXPECT_EQ(order, "posted due step");

    auto gone = std::make_unique<QObject>();
    bool ran = false;
    inNextTurn(*gone, [&] { ran = true; });
    gone.reset();
    QTimer::singleShot(0, &context, [&] { order += " later"; });
    ASSERT_TRUE(processEventsUntil([&] { return order.ends_with("later"); }));
    EXPECT_FALSE(ran);
}

class CountingWindow final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(StartStepsTest, TheStepAfterAWindowIsDrawnFindsItDrawnAndAnUnshownWindowDoesNotHoldItUp) {
    qtApplication();
    CountingWindow shown;
    shown.resize(120, 80);
    shown.show();
    int paintsBefore = -1;
    afterFirstDrawn(shown, [&] { paintsBefore = shown.paints; });
    ASSERT_TRUE(processEventsUntil([&] { return paintsBefore != -1; }));
    EXPECT_GE(paintsBefore, 1);

    // Never shown, so never exposed: the start goes on after a moment all the same.
    CountingWindow hidden;
    bool ran = false;
    afterFirstDrawn(hidden, [&] { ran = true; });
    EXPECT_TRUE(processEventsUntil([&] { return ran; }));
    EXPECT_EQ(hidden.paints, 0);
}

}  // namespace
}  // namespace velomar::test
