#include "core/clock/system_clock.h"

#include <QPointer>
#include <QTimerEvent>

#include <algorithm>
#include <climits>

namespace {

// One wait on a timer of the event loop. It has no parent and deletes itself as it fires: a QTimer
// parented to the context and let go with deleteLater would cost the main thread three more events
// at every shot (a child added, a child removed, a deferred delete), which a pulse pays each frame.
class ClockShot final : public QObject {
public:
    ClockShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> callback)
        : m_context(context), m_callback(std::move(callback)) {
        if (context) {
            QObject::connect(context, &QObject::destroyed, this, &QObject::deleteLater);
            // Named after what it times, so that a count of the loop's timer events can say whose it is.
            setObjectName(QLatin1StringView(context->metaObject()->className()));
        }
        // The event loop counts in whole int milliseconds and never fires a negative wait.
        m_timerId = startTimer(std::clamp<std::chrono::milliseconds>(delay, std::chrono::milliseconds(0),
                                                                     std::chrono::milliseconds(INT_MAX)),
                               Qt::PreciseTimer);
    }

protected:
    void timerEvent(QTimerEvent *event) override {
        if (event->timerId() != m_timerId) return;
        killTimer(m_timerId);
        const bool contextLives = !m_context.isNull() || !m_hadContext;
        std::function<void()> callback = std::move(m_callback);
        // Gone before the callback runs: the callback may end its own handle or ask for the next shot.
        delete this;
        if (contextLives) callback();
    }

private:
    QPointer<QObject> m_context;
    bool m_hadContext = !m_context.isNull();
    std::function<void()> m_callback;
    int m_timerId = 0;
};

} // namespace

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

Subscription SystemClock::singleShot(std::chrono::milliseconds delay, QObject *context,
                                     std::function<void()> callback) {
    QPointer<QObject> shot(new ClockShot(delay, context, std::move(callback)));
    return Subscription([shot] { delete shot.data(); });
}
