/*
 * Gates a paint watch on model and list agreeing, and has model changes request the repaint that
 * watch may need.
 */
#include "AllItemsPainted.h"

#include "model/MenuModel.h"

#include <QAbstractItemView>

#include <cstddef>
#include <utility>

namespace velomar {

AllItemsPainted::AllItemsPainted(MenuModel& model, QAbstractItemView& list, int count,
                                 std::function<void()> then)
    : model_(model), list_(list), count_(count), paint_(*list.viewport(), std::move(then), [this] {
          return complete() &&
                 static_cast<std::size_t>(list_.model()->rowCount()) == model_.visible().size();
      }) {
    observation_ = model.observe([this] {
        if (complete()) list_.viewport()->update();
    });
}

// An exact match: 6 items against a `count_` of 5 give false, so no repaint is requested.
bool AllItemsPainted::complete() const {
    return model_.items().size() == static_cast<std::size_t>(count_);
}

}  // namespace velomar
