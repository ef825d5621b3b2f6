// Event processing nested inside a program's own loops.
#pragma once

#include <functional>

namespace plat {

// Runs the events that are pending for the calling (GUI) thread, and with them every callback they
// carry (control callbacks, the TCP client callback), nested inside the caller. When nothing is
// pending it blocks for at most about one millisecond, so that a polling loop built on it keeps its
// meaning without burning a core. Before that it runs every installed hook.
//
// Needs a QCoreApplication (or QApplication) living in the calling thread; without one (or when
// called from another thread) only the hooks run.
void ProcessSystemEvents();

// The step of a wait for input: like ProcessSystemEvents (the hooks run, it counts as a call, and
// what is pending runs at once), but when nothing is pending it sleeps until something arrives -
// bytes on an open serial port or TCP conversation, a posted event, a timer, a user action - or
// until `seconds` have passed, whichever comes first, and returns once what woke it has run (a TCP
// conversation's callback included). It returns early whenever anything ran, so callers loop:
// check what they wait for, then wait again with the time that is left.
//
// `seconds` <= 0 runs what is pending and never blocks. Bytes that a serial port or socket has
// already taken in are not "arriving": check the input queue before the first blocking step.
// Under a test clock (HasTestClock) or while hooks are installed (test drivers check their
// conditions in hooks) it sleeps in short steps, since only a new call can notice those.
void WaitForSystemEvents(double seconds);

// A fixed pause of `seconds` on Timer() during which events run (WaitForSystemEvents), so panels and
// the TCP callback stay live; it costs no processor time while nothing happens.
void PauseWithEvents(double seconds);

// Hooks run at the start of every ProcessSystemEvents and WaitForSystemEvents call, in the order they
// were added. A hook may itself cause nested ProcessSystemEvents calls (and so run nested); a hook
// that must not fire twice has to guard itself. Hooks added or cleared while hooks run take effect
// from the next call.
void AddProcessEventsHook(std::function<void()> hook);
void ClearProcessEventsHooks();

// How many times ProcessSystemEvents or WaitForSystemEvents has been called since the start (or the
// last reset): how often a wait woke up.
long long ProcessSystemEventsCount();
void ResetProcessSystemEventsCount();

}  // namespace plat
