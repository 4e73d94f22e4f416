#pragma once

#include <QPoint>

#include <string>

class QWidget;

namespace velomar {

// Where an item's menu opens over the panel that holds it: below the item's row, from its
// left edge, as a context menu would, within the panel's width (a compositor that does not
// move popups back onto the screen then still shows it whole wherever the panel is); at
// the top left of the list when the item has no row in view. Global coordinates as Qt has
// them for the panel: on Wayland only the place relative to the panel reaches the
// compositor.
class ItemMenuPlace {
public:
    static QPoint over(const QWidget& panel, const std::string& itemID);
};

}  // namespace velomar
