/*
 * Registers a factory through which Qt gets the app's own accessible interfaces for the item list
 * and the model toggles, matched by the object's type.
 */
#include "views/PanelAccessibility.h"

#include "views/ItemListAccessibility.h"
#include "views/ItemListView.h"
#include "views/ModelToggle.h"

#include <QAccessible>

namespace velomar {
namespace {

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<ItemListView*>(object))
        return ItemListAccessibility::create(view);
    if (auto* toggle = qobject_cast<ModelToggle*>(object)) return ModelToggle::accessible(toggle);
    // Null passes the object on, so other widgets keep Qt's standard interfaces.
    return nullptr;
}

}  // namespace

void installPanelAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

}  // namespace velomar
