#pragma once

#include "FirstPaint.h"
#include "model/ChangeSignal.h"

#include <functional>

class QAbstractItemView;

namespace velomar {

class MenuModel;

// Calls `then` right after the panel's list has painted with all `count` registered items
// in: the model holds them all and the list shows as many rows as the model's visible ones.
// Not every item is a row of the list that opens: those a tray marks Passive are listed
// with the hidden ones. So when the last item to arrive is one of those, the list does not
// change and would not paint again: it is asked to, once the model holds every item.
class AllItemsPainted {
public:
    // `model` and `list` must outlive this watch.
    AllItemsPainted(MenuModel& model, QAbstractItemView& list, int count,
                    std::function<void()> then);

private:
    bool complete() const;

    MenuModel& model_;
    QAbstractItemView& list_;
    int count_;
    FirstPaint paint_;
    ChangeSignal::Connection observation_;
};

}  // namespace velomar
