#include "core/clock/system_clock.h"

#include <QPointer>
#include <QTimer>

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

Subscription SystemClock::singleShot(std::chrono::milliseconds delay, QObject *context,
                                     std::function<void()> callback) {
    // Parented to the context, so the timer dies with it.
    auto *timer = new QTimer(context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, callback = std::move(callback)] {
        timer->deleteLater();
        callback();
    });
    timer->start(delay);
    QPointer<QTimer> guard(timer);
    return Subscription([guard] {
        if (guard) {
            guard->stop();
            guard->deleteLater();
        }
    });
}
