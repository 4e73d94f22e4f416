#include "model/ScanMerge.h"

#include "rules/ItemLogic.h"

#include <utility>

namespace velomar::ScanMerge {

std::shared_ptr<const ItemTable> merged(std::vector<Probed> fresh, std::vector<Probed> known,
                                        const IdentitySet& kept,
                                        const std::shared_ptr<const ItemTable>& before) {
    std::vector<Probed> both = ItemLogic::mergeDiscovered(
        std::move(fresh), std::move(known), kept,
        [](const Probed& probed) -> const std::string& { return probed.item.record.id; },
        [](const Probed& probed) { return probed.alive; });
    std::vector<MenuBarItem> items;
    items.reserve(both.size());
    for (Probed& probed : both) items.push_back(std::move(probed.item));
    // The merge keeps known items in their order, so a rescan that finds what the last
    // one found comes out equal, and the table stays.
    if (before->items() == items) return before;
    return std::make_shared<const ItemTable>(std::move(items));
}

}  // namespace velomar::ScanMerge
