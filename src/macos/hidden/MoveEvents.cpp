/*
 * Builds the press, drop and cancel release of one move in advance, so a failed creation ends the
 * attempt before anything is posted. A local helper fills each event from the plan; create()
 * gathers them in one object together with their source and then relaxes the input suppression.
 * Nothing here posts an event.
 */
#include "macos/hidden/MoveEvents.h"

#include "macos/hidden/RandomStamp.h"

namespace velomar {

namespace {

// The same mask goes to both suppression states below; a kind of input left out of it could be
// held back while such a state lasts.
constexpr EventFilterMask permitLocalInput = event_filter::permitLocalMouseEvents |
                                             event_filter::permitLocalKeyboardEvents |
                                             event_filter::permitSystemDefinedEvents;

// Returns null when no event could be made, which create() turns into an absent result. The flags
// replace those of the new event, so the 0 passed for both releases clears modifiers; only the
// press carries Command.
EventRef makeEvent(Events& events, const EventSourceRef& source, EventType type, Point location,
                   EventFlags flags, ProcessID pid, WindowID window, Random& random) {
    EventRef event = events.createMouseEvent(source, type, location, MouseButton::left);
    if (!event) return nullptr;
    event->setFlags(flags);
    event->setIntegerValueField(EventField::eventTargetUnixProcessID, pid);
    // Drop and cancel are both left-button releases, so a tap comparing type and this field can
    // tell them apart only by their separate stamps.
    event->setIntegerValueField(EventField::eventSourceUserData, randomStamp(random));
    // The window fields tell the status bar which item the click is about.
    event->setIntegerValueField(EventField::mouseEventWindowUnderMousePointer, window);
    event->setIntegerValueField(EventField::mouseEventWindowUnderMousePointerThatCanHandleThisEvent,
                                window);
    event->setIntegerValueField(EventField::mouseEventWindowNumber, window);
    return event;
}

}  // namespace

std::optional<MoveEvents> MoveEvents::create(Events& events, Random& random, const Plan& plan) {
    MoveEvents made;
    made.source_ = events.createSource(EventSourceStateID::hidSystemState);
    if (!made.source_) return std::nullopt;

    made.press_ = makeEvent(events, made.source_, EventType::leftMouseDown, plan.pressPoint,
                            event_flag::command, plan.pid, plan.sourceWindow, random);
    if (!made.press_) return std::nullopt;
    made.drop_ = makeEvent(events, made.source_, EventType::leftMouseUp, plan.dropPoint, 0,
                           plan.pid, plan.targetWindow, random);
    if (!made.drop_) return std::nullopt;
    // Unlike the drop, this release names the source window, the same one the press names.
    made.cancel_ = makeEvent(events, made.source_, EventType::leftMouseUp, plan.cancelPoint, 0,
                             plan.pid, plan.sourceWindow, random);
    if (!made.cancel_) return std::nullopt;

    // Without this the system would swallow the user's own mouse and keyboard for a
    // while after each synthetic event.
    events.setLocalEventsSuppressionInterval(made.source_, 0);
    // This source is optional: when it is absent the three events are still returned, just without
    // these filter settings.
    made.suppression_ = events.createSource(EventSourceStateID::combinedSessionState);
    if (made.suppression_) {
        events.setLocalEventsFilterDuringSuppressionState(made.suppression_, permitLocalInput,
                                                          EventSuppressionState::remoteMouseDrag);
        events.setLocalEventsFilterDuringSuppressionState(
            made.suppression_, permitLocalInput, EventSuppressionState::suppressionInterval);
        events.setLocalEventsSuppressionInterval(made.suppression_, 0);
    }
    return made;
}

}  // namespace velomar
