#include "platform/util/events.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/util/utility.h"

namespace plat {

namespace {

std::vector<std::function<void()>>& hooks() {
    static std::vector<std::function<void()>> list;
    return list;
}

long long g_count = 0;

// How long one step of a wait may sleep while only a new call can notice what it waits for.
constexpr int kTestClockStepMs = 1;
constexpr int kHookStepMs = 5;
// The longest single sleep; a longer wait is a loop of them anyway.
constexpr int kMaxStepMs = 60 * 60 * 1000;

// Hooks first, then what is pending; when nothing was, blocks up to `blockMs` for the next event.
void RunEvents(int blockMs) {
    ++g_count;

    // A copy, so that a hook may add or clear hooks (or run nested waits) safely.
    if (!hooks().empty()) {
        const auto current = hooks();
        for (const auto& hook : current)
            hook();
    }

    QCoreApplication* app = QCoreApplication::instance();
    QAbstractEventDispatcher* dispatcher = nullptr;
    if (app != nullptr && QThread::currentThread() == app->thread())
        dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr) {
        // Nothing to wait on: at least do not spin.
        if (blockMs > 1) Sleep(1);
        return;
    }

    // First everything that is ready now, without blocking.
    if (dispatcher->processEvents(QEventLoop::AllEvents)) return;
    if (blockMs <= 0) return;

    // Nothing was ready: sleep until the next event - a socket notifier of a serial port or a TCP
    // conversation, a posted event, a timer - or until the wake-up timer fires.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(blockMs);
    dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // What the wake-up brought (for instance a queued TCP delivery posted by socket activity) runs
    // now rather than on the next call.
    dispatcher->processEvents(QEventLoop::AllEvents);
}

}  // namespace

void AddProcessEventsHook(std::function<void()> hook) {
    if (hook) hooks().push_back(std::move(hook));
}

void ClearProcessEventsHooks() {
    hooks().clear();
}

long long ProcessSystemEventsCount() {
    return g_count;
}

void ResetProcessSystemEventsCount() {
    g_count = 0;
}

void ProcessSystemEvents() {
    RunEvents(1);
}

void WaitForSystemEvents(double seconds) {
    int ms = 0;
    if (seconds > 0.0) ms = static_cast<int>(std::min(std::ceil(seconds * 1000.0), double(kMaxStepMs)));
    if (HasTestClock()) ms = std::min(ms, kTestClockStepMs);
    if (!hooks().empty()) ms = std::min(ms, kHookStepMs);
    RunEvents(ms);
}

void PauseWithEvents(double seconds) {
    const double start = Timer();
    for (;;) {
        const double left = seconds - (Timer() - start);
        if (!(left > 0.0)) return;
        WaitForSystemEvents(left);
    }
}

}  // namespace plat
