#pragma once

#include "PrivateSession.h"

#include <filesystem>
#include <memory>

namespace velomar {

// The tray items registered on a private session: one client process serving a given
// number of well-behaved items, each on a connection of its own, with the session's
// watcher listing exactly those.
class RegisteredItems {
public:
    // `client` is the scripted item (bus_item.py), run in its "many" mode.
    RegisteredItems(test::PrivateSession& session, std::filesystem::path client);

    // Replaces the items with `count` new ones unless that many are served already; true
    // once the watcher lists exactly them.
    bool ensure(int count);

private:
    int listed() const;

    test::PrivateSession& session_;
    std::filesystem::path client_;
    std::unique_ptr<test::ChildProcess> serving_;
    int count_ = 0;
};

}  // namespace velomar
