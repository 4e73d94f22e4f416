#pragma once

#include "PrivateSession.h"

namespace velomar {

// Starts the session's X server and the status-notifier-watcher of another project, and
// lets this process join the session (its bus, folders and home) before it first touches
// the bus; it keeps drawing offscreen. Throws when the watcher does not come up.
void joinSession(test::PrivateSession& session);

}  // namespace velomar
