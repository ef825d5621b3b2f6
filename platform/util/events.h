// Event processing nested inside a program's own loops.
#pragma once

#include <functional>

namespace plat {

// Runs the events that are pending for the calling (GUI) thread, and with them every callback they
// carry (control callbacks, the TCP client callback), nested inside the caller. When nothing is
// pending it blocks for at most about one millisecond, so that a polling wait built on it keeps its
// meaning without burning a core. Before that it runs every installed hook.
//
// Needs a QCoreApplication (or QApplication) living in the calling thread; without one (or when
// called from another thread) only the hooks run.
void ProcessSystemEvents();

// Hooks run at the start of every ProcessSystemEvents call, in the order they were added. A hook may
// itself cause nested ProcessSystemEvents calls (and so run nested); a hook that must not fire twice
// has to guard itself. Hooks added or cleared while hooks run take effect from the next call.
void AddProcessEventsHook(std::function<void()> hook);
void ClearProcessEventsHooks();

// How many times ProcessSystemEvents has been called since the start (or the last reset).
long long ProcessSystemEventsCount();
void ResetProcessSystemEventsCount();

}  // namespace plat
