#include "platform/util/events.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <vector>

namespace plat {

namespace {

std::vector<std::function<void()>>& hooks() {
    static std::vector<std::function<void()>> list;
    return list;
}

long long g_count = 0;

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
    ++g_count;

    // A copy, so that a hook may add or clear hooks (or run nested waits) safely.
    if (!hooks().empty()) {
        const auto current = hooks();
        for (const auto& hook : current)
            hook();
    }

    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr) return;

    // First everything that is ready now, without blocking.
    if (dispatcher->processEvents(QEventLoop::AllEvents)) return;

    // Nothing was ready: wait for the next event, but never much more than a millisecond, so a
    // polling wait neither spins nor loses its time limit.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(1);
    dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // What the wake-up brought (for instance a queued TCP delivery posted by socket activity) runs
    // now rather than on the next call.
    dispatcher->processEvents(QEventLoop::AllEvents);
}

}  // namespace plat
