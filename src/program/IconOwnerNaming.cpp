#include "program/IconOwnerNaming.h"

#include "tray/naming/TrayNaming.h"

namespace velomar {

xembed::XEmbedMenuBar::OwnerNaming iconOwnerNaming(
    std::shared_future<std::shared_ptr<const DesktopEntries>> entries) {
    return [entries](int pid) -> std::optional<xembed::XEmbedMenuBar::Owner> {
        const std::vector<std::string> names = processProgramNames(pid);
        if (names.empty()) return std::nullopt;
        const TrayOwner owner = TrayOwner::of(names, *entries.get());
        // The owner's names are all there is: an icon has no item Id to fall back on.
        const ItemProperties none;
        return xembed::XEmbedMenuBar::Owner{TrayNaming::ownerKey(owner, none),
                                            TrayNaming::application(owner, none)};
    };
}

}  // namespace velomar
