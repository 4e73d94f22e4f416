#pragma once

#include "tray/bus/BusNames.h"

#include <optional>
#include <string>
#include <string_view>

namespace velomar {

// Where a StatusNotifierItem lives: a bus name and an object path on it.
struct ItemAddress {
    static constexpr std::string_view defaultPath = BusNames::itemDefaultPath;

    std::string service;
    std::string path;

    // The watcher's form of the address, "service/path" ("service" alone for the
    // default path is read the same way).
    std::string text() const { return service + path; }

    // An entry of a watcher's list or a registration: "service", "service/path", or,
    // with the registering connection as `sender`, "/path". Absent when the bus name or
    // the path breaks the bus's rules for them (or a "/path" comes without a sender).
    static std::optional<ItemAddress> parse(std::string_view entry, std::string_view sender = {});

    friend bool operator==(const ItemAddress&, const ItemAddress&) = default;
    friend auto operator<=>(const ItemAddress&, const ItemAddress&) = default;
};

namespace BusNames {
// What the bus accepts as a bus name (unique ":1.42" or well-known) and as an object path.
bool validBusName(std::string_view name);
bool validObjectPath(std::string_view path);
}  // namespace BusNames

}  // namespace velomar
