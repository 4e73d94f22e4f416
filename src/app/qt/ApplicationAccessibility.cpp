/*
 * Puts an accessible application object in place of Qt's own, adding the visible parentless popups
 * to the children Qt reports. Count, lookup and index share one numbering, Qt's children first and
 * popups after them, and each call lists the popups afresh, so an index holds only until a popup
 * opens or closes. Installation registers the factory, then drops an application interface made
 * before it.
 */
#include "app/qt/ApplicationAccessibility.h"

#include <QAccessibleObject>
#include <QApplication>
#include <QWidget>

namespace velomar {
namespace {

QList<QWidget*> shownPopups() {
    QList<QWidget*> shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowType() == Qt::Popup && window->parentWidget() == nullptr &&
            window->isVisible())
            shown.append(window);
    }
    return shown;
}

// The application with its shown popups after its other windows.
class ApplicationAccessible final : public QAccessibleApplication {
public:
    int childCount() const override {
        return QAccessibleApplication::childCount() + static_cast<int>(shownPopups().size());
    }
    QAccessibleInterface* child(int index) const override {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows) return QAccessibleApplication::child(index);
        const QList<QWidget*> popups = shownPopups();
        // With 2 Qt children and 1 popup, index 2 gives popup 0, while index 3 gives null.
        const qsizetype at = index - windows;
        return at < popups.size() ? QAccessible::queryAccessibleInterface(popups[at]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const int index = QAccessibleApplication::indexOfChild(child);
        if (index >= 0 || child == nullptr) return index;
        // An object that is no widget casts to null, which the list never holds, so the answer is
        // -1.
        const qsizetype at = shownPopups().indexOf(qobject_cast<QWidget*>(child->object()));
        return at < 0 ? -1 : QAccessibleApplication::childCount() + static_cast<int>(at);
    }
};

QAccessibleInterface* applicationFactory(const QString&, QObject* object) {
    // Null for other objects leaves them to the remaining factories.
    return object == qApp ? new ApplicationAccessible : nullptr;
}

}  // namespace

namespace ApplicationAccessibility {

void install() {
    static const bool installed = [] {
        QAccessible::installFactory(applicationFactory);
        // The application may have been asked for before (a screen reader's bridge
        // registers it at start); the next question gets ours.
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        // Qt caches an object's interface, so the factory is not asked again until the old one is
        // deleted.
        if (application != nullptr && dynamic_cast<ApplicationAccessible*>(application) == nullptr)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(application));
        return true;
    }();
    (void)installed;
}

}  // namespace ApplicationAccessibility
}  // namespace velomar
