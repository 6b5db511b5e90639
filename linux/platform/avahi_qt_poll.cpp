/*
 * Implements Avahi's poll interface with Qt objects: a watch is a pair of socket notifiers and a
 * timeout is a single-shot timer. Avahi reaches the functions through the table filled in by the
 * AvahiQtPoll constructor, and the event loop calls Avahi back through fire and the timer's
 * lambda. The Qt objects have no parent, so each watch or timeout lasts until Avahi calls its free
 * function.
 */
#include "platform/avahi_qt_poll.h"

#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/time.h>

#include <algorithm>
#include <memory>

struct AvahiWatch {
    int fd;
    AvahiWatchEvent events = AvahiWatchEvent(0);
    AvahiWatchEvent happened = AvahiWatchEvent(0);
    AvahiWatchCallback callback;
    void *userdata;
    std::unique_ptr<QSocketNotifier> read;
    std::unique_ptr<QSocketNotifier> write;
};

struct AvahiTimeout {
    QTimer *timer;
    AvahiTimeoutCallback callback;
    void *userdata;
};

namespace {

// The event is stored first, because the callback may ask for it through watchGetEvents. The
// callback may also free the watch, so nothing touches it afterwards.
void fire(AvahiWatch *watch, AvahiWatchEvent event) {
    watch->happened = event;
    watch->callback(watch, watch->fd, event, watch->userdata);
}

void watchUpdate(AvahiWatch *watch, AvahiWatchEvent events) {
    watch->events = events;
    watch->read->setEnabled(events & AVAHI_WATCH_IN);
    // A socket is writable nearly all the time, so this notifier would fire without pause if left
    // enabled when not asked for.
    watch->write->setEnabled(events & AVAHI_WATCH_OUT);
}

AvahiWatch *watchNew(const AvahiPoll *, int fd, AvahiWatchEvent events, AvahiWatchCallback callback,
                     void *userdata) {
    auto *watch = new AvahiWatch{.fd = fd, .callback = callback, .userdata = userdata};
    watch->read = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    watch->write = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    QObject::connect(watch->read.get(), &QSocketNotifier::activated,
                     [watch] { fire(watch, AVAHI_WATCH_IN); });
    QObject::connect(watch->write.get(), &QSocketNotifier::activated,
                     [watch] { fire(watch, AVAHI_WATCH_OUT); });
    // Notifiers start out enabled; this applies the requested mask before the event loop can
    // report anything.
    watchUpdate(watch, events);
    return watch;
}

AvahiWatchEvent watchGetEvents(AvahiWatch *watch) {
    return watch->happened;
}

// Avahi may free a watch or a timeout from inside its own callback, so the Qt objects go later.
void watchFree(AvahiWatch *watch) {
    // release() takes the notifiers from the watch, so deleting it does not destroy one that is
    // still emitting its signal.
    for (QSocketNotifier *notifier : {watch->read.release(), watch->write.release()}) {
        // Switched off at once, since the descriptor may be closed before the deferred deletion
        // runs.
        notifier->setEnabled(false);
        QObject::disconnect(notifier, nullptr, nullptr, nullptr);
        notifier->deleteLater();
    }
    delete watch;
}

// Avahi gives deadlines as wall-clock times. From 10.9 s to 12.1 s is 2 * 1000 - 800 = 1200 ms. A
// past deadline gives 0, and one over a day away gives a day.
int millisecondsUntil(const struct timeval *when) {
    struct timeval now;
    gettimeofday(&now, nullptr);
    const qint64 ms =
        (qint64(when->tv_sec) - now.tv_sec) * 1000 + (qint64(when->tv_usec) - now.tv_usec) / 1000;
    return int(std::clamp<qint64>(ms, 0, 24 * 3600 * 1000));
}

void timeoutUpdate(AvahiTimeout *timeout, const struct timeval *when) {
    // A null time disarms the timeout but keeps it for a later update.
    if (!when) return timeout->timer->stop();
    timeout->timer->start(millisecondsUntil(when));
}

AvahiTimeout *timeoutNew(const AvahiPoll *, const struct timeval *when, AvahiTimeoutCallback callback,
                         void *userdata) {
    auto *timeout = new AvahiTimeout{.timer = new QTimer(), .callback = callback, .userdata = userdata};
    timeout->timer->setSingleShot(true);
    QObject::connect(timeout->timer, &QTimer::timeout,
                     [timeout] { timeout->callback(timeout, timeout->userdata); });
    timeoutUpdate(timeout, when);
    return timeout;
}

void timeoutFree(AvahiTimeout *timeout) {
    timeout->timer->stop();
    // The lambda holds the raw timeout pointer, so it is disconnected before the timeout is
    // deleted.
    QObject::disconnect(timeout->timer, nullptr, nullptr, nullptr);
    timeout->timer->deleteLater();
    delete timeout;
}

} // namespace

AvahiQtPoll::AvahiQtPoll()
    : m_poll{.userdata = this,
             .watch_new = watchNew,
             .watch_update = watchUpdate,
             .watch_get_events = watchGetEvents,
             .watch_free = watchFree,
             .timeout_new = timeoutNew,
             .timeout_update = timeoutUpdate,
             .timeout_free = timeoutFree} {}
