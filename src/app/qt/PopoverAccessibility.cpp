#include "app/qt/PopoverAccessibility.h"

#include "app/qt/PopoverWindow.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>

namespace velomar {
namespace {

// The shown popovers Qt leaves out of the application's windows: those that are popups.
QList<PopoverWindow*> shownPopovers() {
    QList<PopoverWindow*> shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* popover = dynamic_cast<PopoverWindow*>(window);
        if (popover != nullptr && popover->isVisible() &&
            popover->kind() == PopoverWindow::Kind::popup) {
            shown.append(popover);
        }
    }
    return shown;
}

// The application with its shown popup popovers after its other windows.
class ApplicationAccessible final : public QAccessibleApplication {
public:
    int childCount() const override {
        return QAccessibleApplication::childCount() + static_cast<int>(shownPopovers().size());
    }
    QAccessibleInterface* child(int index) const override {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows) return QAccessibleApplication::child(index);
        const QList<PopoverWindow*> popovers = shownPopovers();
        const qsizetype at = index - windows;
        return at < popovers.size() ? QAccessible::queryAccessibleInterface(popovers[at]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const int index = QAccessibleApplication::indexOfChild(child);
        if (index >= 0 || child == nullptr) return index;
        const qsizetype at = shownPopovers().indexOf(dynamic_cast<PopoverWindow*>(child->object()));
        return at < 0 ? -1 : QAccessibleApplication::childCount() + static_cast<int>(at);
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (object == qApp) return new ApplicationAccessible;
    if (auto* popover = dynamic_cast<PopoverWindow*>(object)) {
        return new QAccessibleWidget(popover, QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

namespace PopoverAccessibility {

void install() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        // The application may have been asked for before (a screen reader's bridge
        // registers it at start); the next question gets ours.
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        if (application != nullptr && dynamic_cast<ApplicationAccessible*>(application) == nullptr)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(application));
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
