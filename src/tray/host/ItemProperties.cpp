#include "tray/host/ItemProperties.h"

namespace velomar {

namespace {

std::string textOf(const BusValue* value) {
    if (!value || !value->text()) return {};
    return boundedText(*value->text(), ItemProperties::maxText);
}

// Menus are object paths; some items send the path as a plain string, and a few name
// a path that means "no menu".
std::optional<std::string> menuOf(const BusValue* value) {
    if (!value) return std::nullopt;
    const std::string* path = value->path() ? value->path() : value->text();
    if (!path || path->empty() || *path == "/" || *path == "/NO_DBUSMENU") return std::nullopt;
    if (path->front() != '/' || path->size() > ItemProperties::maxText) return std::nullopt;
    return *path;
}

}  // namespace

std::string boundedText(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    std::size_t end = limit;
    // Step back over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

ItemProperties ItemProperties::decode(const BusValue& properties) {
    ItemProperties item;
    if (!properties.dictionary()) return item;
    item.id = textOf(properties.find("Id"));
    item.title = textOf(properties.find("Title"));
    item.category = textOf(properties.find("Category"));
    item.status = textOf(properties.find("Status"));
    item.iconName = textOf(properties.find("IconName"));
    item.iconThemePath = textOf(properties.find("IconThemePath"));
    if (const BusValue* pixmaps = properties.find("IconPixmap"))
        item.iconPixmaps = IconPixmaps::decode(*pixmaps);
    item.menu = menuOf(properties.find("Menu"));
    if (const BusValue* isMenu = properties.find("ItemIsMenu"); isMenu && isMenu->boolean())
        item.itemIsMenu = *isMenu->boolean();
    // (icon name, icon pixmaps, title, description)
    if (const BusValue* toolTip = properties.find("ToolTip")) {
        if (const BusList* fields = toolTip->list(); fields && fields->size() == 4)
            item.toolTipTitle = textOf(&(*fields)[2]);
    }
    return item;
}

}  // namespace velomar
