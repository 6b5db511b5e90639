#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QMetaEnum>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include <unistd.h>

// What a program does while nobody touches it, counted event by event over a span of rest: every
// event its main thread handles, each by what it is and what it went to. Timer events and the
// repaints of its windows are counted apart; everything else the main thread is woken for (calls
// posted to it, from its own loop or another thread, socket and file notifiers, input) is counted
// together. A busy machine only ever makes these fewer (a late timer does not fire twice to catch
// up; a late repaint takes the dirty region of several frames at once; posted calls wait their
// turn), so a limit on them holds whatever else the machine runs, where a share of CPU time does not.
class RestActivity final : public QObject {
public:
    // A timer of the caller's own (a test's heartbeat) is not the program's: name it this.
    static constexpr const char *kUncounted = "uncounted";

    struct Tally {
        double seconds = 0;
        int timerEvents = 0;
        // Passes that repaint a window, and the widgets painted in them.
        int repaints = 0;
        int paints = 0;
        // Every other event the main thread handled: posted calls, notifiers, input, anything.
        int otherEvents = 0;
        // Returns of the main thread from its wait, whatever woke it.
        int wakeUps = 0;
        // Times the program's other threads went to sleep again.
        long otherThreadWakeUps = 0;
        std::map<std::string, int> timersBySource;
        std::map<std::string, int> paintsByWidget;
        std::map<std::string, int> otherEventsByKind;

        double perSecond(long count) const { return seconds > 0 ? double(count) / seconds : 0; }
        std::string describe() const {
            char head[256];
            std::snprintf(head, sizeof head,
                          "%.1f s: %.1f timer events/s, %.1f repaints/s (%.1f widgets painted/s), %.1f "
                          "other events/s, %.1f main-thread wake-ups/s, %.1f other-thread wake-ups/s",
                          seconds, perSecond(timerEvents), perSecond(repaints), perSecond(paints),
                          perSecond(otherEvents), perSecond(wakeUps), perSecond(otherThreadWakeUps));
            std::string out = head;
            for (const auto &[source, count] : timersBySource)
                out += "\n  timer " + source + ": " + std::to_string(count);
            for (const auto &[widget, count] : paintsByWidget)
                out += "\n  painted " + widget + ": " + std::to_string(count);
            for (const auto &[kind, count] : otherEventsByKind)
                out += "\n  event " + kind + ": " + std::to_string(count);
            return out;
        }
    };

    // Runs the event loop for `span` and counts what happened meanwhile.
    static Tally over(std::chrono::milliseconds span) {
        RestActivity counter;
        const std::map<long, long> threadsBefore = otherThreadSleeps();
        QEventLoop loop;
        QTimer end;
        end.setObjectName(QString::fromLatin1(kUncounted));
        end.setSingleShot(true);
        end.setTimerType(Qt::PreciseTimer);
        QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
        QMetaObject::Connection awake;
        if (auto *dispatcher = QAbstractEventDispatcher::instance())
            awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &counter,
                                     [&counter] { ++counter.m_tally.wakeUps; });
        QElapsedTimer elapsed;
        elapsed.start();
        qApp->installEventFilter(&counter);
        end.start(span);
        loop.exec();
        qApp->removeEventFilter(&counter);
        counter.m_tally.seconds = double(elapsed.nsecsElapsed()) / 1e9;
        QObject::disconnect(awake);
        for (const auto &[thread, sleeps] : otherThreadSleeps()) {
            const auto before = threadsBefore.find(thread);
            counter.m_tally.otherThreadWakeUps +=
                sleeps - (before == threadsBefore.end() ? 0 : before->second);
        }
        return counter.m_tally;
    }

    // Whether `count` events in `tally`'s span keep to `perSecond`, give or take one at each end of
    // the span.
    static bool within(const Tally &tally, long count, double perSecond) {
        return double(count) <= perSecond * tally.seconds + 2;
    }

    // Whether the timer events, the repaints and the other events each keep to `perSecond`.
    static bool keepsTo(const Tally &tally, double perSecond) {
        return within(tally, tally.timerEvents, perSecond) && within(tally, tally.repaints, perSecond) &&
               within(tally, tally.otherEvents, perSecond);
    }

protected:
    // An application's filter sees every event to an object of the main thread, and only those.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched->objectName() == QLatin1String(kUncounted)) return false;
        switch (event->type()) {
        case QEvent::Timer:
            ++m_tally.timerEvents;
            ++m_tally.timersBySource[sourceOf(watched, static_cast<QTimerEvent *>(event)->timerId())];
            break;
        case QEvent::UpdateRequest:
            // One a pass, at the window's widget.
            if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) ++m_tally.repaints;
            break;
        case QEvent::Paint:
            if (!watched->isWidgetType()) break;
            ++m_tally.paints;
            ++m_tally.paintsByWidget[watched->metaObject()->className()];
            break;
        default:
            ++m_tally.otherEvents;
            ++m_tally.otherEventsByKind[kindOf(watched, event)];
            break;
        }
        return false;
    }

private:
    // A timer's receiver and what owns it: a QTimer alone says nothing of who started it.
    static std::string sourceOf(QObject *receiver, int timerId) {
        std::string source = receiver->metaObject()->className();
        if (!receiver->objectName().isEmpty()) source += " \"" + receiver->objectName().toStdString() + '"';
        if (auto *dispatcher = QAbstractEventDispatcher::instance())
            for (const QAbstractEventDispatcher::TimerInfo &timer : dispatcher->registeredTimers(receiver))
                if (timer.timerId == timerId) source += " every " + std::to_string(timer.interval) + " ms";
        int depth = 0;
        for (const QObject *owner = receiver->parent(); owner && depth < 2; owner = owner->parent(), ++depth)
            source += std::string(" in ") + owner->metaObject()->className();
        return source;
    }

    // "MetaCall to QSocketNotifier in Owner": the event's type by name and what received it.
    static std::string kindOf(QObject *receiver, QEvent *event) {
        const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
        const char *name = types.valueToKey(event->type());
        std::string kind = name ? name : "event " + std::to_string(int(event->type()));
        kind += std::string(" to ") + receiver->metaObject()->className();
        if (!receiver->objectName().isEmpty()) kind += " \"" + receiver->objectName().toStdString() + '"';
        if (const QObject *owner = receiver->parent())
            kind += std::string(" in ") + owner->metaObject()->className();
        return kind;
    }

    // Each thread but the main one, with the times it has gone to sleep of its own accord.
    static std::map<long, long> otherThreadSleeps() {
        std::map<long, long> sleeps;
        const long main = long(::getpid());
        for (const QString &task :
             QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (task.toLong() == main) continue;
            QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
            if (!status.open(QIODevice::ReadOnly)) continue;
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("voluntary_ctxt_switches:"))
                    sleeps[task.toLong()] =
                        line.mid(int(sizeof "voluntary_ctxt_switches:") - 1).trimmed().toLong();
        }
        return sleeps;
    }

    Tally m_tally;
};
