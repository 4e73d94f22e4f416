#pragma once

#include "menubar/MenuBarItem.h"
#include "model/ItemTable.h"
#include "rules/ItemRecord.h"

#include <memory>
#include <vector>

// Merging a scan into what was known, as plain data: once the menu bar has said which
// items' applications still run, nothing here needs the main thread, so a large scan
// is merged off it.
namespace velomar::ScanMerge {

// An item and whether its application still runs.
struct Probed {
    MenuBarItem item;
    bool alive = false;
};

// The items of `fresh` merged with the `known` ones whose identity is in `kept`
// (ItemLogic::mergeDiscovered); `before` itself when they come out as it holds them, so
// that a scan which found what the last one found changes nothing. Any thread.
std::shared_ptr<const ItemTable> merged(std::vector<Probed> fresh, std::vector<Probed> known,
                                        const IdentitySet& kept,
                                        const std::shared_ptr<const ItemTable>& before);

}  // namespace velomar::ScanMerge
