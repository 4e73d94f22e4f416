#include "app/qt/PopoverAccessibility.h"

#include "app/qt/ApplicationAccessibility.h"
#include "app/qt/PopoverWindow.h"

#include <QAccessibleWidget>

namespace velomar {
namespace {

QAccessibleInterface* popoverFactory(const QString&, QObject* object) {
    if (auto* popover = dynamic_cast<PopoverWindow*>(object)) {
        return new QAccessibleWidget(popover, QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

namespace PopoverAccessibility {

void install() {
    ApplicationAccessibility::install();
    static const bool installed = [] {
        QAccessible::installFactory(popoverFactory);
        return true;
    }();
    (void)installed;
}

void activationChanged(PopoverWindow& popover) {
    // A screen reader announces a window when it is activated; whether it now is,
    // it reads from the window.
    QAccessible::State changed;
    changed.active = true;
    QAccessibleStateChangeEvent event(&popover, changed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace PopoverAccessibility
}  // namespace velomar
