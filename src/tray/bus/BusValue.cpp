/*
 * Finds dictionary entries by linear scan; the returned pointer lasts only while the dictionary
 * stays unchanged.
 */
#include "tray/bus/BusValue.h"

namespace velomar {

const BusValue* BusValue::find(std::string_view key) const {
    const BusDictionary* entries = dictionary();
    if (!entries) return nullptr;
    for (const auto& [name, value] : *entries) {
        if (name == key) return &value;
    }
    return nullptr;
}

}  // namespace velomar
