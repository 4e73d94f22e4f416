/*
 * Checks bus names and object paths character by character, and splits a registration entry into
 * the two. The parser just cuts the text at its first slash; whether the pieces are usable is
 * decided afterwards by both checks, so an address it returns has passed them.
 */
#include "tray/host/ItemAddress.h"

#include <algorithm>

namespace velomar {

namespace BusNames {

namespace {
bool isAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
}  // namespace

bool validBusName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    const bool unique = name.front() == ':';
    if (unique) name.remove_prefix(1);
    int elements = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(name.find('.', start), name.size());
        const std::string_view element = name.substr(start, end - start);
        // Catches two dots in a row as well as a dot at the end: for "org.kde." the last round
        // starts at the name's end and finds nothing.
        if (element.empty()) return false;
        // A unique name may have elements that begin with a digit: ":1.42" loses its colon and
        // passes as "1" and "42", while "org.4x" fails here.
        if (!unique && element.front() >= '0' && element.front() <= '9') return false;
        for (char c : element) {
            if (!isAlnum(c) && c != '_' && c != '-') return false;
        }
        ++elements;
        if (end == name.size()) break;
        start = end + 1;
    }
    return elements >= 2;
}

bool validObjectPath(std::string_view path) {
    if (path.empty() || path.front() != '/') return false;
    if (path.size() == 1) return true;
    if (path.back() == '/') return false;
    char previous = '/';
    for (std::size_t i = 1; i < path.size(); ++i) {
        const char c = path[i];
        if (c == '/') {
            if (previous == '/') return false;
        } else if (!isAlnum(c) && c != '_') {
            return false;
        }
        previous = c;
    }
    return true;
}

}  // namespace BusNames

std::optional<ItemAddress> ItemAddress::parse(std::string_view entry, std::string_view sender) {
    ItemAddress address;
    const std::size_t slash = entry.find('/');
    if (slash == 0) {
        // Without a sender the service stays empty, and validBusName refuses it below.
        address.service = std::string(sender);
        address.path = std::string(entry);
    } else if (slash == std::string_view::npos) {
        address.service = std::string(entry);
        address.path = std::string(defaultPath);
    } else {
        address.service = std::string(entry.substr(0, slash));
        address.path = std::string(entry.substr(slash));
    }
    if (!BusNames::validBusName(address.service) || !BusNames::validObjectPath(address.path))
        return std::nullopt;
    return address;
}

}  // namespace velomar
