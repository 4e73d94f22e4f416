#include "simulator/SimStatusBar.h"

#include "simulator/SimStatusItem.h"
#include "simulator/SimWorldState.h"

namespace velomar::sim {

namespace {

// The window our first status item is remembered beside; none once an item was
// created, or when the scenario remembers no place or its neighbour is not there.
WindowID rememberedNeighbour(SimWorldData& d) {
    const auto& place = d.scenario.self.statusItemPlace;
    if (d.ownItemCreated || !place) return nullWindowID;
    const auto* app = d.runningApp(place->leftOfPid);
    if (app == nullptr || place->leftOfItem >= static_cast<int>(app->items.size())) {
        return nullWindowID;
    }
    return app->items[static_cast<std::size_t>(place->leftOfItem)].window;
}

}  // namespace

SimStatusBar::SimStatusBar(std::shared_ptr<const SimWorldState> world) : world_(std::move(world)) {}

double SimStatusBar::widthFor(double length) {
    // Variable-length items are drawn at icon size; this process only uses them
    // without text.
    if (length == squareStatusItemLength || length == variableStatusItemLength) {
        return squareWidth;
    }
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
        item.window = d.addWindowLeftOf(rememberedNeighbour(d), d.scenario.self.pid, item.key, true,
                                        widthFor(length));
        d.ownItemCreated = true;
        const auto key = item.key;
        d.ownItems.emplace(key, std::move(item));
        return Created{key, !d.scenario.faults.statusItemButton};
    });
    if (!created) return nullptr;
    return std::make_shared<SimStatusItem>(world_, created->key, created->hasButton);
}

}  // namespace velomar::sim
