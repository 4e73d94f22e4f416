#pragma once

#include "model/MenuModel.h"

#include <QAbstractItemView>

#include <cstddef>

namespace velomar {

// Whether the panel's list shows the model with all `count` registered items in: the model
// holds them all and the list has as many rows as the model shows. Not every item is a
// row of the list that opens: the items a tray marks Passive are listed with the hidden
// ones.
inline bool allItemsListed(const MenuModel& model, const QAbstractItemView& list, int count) {
    return model.items().size() == static_cast<std::size_t>(count) &&
           static_cast<std::size_t>(list.model()->rowCount()) == model.visible().size();
}

}  // namespace velomar
