/*
 * Plays the event service of the simulated desktop: it creates event sources, events, taps and run
 * loop sources, and carries posted events to the taps that match. The tap and run loop source
 * handles hold just a key, while their real state sits in the world's maps and is read and changed
 * inside `with`. Posting writes a log entry at once and queues the delivery on the main scheduler.
 * Delivery picks the tap ids inside `with`, runs the callbacks outside it, and hands a
 * process-directed event that survives them to the target. A callback runs only while its tap is
 * enabled, not invalidated and has a source in the run loop.
 */
#include "simulator/SimEvents.h"

#include "simulator/SimWorldState.h"

#include <vector>

namespace velomar::sim {

namespace {

// Carries the state ID it was created with and counts itself as live. The counters are shared, so
// the handle can still count down after the world is gone.
class SimEventSource final : public EventSource {
public:
    SimEventSource(EventSourceStateID state, std::shared_ptr<SimCounters> counters)
        : state_(state), counters_(std::move(counters)) {
        ++counters_->eventSources;
    }
    ~SimEventSource() override { --counters_->eventSources; }

    EventSourceStateID state() const { return state_; }

private:
    EventSourceStateID state_;
    std::shared_ptr<SimCounters> counters_;
};

// A source that is null or of another class fails the cast and reads as hidSystemState.
EventSourceStateID stateOf(const EventSourceRef& source) {
    const auto* sim = dynamic_cast<const SimEventSource*>(source.get());
    return sim ? sim->state() : EventSourceStateID::hidSystemState;
}

// Owner's handle to a TapState. The world is held weakly, so a handle that outlives it only
// adjusts the counter, and a kept handle doesn't keep the desktop's state alive.
class SimEventTap final : public EventTap {
public:
    SimEventTap(std::uint64_t id, std::weak_ptr<const SimWorldState> world,
                std::shared_ptr<SimCounters> counters)
        : id_(id), world_(std::move(world)), counters_(std::move(counters)) {
        ++counters_->taps;
    }
    ~SimEventTap() override {
        --counters_->taps;
        if (auto world = world_.lock()) {
            world->with([this](SimWorldData& d) {
                // A source still in the run loop keeps the port alive, but nobody
                // owns the tap any more: its callback's data may be gone, so it
                // must neither run nor count as an enabled tap.
                for (const auto& [sid, source] : d.sources) {
                    if (source.tap == id_ && source.inRunLoop) {
                        if (auto tap = d.taps.find(id_); tap != d.taps.end()) {
                            tap->second.enabled = false;
                        }
                        return;
                    }
                }
                // With no source in the run loop, the entry can go. A source that still names this
                // id then finds no tap and has no effect.
                d.taps.erase(id_);
            });
        }
    }
    std::uint64_t id() const { return id_; }

private:
    std::uint64_t id_;
    std::weak_ptr<const SimWorldState> world_;
    std::shared_ptr<SimCounters> counters_;
};

// Owner's handle to a SourceState, built like SimEventTap: a key, a weak world and shared
// counters.
class SimRunLoopSource final : public RunLoopSource {
public:
    SimRunLoopSource(std::uint64_t id, std::weak_ptr<const SimWorldState> world,
                     std::shared_ptr<SimCounters> counters)
        : id_(id), world_(std::move(world)), counters_(std::move(counters)) {
        ++counters_->runLoopSources;
    }
    ~SimRunLoopSource() override {
        --counters_->runLoopSources;
        if (auto world = world_.lock()) {
            world->with([this](SimWorldData& d) {
                // The run loop retains what was added to it and never removed.
                auto it = d.sources.find(id_);
                if (it != d.sources.end() && !it->second.inRunLoop) d.sources.erase(it);
            });
        }
    }
    std::uint64_t id() const { return id_; }

private:
    std::uint64_t id_;
    std::weak_ptr<const SimWorldState> world_;
    std::shared_ptr<SimCounters> counters_;
};

// A range check on the numeric values, so it depends on EventType keeping the mouse types it
// should accept between these two.
bool isMouseEvent(EventType type) {
    const auto t = static_cast<std::uint32_t>(type);
    return t >= static_cast<std::uint32_t>(EventType::leftMouseDown) &&
           t <= static_cast<std::uint32_t>(EventType::rightMouseDragged);
}

// Bit n of the mask stands for the type with value n: mask 6 (bits 1 and 2) accepts values 1 and 2
// but not 3. The check against 64 comes first because a shift by the full width or more is
// undefined.
bool maskMatches(EventMask mask, EventType type) {
    const auto t = static_cast<std::uint32_t>(type);
    return t < 64 && (mask & (EventMask{1} << t)) != 0;
}

// Copy of what a tap's turn needs, taken inside `with`, so that the callback can run afterwards
// without a reference into the tap map, which it may itself change.
struct Callback {
    EventTapCallback callback;
    void* userInfo;
    bool listenOnly;
};

// Runs the taps one by one, re-reading each tap's state right before its turn: an
// earlier callback may have switched a later tap off. Answers the event to pass on,
// or null when a tap swallowed it.
EventRef runTaps(const SimWorldState& world, const std::vector<std::uint64_t>& ids,
                 EventRef event) {
    for (const auto id : ids) {
        // Read anew for each tap: an earlier one may have replaced the event with one of another
        // type, and the mask must be matched against that.
        const auto type = event->type();
        auto callback = world.with([&](SimWorldData& d) -> std::optional<Callback> {
            auto it = d.taps.find(id);
            if (it == d.taps.end()) return std::nullopt;
            const auto& tap = it->second;
            if (!tap.enabled || tap.invalidated || !maskMatches(tap.mask, type)) {
                return std::nullopt;
            }
            bool inRunLoop = false;
            // One source in the run loop is enough, however many were created for the tap.
            for (const auto& [sid, source] : d.sources)
                inRunLoop |= source.tap == id && source.inRunLoop;
            if (!inRunLoop) return std::nullopt;
            return Callback{tap.callback, tap.userInfo, tap.options == EventTapOptions::listenOnly};
        });
        if (!callback || callback->callback == nullptr) continue;
        EventRef result = callback->callback(type, event, callback->userInfo);
        // The result of a listen-only tap is ignored, even a null one, so it can neither swallow
        // nor replace the event.
        if (callback->listenOnly) continue;
        if (!result) return nullptr;
        event = std::move(result);
    }
    return event;
}

// The own process is accepted without being among the running applications. Another target that
// isn't running or ignores events loses the event here, before any tap sees it.
void deliverToPid(const SimWorldState& world, ProcessID pid, EventRef event) {
    auto taps = world.with([&](SimWorldData& d) -> std::optional<std::vector<std::uint64_t>> {
        if (pid != d.scenario.self.pid) {
            const auto* app = d.runningApp(pid);
            if (app == nullptr || app->setup.ignoresEvents) return std::nullopt;
        }
        std::vector<std::uint64_t> ids;
        for (const auto& [id, tap] : d.taps) {
            if (tap.forPid && tap.pid == pid) ids.push_back(id);
        }
        // An empty list differs from nullopt: without taps the event passes through runTaps
        // unchanged and is still received.
        return ids;
    });
    if (!taps) return;
    event = runTaps(world, *taps, std::move(event));
    if (!event) return;
    world.with([&](SimWorldData& d) {
        // The callbacks ran outside `with`, so the target may have quit in the meantime and is
        // looked up again.
        if (pid != d.scenario.self.pid && d.runningApp(pid) == nullptr) return;
        d.receive(pid, *event, d.latest);
    });
}

// The cursor moves before the taps run, so a mouse event moves it even if a tap swallows it. What
// runTaps returns is dropped: a session post isn't handed on to a process here.
void deliverToSession(const SimWorldState& world, EventTapLocation location, EventRef event) {
    auto taps = world.with([&](SimWorldData& d) {
        if (isMouseEvent(event->type())) d.cursor = event->location();
        std::vector<std::uint64_t> ids;
        for (const auto& [id, tap] : d.taps) {
            if (!tap.forPid && tap.location == location) ids.push_back(id);
        }
        return ids;
    });
    runTaps(world, taps, std::move(event));
}

PostedEvent logEntry(const Event& e) {
    PostedEvent p;
    p.type = e.type();
    p.location = e.location();
    p.flags = e.flags();
    for (auto field :
         {EventField::mouseEventNumber, EventField::mouseEventClickState,
          EventField::mouseEventButtonNumber, EventField::eventTargetUnixProcessID,
          EventField::eventSourceUnixProcessID, EventField::eventSourceUserData,
          EventField::mouseEventWindowNumber, EventField::mouseEventWindowUnderMousePointer,
          EventField::mouseEventWindowUnderMousePointerThatCanHandleThisEvent}) {
        // Zero values are left out, so a field missing from the log entry means it was zero.
        if (const auto v = e.integerValueField(field); v != 0) p.fields[field] = v;
    }
    return p;
}

}  // namespace

SimEvents::SimEvents(std::shared_ptr<const SimWorldState> world, Scheduler& main)
    : world_(std::move(world)), main_(main) {}

EventSourceRef SimEvents::createSource(EventSourceStateID state) {
    if (world_->with([](SimWorldData& d) { return d.scenario.faults.eventSourceCreation; })) {
        return nullptr;
    }
    return std::make_shared<SimEventSource>(state, world_->counters());
}

// The deleter holds the counters itself, so an event is counted as live until its last reference
// goes, even if that is after this object's end.
EventRef SimEvents::makeEvent(EventType type, Point location, MouseButton button) {
    auto counters = world_->counters();
    ++counters->events;
    return EventRef(new Event(type, location, button), [counters](Event* e) {
        --counters->events;
        delete e;
    });
}

EventRef SimEvents::createMouseEvent(const EventSourceRef&, EventType type, Point location,
                                     MouseButton button) {
    if (world_->with([](SimWorldData& d) { return d.scenario.faults.eventCreation; })) {
        return nullptr;
    }
    return makeEvent(type, location, button);
}

// The new event carries the cursor position as of this call. A mouse event posted to the session
// but not yet delivered hasn't moved the cursor, so its location doesn't show here.
EventRef SimEvents::createEvent(const EventSourceRef&) {
    auto cursor = world_->with([](SimWorldData& d) -> std::optional<Point> {
        if (d.scenario.faults.eventCreation || d.scenario.faults.cursorLocationUnreadable) {
            return std::nullopt;
        }
        return d.cursor;
    });
    if (!cursor) return nullptr;
    return makeEvent(EventType::null, *cursor, MouseButton::left);
}

void SimEvents::setLocalEventsSuppressionInterval(const EventSourceRef& source, double seconds) {
    if (!source) return;
    world_->with([&](SimWorldData& d) {
        // Only recorded, not applied to delivery in this class. The size of the post log places
        // the setting in time: 3 means it was made after the third post and before the fourth.
        d.suppression.push_back({stateOf(source), seconds, 0,
                                 EventSuppressionState::suppressionInterval, d.posted.size()});
    });
}

void SimEvents::setLocalEventsFilterDuringSuppressionState(const EventSourceRef& source,
                                                           EventFilterMask filter,
                                                           EventSuppressionState state) {
    if (!source) return;
    world_->with([&](SimWorldData& d) {
        d.suppression.push_back({stateOf(source), std::nullopt, filter, state, d.posted.size()});
    });
}

void SimEvents::post(EventTapLocation location, const EventRef& event) {
    if (!event) return;
    world_->with([&](SimWorldData& d) {
        auto entry = logEntry(*event);
        entry.where = PostedEvent::Where::session;
        entry.tapLocation = location;
        d.posted.push_back(std::move(entry));
    });
    // The log entry above is a copy made at posting, while the queued delivery shares the event
    // object. Capturing the world keeps it alive until the delivery has run.
    main_.post([world = world_, location, event] { deliverToSession(*world, location, event); });
}

void SimEvents::postToPid(ProcessID pid, const EventRef& event) {
    if (!event) return;
    world_->with([&](SimWorldData& d) {
        auto entry = logEntry(*event);
        entry.where = PostedEvent::Where::pid;
        entry.pid = pid;
        d.posted.push_back(std::move(entry));
    });
    main_.post([world = world_, pid, event] { deliverToPid(*world, pid, event); });
}

// Shared by both kinds of tap; `forPid` decides whether delivery matches on the pid or on the
// location, and the other value is just a filler. Null when the matching fault is set or trust is
// missing.
EventTapRef SimEvents::makeTap(bool forPid, ProcessID pid, EventTapLocation location,
                               EventTapOptions options, EventMask mask, EventTapCallback callback,
                               void* userInfo) {
    auto id = world_->with([&](SimWorldData& d) -> std::optional<std::uint64_t> {
        const bool fails =
            forPid ? d.scenario.faults.processTapCreation : d.scenario.faults.sessionTapCreation;
        // Taps need the Accessibility permission.
        if (fails || !d.scenario.self.trusted) return std::nullopt;
        // Taps and run loop sources draw their keys from the same counter.
        const auto key = d.nextKey++;
        TapState tap;
        tap.forPid = forPid;
        tap.pid = pid;
        tap.location = location;
        tap.options = options;
        tap.mask = mask;
        tap.callback = callback;
        tap.userInfo = userInfo;
        d.taps.emplace(key, tap);
        return key;
    });
    if (!id) return nullptr;
    return std::make_shared<SimEventTap>(*id, world_, world_->counters());
}

EventTapRef SimEvents::createTap(EventTapLocation location, EventTapPlacement,
                                 EventTapOptions options, EventMask mask, EventTapCallback callback,
                                 void* userInfo) {
    return makeTap(false, 0, location, options, mask, callback, userInfo);
}

EventTapRef SimEvents::createTapForPid(ProcessID pid, EventTapPlacement, EventTapOptions options,
                                       EventMask mask, EventTapCallback callback, void* userInfo) {
    return makeTap(true, pid, EventTapLocation::session, options, mask, callback, userInfo);
}

// Has no effect on an invalidated tap, so invalidation is final.
void SimEvents::enableTap(const EventTapRef& tap, bool enabled) {
    const auto* t = dynamic_cast<const SimEventTap*>(tap.get());
    if (t == nullptr) return;
    world_->with([&](SimWorldData& d) {
        auto it = d.taps.find(t->id());
        if (it != d.taps.end() && !it->second.invalidated) it->second.enabled = enabled;
    });
}

void SimEvents::invalidate(const EventTapRef& tap) {
    const auto* t = dynamic_cast<const SimEventTap*>(tap.get());
    if (t == nullptr) return;
    world_->with([&](SimWorldData& d) {
        auto it = d.taps.find(t->id());
        if (it == d.taps.end()) return;
        it->second.invalidated = true;
        it->second.enabled = false;
    });
}

// A new source starts outside the run loop, so the tap stays silent until addToMainRunLoop. The
// order argument is ignored.
RunLoopSourceRef SimEvents::createRunLoopSource(const EventTapRef& tap, int) {
    const auto* t = dynamic_cast<const SimEventTap*>(tap.get());
    if (t == nullptr) return nullptr;
    auto id = world_->with([&](SimWorldData& d) -> std::optional<std::uint64_t> {
        // A reference, so the countdown persists in the scenario. Starting at 2, two creations
        // succeed and leave 0, and the third fails; when absent there is no limit.
        auto& before = d.scenario.faults.runLoopSourcesBeforeFailure;
        if (d.scenario.faults.runLoopSourceCreation || (before && *before <= 0) ||
            !d.taps.contains(t->id())) {
            return std::nullopt;
        }
        if (before) --*before;
        const auto key = d.nextKey++;
        d.sources.emplace(key, SourceState{t->id(), false});
        return key;
    });
    if (!id) return nullptr;
    return std::make_shared<SimRunLoopSource>(*id, world_, world_->counters());
}

void SimEvents::addToMainRunLoop(const RunLoopSourceRef& source) {
    const auto* s = dynamic_cast<const SimRunLoopSource*>(source.get());
    if (s == nullptr) return;
    world_->with([&](SimWorldData& d) {
        if (auto it = d.sources.find(s->id()); it != d.sources.end()) it->second.inRunLoop = true;
    });
}

// Only clears the flag; the entry itself goes when the source handle is destroyed. Doing this
// before the tap handle is released lets that destructor erase the tap instead of leaving it
// behind disabled.
void SimEvents::removeFromMainRunLoop(const RunLoopSourceRef& source) {
    const auto* s = dynamic_cast<const SimRunLoopSource*>(source.get());
    if (s == nullptr) return;
    world_->with([&](SimWorldData& d) {
        if (auto it = d.sources.find(s->id()); it != d.sources.end()) it->second.inRunLoop = false;
    });
}

}  // namespace velomar::sim
