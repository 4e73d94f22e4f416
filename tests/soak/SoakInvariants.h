#pragma once

#include "CountingDispatch.h"
#include "SoakSubject.h"
#include "rules/ItemRecord.h"
#include "simulator/SimDesktop.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace velomar::soak {

// What the invariants need to know about a session beyond the subject and the desktop.
struct SessionFacts {
    std::filesystem::path storageFolder;
    // False while the folder is replaced by a file: its files are then out of reach.
    bool storageFolderInPlace = true;
    // Whether the folder took writes when the favourites last changed; absent before
    // the first change.
    std::optional<bool> favoritesWritableAtLastChange;
    // Processes told to ignore events while a move ran: an icon such a process had
    // already picked up can be put down by nobody, so it may stay lifted.
    std::set<ProcessID> deafDuringMove;
    // Every identity the model has listed so far.
    IdentitySet seenIDs;
    // Our own status item windows the desktop ever showed at once.
    std::size_t mostOwnStatusWindows = 0;
    const StatusItem* firstSeparator = nullptr;
    // True once the last move has ended long enough ago for its deliveries' timeouts
    // to have released their taps.
    bool settled = true;
};

// Checks every invariant of a session after a step; the first that fails, as a message
// that says what was expected and what was found.
std::optional<std::string> checkInvariants(SoakSubject& subject, sim::SimDesktop& desktop,
                                           const CountingDispatch& dispatch,
                                           const SessionFacts& facts);

}  // namespace velomar::soak
