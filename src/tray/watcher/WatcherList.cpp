/*
 * Decodes two independent properties leniently: one that is missing or not a list leaves its
 * vector empty, and a malformed element is skipped without losing the rest.
 */
#include "tray/watcher/WatcherList.h"

#include "tray/host/ItemAddress.h"

namespace velomar {

namespace {

// Accepts a field sent either as a string or as an object path; null when it is neither.
const std::string* textOrPath(const BusValue& value) {
    return value.text() ? value.text() : value.path();
}

}  // namespace

WatcherList WatcherList::decode(const BusValue& properties) {
    WatcherList list;
    if (const BusValue* items = properties.find("RegisteredStatusNotifierItems"); items && items->list()) {
        for (const BusValue& entry : *items->list()) {
            // Counts the entries kept, so rejected ones do not use up the limit.
            if (list.entries.size() >= maxEntries) break;
            const std::string* text = entry.text();
            if (text && ItemAddress::parse(*text)) list.entries.push_back(*text);
        }
    }
    if (const BusValue* known = properties.find("RegisteredSNIEntries"); known && known->list()) {
        for (const BusValue& pair : *known->list()) {
            if (list.paths.size() >= maxEntries) break;
            const BusList* fields = pair.list();
            if (!fields || fields->size() != 2) continue;
            const std::string* service = textOrPath((*fields)[0]);
            const std::string* path = textOrPath((*fields)[1]);
            if (service && path && BusNames::validBusName(*service) && BusNames::validObjectPath(*path))
                list.paths.emplace_back(*service, *path);
        }
    }
    return list;
}

}  // namespace velomar
