/*
 * Creates the process's own status items in the simulated desktop: the item's state and its window
 * are recorded under one lock, and the object returned is handed only the item's key to find them
 * by.
 */
#include "platform/sim/SimStatusBar.h"

#include "platform/sim/SimStatusItem.h"
#include "platform/sim/SimWorldState.h"

namespace velomar::sim {

SimStatusBar::SimStatusBar(std::shared_ptr<const SimWorldState> world) : world_(std::move(world)) {}

double SimStatusBar::widthFor(double length) {
    // Variable-length items are drawn at icon size; this process only uses them
    // without text.
    if (length == squareStatusItemLength || length == variableStatusItemLength) {
        return squareWidth;
    }
    // Any other negative length gives no width rather than a negative one.
    return length < 0 ? 0 : length;
}

StatusItemRef SimStatusBar::createStatusItem(double length) {
    struct Created {
        std::uint64_t key;
        bool hasButton;
    };
    auto created = world_->with([&](SimWorldData& d) -> std::optional<Created> {
        if (d.scenario.faults.statusItemCreation) return std::nullopt;
        OwnItemState item;
        item.key = d.nextKey++;
        item.length = length;
        item.window = d.addWindowAtLeftEnd(d.scenario.self.pid, item.key, true, widthFor(length));
        // Copied first, because the emplace below moves `item` away.
        const auto key = item.key;
        d.ownItems.emplace(key, std::move(item));
        // The button fault still records the item and its window; only `hasButton` turns false.
        return Created{key, !d.scenario.faults.statusItemButton};
    });
    if (!created) return nullptr;
    return std::make_shared<SimStatusItem>(world_, created->key, created->hasButton);
}

}  // namespace velomar::sim
