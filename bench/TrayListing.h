#pragma once

#include "MainThreadWatch.h"
#include "platform/linux/LinuxProcessEnvironment.h"
#include "platform/linux/XdgAutostartLoginItems.h"
#include "platform/qt/QtDispatch.h"
#include "platform/realtime/SystemRandom.h"
#include "settings/VelomarStorage.h"

#include <chrono>
#include <memory>
#include <optional>

namespace velomar {

// Lists the items of the session's tray from the watcher's list until every row is
// painted, on the session bus this process runs on, two ways:
// - Velomar's: the session's backend as the program builds it (watcher followed, host
//   registered, one GetAll and the owner's process per item, asynchronously), the model
//   and the real panel, shown;
// - the naive way: one blocking Get per property per item for the ten properties the
//   host reads, then a stock list of the titles, shown.
// Each run also watches the main thread's event loop for its longest stretches away:
// over the whole run, and from the panel's first paint on, when what remains is the items
// arriving (for the naive way, the whole run only).
class TrayListing {
public:
    struct Run {
        std::chrono::nanoseconds took{};
        MainThreadWatch::Stretch whole;
        MainThreadWatch::Stretch arriving;
    };

    TrayListing(int argc, char** argv);

    // `items` are registered; Velomar's panel is done when its list is painted with all of
    // them in (see AllItemsPainted), the naive list when it shows them all. Absent when
    // that did not happen within a minute. Without `files` the model runs with
    // persistence off: no diagnostics report written at every refresh, which shows what
    // the listing's own work holds the main thread for.
    std::optional<Run> velomar(int items, bool files = true);
    std::optional<Run> naive(int items);

private:
    QtDispatch dispatch_;
    SystemRandom random_;
    LinuxProcessEnvironment process_;
    XdgAutostartLoginItems loginItems_;
    VelomarStorage storage_;
};

}  // namespace velomar
