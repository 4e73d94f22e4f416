/*
 * Turns a menu layout reply, already read from the bus, into a bounded tree of entries, and label
 * text into the form Qt's menus expect. The decoder walks the tree depth first, sharing one path
 * of ids, one entry budget and one tally of dropped entries across the recursion. A malformed root
 * fails the whole decode, while a bad child is dropped and tallied and its siblings go on.
 */
#include "tray/menus/MenuLayout.h"

#include "tray/host/ItemProperties.h"

#include <algorithm>

namespace velomar {

namespace {

struct Decoder {
    // Ids from the topmost menu down to the entry whose children are being read; its size is the
    // current depth. It starts with the caller's ancestors, so a submenu fetched alone keeps the
    // same depth limit and loop check.
    std::vector<std::int32_t> path;
    std::size_t entries = 0;
    std::size_t leftOut = 0;

    static std::string text(const BusValue& properties, std::string_view key) {
        const BusValue* value = properties.find(key);
        if (!value || !value->text()) return {};
        return boundedText(*value->text(), ItemProperties::maxText);
    }
    // A missing property and one of the wrong type both give the fallback, so an entry is enabled
    // and visible unless told otherwise.
    static bool flag(const BusValue& properties, std::string_view key, bool fallback) {
        const BusValue* value = properties.find(key);
        return value && value->boolean() ? *value->boolean() : fallback;
    }

    // Counts a subtree that is dropped, without following it further than the bounds.
    static std::size_t count(const BusValue& node, int depth) {
        const BusList* fields = node.list();
        if (!fields || fields->size() != 3 || depth > MenuLayout::maxDepth) return 1;
        std::size_t n = 1;
        if (const BusList* children = (*fields)[2].list()) {
            for (const BusValue& child : *children) {
                n += count(child, depth + 1);
                // Every level above stops as well once its sum passes the limit, so a huge subtree
                // gives a number just large enough to exceed it, not its exact size.
                if (n > MenuLayout::maxEntries) break;
            }
        }
        return n;
    }

    std::optional<MenuEntry> node(const BusValue& value) {
        const BusList* fields = value.list();
        if (!fields || fields->size() != 3) return std::nullopt;
        const std::int64_t* id = (*fields)[0].integer();
        const BusValue& properties = (*fields)[1];
        // Checked before narrowing: 4294967296 would otherwise become 0 and pass for another
        // entry's id.
        if (!id || *id < INT32_MIN || *id > INT32_MAX) return std::nullopt;

        MenuEntry entry;
        entry.id = static_cast<std::int32_t>(*id);
        entry.label = text(properties, "label");
        entry.separator = text(properties, "type") == "separator";
        entry.enabled = flag(properties, "enabled", true);
        entry.visible = flag(properties, "visible", true);
        const std::string toggle = text(properties, "toggle-type");
        entry.toggle = toggle == "checkmark" ? MenuEntry::Toggle::checkmark
                       : toggle == "radio"   ? MenuEntry::Toggle::radio
                                             : MenuEntry::Toggle::none;
        if (const BusValue* state = properties.find("toggle-state"); state && state->integer())
            entry.toggleState = static_cast<int>(std::clamp<std::int64_t>(*state->integer(), -1, 1));
        entry.iconName = text(properties, "icon-name");
        // Oversized data is skipped whole, since a truncated PNG is of no use; the icon name can
        // still serve.
        if (const BusValue* data = properties.find("icon-data");
            data && data->bytes() && data->bytes()->size() <= MenuLayout::maxIconData)
            entry.iconData = *data->bytes();
        entry.submenu = text(properties, "children-display") == "submenu";

        const BusList* children = (*fields)[2].list();
        if (!children || children->empty()) return entry;
        // Actual children make a submenu even without "children-display". With that property alone
        // the entry stays a submenu without children, which MenuBuilder marks lazy.
        entry.submenu = true;
        if (static_cast<int>(path.size()) >= MenuLayout::maxDepth) {
            // Counting restarts at depth 0 because the path is already at the limit: passing its
            // size would count each grandchild as one, whatever lies below it.
            for (const BusValue& child : *children) leftOut += count(child, 0);
            return entry;
        }
        path.push_back(entry.id);
        for (const BusValue& child : *children) {
            // Children come wrapped in variants, which read as the value inside.
            if (entries >= MenuLayout::maxEntries) {
                // Goes on to the remaining siblings instead of stopping, so that they are tallied
                // too.
                leftOut += count(child, static_cast<int>(path.size()));
                continue;
            }
            const BusList* childFields = child.list();
            const std::int64_t* childID =
                childFields && childFields->size() == 3 ? (*childFields)[0].integer() : nullptr;
            // An id may repeat among siblings but not below itself: with path 0, 5, a child 5 is
            // dropped, as its submenu would lead back to itself without end.
            if (childID && std::find(path.begin(), path.end(), *childID) != path.end()) {
                leftOut += count(child, static_cast<int>(path.size()));
                continue;
            }
            // Taken before descending, so nested entries draw on the same budget; a malformed
            // child uses a place too.
            ++entries;
            if (auto decoded = node(child)) {
                entry.children.push_back(std::move(*decoded));
            } else {
                ++leftOut;
            }
        }
        // Every early return in this function comes before the push, so the path is balanced even
        // when a child fails.
        path.pop_back();
        return entry;
    }
};

}  // namespace

std::optional<MenuLayout> MenuLayout::decode(const BusValue& reply,
                                             const std::vector<std::int32_t>& ancestors) {
    const BusList* fields = reply.list();
    if (!fields || fields->size() != 2) return std::nullopt;
    const std::int64_t* revision = (*fields)[0].integer();
    if (!revision) return std::nullopt;

    Decoder decoder;
    decoder.path = ancestors;
    if (static_cast<int>(decoder.path.size()) > maxDepth) return std::nullopt;
    const BusList* rootFields = (*fields)[1].list();
    // The loop check in node() covers children only, so the root is compared with its ancestors
    // here.
    if (rootFields && rootFields->size() == 3 && (*rootFields)[0].integer() &&
        std::find(ancestors.begin(), ancestors.end(), *(*rootFields)[0].integer()) !=
            ancestors.end())
        return std::nullopt;
    std::optional<MenuEntry> root = decoder.node((*fields)[1]);
    if (!root) return std::nullopt;

    MenuLayout layout;
    layout.revision = static_cast<std::uint32_t>(*revision);
    layout.root = std::move(*root);
    layout.entriesLeftOut = decoder.leftOut;
    return layout;
}

// Doubles "&", turns the first single "_" into Qt's mnemonic mark and "__" into a plain
// underscore: "_Save & e__xit" becomes "&Save && e_xit".
std::string qtMenuText(std::string_view label) {
    std::string out;
    out.reserve(label.size() + 2);
    bool mnemonicTaken = false;
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char c = label[i];
        if (c == '&') {
            out += "&&";
        } else if (c == '_' && i + 1 < label.size() && label[i + 1] == '_') {
            out += '_';
            ++i;
        } else if (c == '_' && i + 1 < label.size() && !mnemonicTaken) {
            out += '&';
            mnemonicTaken = true;
        } else {
            // Later single underscores and one at the very end stay as they are: "_a_b_" gives
            // "&a_b_".
            out += c;
        }
    }
    return out;
}

}  // namespace velomar
