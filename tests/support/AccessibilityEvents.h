#pragma once

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAccessible>
#include <QAccessibleEvent>
#include <QString>

#include <string>
#include <vector>

namespace velomar::test {

// What a screen reader is told while one of these lives: Qt's accessibility updates,
// recorded with the element they are about, instead of reaching a platform bridge
// (there is none offscreen). Accessibility counts as active meanwhile, as it does when
// a screen reader listens; Qt's own accessibility tests switch it on the same way,
// through the platform integration. One at a time.
class AccessibilityEvents {
public:
    struct Event {
        QAccessible::Event type;
        QString name;
        QAccessible::Role role;
        // For a state change, which states changed.
        QAccessible::State changed;
    };

    AccessibilityEvents() {
        events() = {};
        previous_ = QAccessible::installUpdateHandler(&record);
        setActive(true);
    }
    ~AccessibilityEvents() {
        setActive(false);
        QAccessible::installUpdateHandler(previous_);
    }
    AccessibilityEvents(const AccessibilityEvents&) = delete;
    AccessibilityEvents& operator=(const AccessibilityEvents&) = delete;

    const std::vector<Event>& all() const { return events(); }
    void clear() { events().clear(); }

    std::vector<Event> of(QAccessible::Event type) const {
        std::vector<Event> found;
        for (const Event& event : events()) {
            if (event.type == type) found.push_back(event);
        }
        return found;
    }
    // In UTF-8, so that a failing expectation prints them readably.
    std::vector<std::string> namesOf(QAccessible::Event type) const {
        std::vector<std::string> names;
        for (const Event& event : of(type)) names.push_back(event.name.toStdString());
        return names;
    }

private:
    static void setActive(bool active) {
        if (QPlatformAccessibility* platform =
                QGuiApplicationPrivate::platformIntegration()->accessibility()) {
            platform->setActive(active);
        }
    }
    static std::vector<Event>& events() {
        static std::vector<Event> recorded;
        return recorded;
    }
    static void record(QAccessibleEvent* event) {
        Event entry{event->type(), {}, QAccessible::NoRole, {}};
        // An element that is going away is not asked anything.
        QAccessibleInterface* element =
            event->type() == QAccessible::ObjectDestroyed ? nullptr : event->accessibleInterface();
        if (element != nullptr && element->isValid()) {
            entry.name = element->text(QAccessible::Name);
            entry.role = element->role();
        }
        if (event->type() == QAccessible::StateChanged) {
            entry.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
        }
        events().push_back(entry);
    }

    QAccessible::UpdateHandler previous_ = nullptr;
};

}  // namespace velomar::test
