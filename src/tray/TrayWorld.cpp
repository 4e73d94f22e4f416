/*
 * Hands the session to the menu bar, so session_ must stay declared before menuBar_.
 */
#include "tray/TrayWorld.h"

namespace velomar {

TrayWorld::TrayWorld(Setup setup)
    : session_(setup.connection, setup.ownPid, std::move(setup.applicationFolders), setup.hostTiming),
      menuBar_(session_, setup.main, std::move(setup.hiddenFile), setup.random) {}

}  // namespace velomar
