/*
 * Answers Accessibility requests out of the shared world state. A request for attributes or
 * actions turns its reference back into a SimElement, then passes enter(), which checks trust,
 * process and item under the world's lock and waits out a hang outside it. A second locked step
 * then looks everything up anew, since the desktop may have changed in between, and builds the
 * answer from the scenario's setup. Elements carry a pid and, for items, a key rather than
 * pointers into the world, so one that has gone stale is noticed on lookup. Setting a timeout
 * touches the element alone and passes no gate.
 */
#include "simulator/SimAccessibility.h"

#include "simulator/SimElement.h"
#include "simulator/SimWorldState.h"

#include <chrono>

namespace velomar::sim {

namespace {

// The extras menu bar element of an application, shared across requests.
ElementRef extrasBarElement(SimWorldData& data, ProcessID pid) {
    // Indexing leaves a null slot for a pid not seen before, which the next line fills. This
    // writes to the world's data, so the function has to run inside with().
    auto& e = data.extrasBarElements[pid];
    if (!e) e = std::make_shared<const SimElement>(SimElement::Kind::extrasMenuBar, pid);
    return e;
}

// Three outcomes: nullValue gives noValue, a plain value gives success with that value, and an
// attribute with neither gives success without a value. Callers therefore have to look at the
// value even after success.
AXCopyResult attributeOf(const StatusItemSetup::Attribute& a) {
    if (a.nullValue) return {AXError::noValue, std::nullopt};
    // A key the scenario leaves out is answered as present but empty.
    return {AXError::success, a.value};
}

// `position` tells which of the two geometry attributes was asked for. With a frame at (100, 0)
// sized 24 by 22 and position true, present gives the point (100, 0), wrongType gives the size 24
// by 22, and notAXValue gives the frame as text. A missing frame comes first and gives noValue
// whatever the kind.
AXCopyResult geometryOf(GeometryAttribute kind, const std::optional<Rect>& frame, bool position) {
    if (!frame) return {AXError::noValue, std::nullopt};
    const AXValue point = AXValue::ofPoint(frame->origin);
    const AXValue size = AXValue::ofSize(frame->size);
    switch (kind) {
        case GeometryAttribute::present:
            return {AXError::success, Value(position ? point : size)};
        case GeometryAttribute::missing:
            return {AXError::noValue, std::nullopt};
        case GeometryAttribute::wrongType:
            return {AXError::success, Value(position ? size : point)};
        case GeometryAttribute::notAXValue:
            return {AXError::success, Value(frame->text())};
    }
    // Reached only when `kind` holds none of the four enumerators, as each of them returns above.
    return {AXError::failure, std::nullopt};
}

// The cast gives null for a null reference as well as for an element of another implementation, so
// one null check in the callers covers both and becomes illegalArgument.
const SimElement* simElement(const ElementRef& element) {
    return dynamic_cast<const SimElement*>(element.get());
}

}  // namespace

// The world is held as const, yet with() hands out mutable data; that is how requests here fill
// the element caches and record presses.
SimAccessibility::SimAccessibility(std::shared_ptr<const SimWorldState> world)
    : world_(std::move(world)) {}

// The cache is looked up by key alone and `pid` matters only when the element is first made, so
// callers must pass the pid of the item's own process. Needs the world's lock, as it may add an
// entry.
ElementRef SimAccessibility::itemElement(SimWorldData& data, ProcessID pid, std::uint64_t key) {
    auto& e = data.itemElements[key];
    if (!e) e = std::make_shared<const SimElement>(SimElement::Kind::item, pid, key);
    return e;
}

bool SimAccessibility::isProcessTrusted() const {
    return world_->with([](SimWorldData& d) { return d.scenario.self.trusted; });
}

// Checks neither trust nor whether the process runs; a bad pid shows up with the first request on
// the element.
ElementRef SimAccessibility::createApplication(ProcessID pid) {
    return std::make_shared<const SimElement>(SimElement::Kind::application, pid);
}

// The order of the checks decides the error: without trust the answer is apiDisabled, even for a
// process that has quit. `error` is written only on the paths that return refused.
SimAccessibility::Gate SimAccessibility::admit(const SimElement& element, AXError& error) const {
    return world_->with([&](SimWorldData& d) {
        if (!d.scenario.self.trusted) {
            error = AXError::apiDisabled;
            return Gate::refused;
        }
        // The own process is let through before the search among applications, so it is not
        // mistaken for one that is gone or hanging. Its items are not checked here;
        // copyAttributeValue does that itself.
        if (element.pid() == d.scenario.self.pid) return Gate::open;
        const auto* app = d.runningApp(element.pid());
        if (app == nullptr) {
            // The process is gone (or never was): its application element cannot
            // reach it, and elements inside it are stale.
            error = element.kind() == SimElement::Kind::application ? AXError::cannotComplete
                                                                    : AXError::invalidUIElement;
            return Gate::refused;
        }
        // An item can go while its application runs on, so a live pid is not enough: the key must
        // still be found.
        if (element.kind() == SimElement::Kind::item && d.findItem(element.itemKey()) == nullptr) {
            error = AXError::invalidUIElement;
            return Gate::refused;
        }
        return app->setup.hangs ? Gate::hangs : Gate::open;
    });
}

void SimAccessibility::hang(const SimElement& element) const {
    // Outside the lock: the caller's task is busy, everyone else goes on.
    // The timeout arrives as a float (0.2f is 0.2000000030 s): to the microsecond it
    // is what the caller meant.
    const auto seconds = std::chrono::duration<double>(element.timeout());
    world_->clock().blockFor(std::chrono::round<std::chrono::microseconds>(seconds));
}

AXError SimAccessibility::enter(const SimElement& element) const {
    AXError error = AXError::success;
    switch (admit(element, error)) {
        case Gate::refused:
            return error;
        case Gate::hangs:
            hang(element);
            // The world is not asked again after the wait, so a hang in force on admission fails
            // the request even if it was lifted in the meantime.
            return AXError::cannotComplete;
        case Gate::open:
            break;
    }
    return AXError::success;
}

AXCopyResult SimAccessibility::copyAttributeValue(const ElementRef& ref,
                                                  std::string_view attribute) {
    const auto* element = simElement(ref);
    if (element == nullptr) return {AXError::illegalArgument, std::nullopt};
    if (AXError refused = enter(*element); refused != AXError::success) {
        return {refused, std::nullopt};
    }
    return world_->with([&](SimWorldData& d) -> AXCopyResult {
        const bool self = element->pid() == d.scenario.self.pid;
        // Inside the own process this lookup does not matter; the branches below read `app` only
        // when `self` is false, and the check that follows has then ruled out null.
        auto* app = d.runningApp(element->pid());
        // The process may have quit since the request was admitted.
        if (!self && app == nullptr) return {AXError::cannotComplete, std::nullopt};
        // Without status items the application answers noValue for its extras menu bar, not an
        // empty bar. An extras element handed out earlier still answers, with an empty list of
        // children.
        const bool hasItems = self ? !d.ownItems.empty() : (app != nullptr && !app->items.empty());
        switch (element->kind()) {
            case SimElement::Kind::application:
                if (attribute == ax::extrasMenuBar) {
                    if (!hasItems) return {AXError::noValue, std::nullopt};
                    return {AXError::success, Value(extrasBarElement(d, element->pid()))};
                }
                if (attribute == ax::role) return {AXError::success, Value("AXApplication")};
                if (attribute == ax::title) {
                    if (self) return {AXError::success, Value("Velomar")};
                    if (app->setup.name) return {AXError::success, Value(*app->setup.name)};
                    return {AXError::noValue, std::nullopt};
                }
                return {AXError::attributeUnsupported, std::nullopt};
            case SimElement::Kind::extrasMenuBar:
                if (attribute == ax::role) return {AXError::success, Value("AXMenuBar")};
                if (attribute == ax::children) {
                    // Own items come in the order of the ownItems container, others in the order
                    // of the application's list. itemElement returns the cached element, so two
                    // requests yield the same pointers for the same items.
                    ValueArray children;
                    children.reserve(self ? d.ownItems.size() : app->items.size());
                    if (self) {
                        for (const auto& [key, own] : d.ownItems) {
                            children.emplace_back(itemElement(d, element->pid(), key));
                        }
                    } else {
                        for (const auto& item : app->items) {
                            children.emplace_back(itemElement(d, element->pid(), item.key));
                        }
                    }
                    return {AXError::success, Value(std::move(children))};
                }
                return {AXError::attributeUnsupported, std::nullopt};
            // Leaves the switch; everything below it deals with item elements.
            case SimElement::Kind::item:
                break;
        }
        if (self) {
            auto it = d.ownItems.find(element->itemKey());
            // This is where a stale own item is caught, because admit() opens the gate for the own
            // process without looking at keys.
            if (it == d.ownItems.end()) return {AXError::invalidUIElement, std::nullopt};
            const auto& own = it->second;
            if (attribute == ax::role)
                return {AXError::success, Value(std::string(ax::menuBarItemRole))};
            if (attribute == ax::title) return {AXError::success, Value(own.title)};
            if (attribute == ax::description)
                return {AXError::success, Value(own.accessibilityLabel)};
            if (attribute == ax::help) return {AXError::success, Value(own.toolTip)};
            if (attribute == ax::position || attribute == ax::size) {
                const auto* w = d.window(own.window);
                // An own item can be listed while it has no window; its geometry is then absent,
                // though the item itself is valid.
                if (w == nullptr) return {AXError::noValue, std::nullopt};
                return geometryOf(GeometryAttribute::present, w->frame, attribute == ax::position);
            }
            return {AXError::attributeUnsupported, std::nullopt};
        }
        // Filled in by findItem along with the item, because accessibilityFrame needs the
        // application as well.
        AppState* owner = nullptr;
        const auto* item = d.findItem(element->itemKey(), &owner);
        if (item == nullptr) return {AXError::invalidUIElement, std::nullopt};
        const auto& setup = item->setup;
        if (attribute == ax::role) return attributeOf(setup.role);
        if (attribute == ax::title) return attributeOf(setup.title);
        if (attribute == ax::description) return attributeOf(setup.description);
        if (attribute == ax::help) return attributeOf(setup.help);
        if (attribute == ax::identifier) return attributeOf(setup.identifier);
        if (attribute == ax::position) {
            // Position and size each have their own GeometryAttribute, so a scenario can give an
            // item a proper position and a missing or mistyped size.
            return geometryOf(setup.position, d.accessibilityFrame(*owner, *item), true);
        }
        if (attribute == ax::size) {
            return geometryOf(setup.size, d.accessibilityFrame(*owner, *item), false);
        }
        return {AXError::attributeUnsupported, std::nullopt};
    });
}

// Elements other than items, and an item that went after admission, give success with an empty
// list rather than an error.
AXCopyResult SimAccessibility::copyActionNames(const ElementRef& ref) {
    const auto* element = simElement(ref);
    if (element == nullptr) return {AXError::illegalArgument, std::nullopt};
    if (AXError refused = enter(*element); refused != AXError::success) {
        return {refused, std::nullopt};
    }
    return world_->with([&](SimWorldData& d) -> AXCopyResult {
        ValueArray names;
        if (element->kind() == SimElement::Kind::item) {
            if (element->pid() == d.scenario.self.pid) {
                names.emplace_back(std::string(ax::pressAction));
            } else if (const auto* item = d.findItem(element->itemKey())) {
                for (const auto& [name, code] : item->setup.actions) names.emplace_back(name);
            }
        }
        return {AXError::success, Value(std::move(names))};
    });
}

// The first action of that name in the setup decides the outcome, and its stored code is returned
// as the result. A name not listed gives actionUnsupported and leaves no record.
AXError SimAccessibility::performAction(const ElementRef& ref, std::string_view action) {
    const auto* element = simElement(ref);
    if (element == nullptr) return AXError::illegalArgument;
    if (AXError refused = enter(*element); refused != AXError::success) return refused;
    return world_->with([&](SimWorldData& d) {
        if (element->kind() != SimElement::Kind::item || element->pid() == d.scenario.self.pid) {
            return AXError::actionUnsupported;
        }
        const auto* item = d.findItem(element->itemKey());
        if (item == nullptr) return AXError::invalidUIElement;
        for (const auto& [name, code] : item->setup.actions) {
            if (name != action) continue;
            const auto result = static_cast<AXError>(code);
            const bool opened = result == AXError::success;
            // Failing presses are recorded too. The index is the item's place at this moment,
            // while the key used elsewhere does not depend on its place.
            d.presses.push_back(
                {element->pid(), d.itemIndex(item->key), std::string(action), result, opened});
            if (opened) d.openMenuOf(item->key);
            return result;
        }
        return AXError::actionUnsupported;
    });
}

AXError SimAccessibility::setMessagingTimeout(const ElementRef& ref, float seconds) {
    const auto* element = simElement(ref);
    // Written as a negation so that NaN, for which each comparison is false, is refused along with
    // negative numbers.
    if (element == nullptr || !(seconds >= 0)) return AXError::illegalArgument;
    // Zero restores the platform's default.
    element->setTimeout(seconds == 0 ? SimElement::defaultTimeout : seconds);
    return AXError::success;
}

}  // namespace velomar::sim
