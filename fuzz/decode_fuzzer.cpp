// Feeds arbitrary window lists to the decoder, then checks that the scan's window index agrees
// with the plain matcher on whatever came out, NaN and infinite bounds included.
#include "LooseValueBuilder.h"
#include "macos/discovery/MenuBarWindow.h"
#include "macos/discovery/WindowIndex.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velomar;
    fuzzing::LooseValueBuilder builder(std::span(data, size));
    const std::vector<MenuBarWindow> windows = MenuBarWindow::decode(builder.build());

    // Each decoded window serves as an item frame, owned by its own process and, for odd
    // window numbers, by another process that has the window's process as its host.
    std::set<ProcessID> hosts;
    for (const MenuBarWindow& w : windows) {
        if (w.id % 2 == 1) hosts.insert(w.pid);
    }
    const WindowIndex index(windows);
    for (const MenuBarWindow& w : windows) {
        for (ProcessID owner : {w.pid, static_cast<ProcessID>(w.pid ^ 1)}) {
            const std::optional<Rect> frame = w.frame;
            if (index.match(frame, owner, hosts) !=
                MenuBarWindow::match(frame, owner, hosts, windows)) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
