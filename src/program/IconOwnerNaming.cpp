#include "program/IconOwnerNaming.h"

#include "tray/naming/DesktopEntries.h"
#include "tray/naming/TrayNaming.h"

#include <future>
#include <memory>

namespace velomar {

xembed::XEmbedMenuBar::OwnerNaming iconOwnerNaming(
    std::vector<std::filesystem::path> applicationFolders) {
    auto entries = std::async(std::launch::async, [folders = std::move(applicationFolders)] {
                       return std::make_shared<const DesktopEntries>(folders);
                   }).share();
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
