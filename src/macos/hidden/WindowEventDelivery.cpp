#include "macos/hidden/WindowEventDelivery.h"

#include "macos/hidden/RandomStamp.h"

#include <utility>

namespace velomar {

namespace {

constexpr EventMask nullEventMask = 1;  // 1 << EventType::null

EventMask maskFor(EventType type) {
    auto number = static_cast<std::uint32_t>(type);
    return number < 64 ? EventMask{1} << number : 0;
}

}  // namespace

WindowEventDelivery::WindowEventDelivery(MacPlatform& platform, EventRef event, ProcessID pid)
    : platform_(platform),
      event_(std::move(event)),
      pid_(pid),
      token_(randomStamp(platform.random)) {}

WindowEventDelivery::~WindowEventDelivery() = default;

Task<bool> WindowEventDelivery::send(MacPlatform& platform, EventRef event, ProcessID pid) {
    std::shared_ptr<WindowEventDelivery> delivery(
        new WindowEventDelivery(platform, std::move(event), pid));
    // The starter and the awaiter are named rather than temporaries of the co_await
    // expression: GCC 12 may destroy such temporaries twice, which would drop a
    // reference that the timeout still counts on. The starter captures a raw
    // pointer; `delivery` keeps the instance alive until it has started.
    WindowEventDelivery* instance = delivery.get();
    auto starter = [instance](Resolver<bool> resolve) {
        instance->completion_ = std::move(resolve);
        instance->begin();
    };
    auto finished = completion<bool>(platform.dispatch.main(), std::move(starter));
    bool delivered = co_await finished;
    co_return delivered;
}

void WindowEventDelivery::begin() {
    Events& events = platform_.events;
    // The timeout is scheduled on every path below, so it is the one place that
    // decides when the instance may go.
    auto scheduleTimeout = [this] {
        platform_.dispatch.main().postAfter(timeout,
                                            [self = shared_from_this()] { self->finish(false); });
    };

    EventTapRef processTap =
        events.createTapForPid(pid_, EventTapPlacement::tailAppend, EventTapOptions::defaultTap,
                               nullEventMask, &WindowEventDelivery::processTapCallback, this);
    if (!processTap) {
        finish(false);
        scheduleTimeout();
        return;
    }
    ports_.push_back(std::move(processTap));

    EventTapRef sessionTap = events.createTap(
        EventTapLocation::session, EventTapPlacement::tailAppend, EventTapOptions::listenOnly,
        maskFor(event_->type()), &WindowEventDelivery::sessionTapCallback, this);
    if (!sessionTap) {
        finish(false);
        scheduleTimeout();
        return;
    }
    ports_.push_back(std::move(sessionTap));

    // Iterate over a copy: a failure below clears ports_ through finish().
    const std::vector<EventTapRef> ports = ports_;
    for (const EventTapRef& port : ports) {
        RunLoopSourceRef source = events.createRunLoopSource(port, 0);
        if (!source) {
            finish(false);
            scheduleTimeout();
            return;
        }
        sources_.push_back(source);
        events.addToMainRunLoop(source);
        events.enableTap(port, true);
    }

    EventRef probe = events.createEvent(nullptr);
    if (!probe) {
        finish(false);
    } else {
        probe->setIntegerValueField(EventField::eventSourceUserData, token_);
        events.postToPid(pid_, probe);
    }
    scheduleTimeout();
}

EventRef WindowEventDelivery::processTapCallback(EventType type, const EventRef& received,
                                                 void* userInfo) {
    auto* self = static_cast<WindowEventDelivery*>(userInfo);
    if (!self || !received) return received;
    if (type != EventType::null ||
        received->integerValueField(EventField::eventSourceUserData) != self->token_) {
        return received;
    }
    if (!self->ports_.empty()) self->platform_.events.enableTap(self->ports_.front(), false);
    self->platform_.events.post(EventTapLocation::session, self->event_);
    // The probe was only a signal that the process stream is live; the process
    // itself must never see it.
    return nullptr;
}

EventRef WindowEventDelivery::sessionTapCallback(EventType type, const EventRef& received,
                                                 void* userInfo) {
    auto* self = static_cast<WindowEventDelivery*>(userInfo);
    if (!self || !received) return received;
    const Event& expected = *self->event_;
    if (type != expected.type() ||
        received->integerValueField(EventField::eventSourceUserData) !=
            expected.integerValueField(EventField::eventSourceUserData)) {
        return received;
    }
    if (!self->ports_.empty()) self->platform_.events.enableTap(self->ports_.back(), false);
    self->platform_.events.postToPid(self->pid_, self->event_);
    self->platform_.dispatch.main().post([keep = self->shared_from_this()] { keep->finish(true); });
    return received;
}

void WindowEventDelivery::finish(bool delivered) {
    if (!completion_) return;
    std::function<void(bool)> report = std::exchange(completion_, nullptr);

    Events& events = platform_.events;
    for (const EventTapRef& port : ports_) {
        events.enableTap(port, false);
        events.invalidate(port);
    }
    for (const RunLoopSourceRef& source : sources_) events.removeFromMainRunLoop(source);
    ports_.clear();
    sources_.clear();

    report(delivered);
}

}  // namespace velomar
