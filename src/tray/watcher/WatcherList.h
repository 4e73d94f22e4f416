#pragma once

#include "tray/bus/BusValue.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace velomar {

// What another program's StatusNotifierWatcher lists, decoded from its properties (the
// a{sv} answer to GetAll): the entries of RegisteredStatusNotifierItems and, where the
// watcher keeps them (status-notifier-watcher's RegisteredSNIEntries, a(ss)), the object
// path of each connection's item. Entries and paths that break the bus's rules are left
// out; at most `maxEntries` of each are kept.
struct WatcherList {
    static constexpr std::size_t maxEntries = 4096;

    std::vector<std::string> entries;
    // (connection, object path)
    std::vector<std::pair<std::string, std::string>> paths;

    static WatcherList decode(const BusValue& properties);
};

}  // namespace velomar
