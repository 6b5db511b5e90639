/*
 * Painting drives the runs: value() both answers what to paint and starts a run when the target
 * differs from the last one. The timer only emits frame for the running keys, and values come from
 * the clock, so a late frame skips ahead instead of slowing the run. An invalid start marks an
 * entry that stands at its target.
 */
#include "shared/animations/keyed_tweens.h"

#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"

#include <algorithm>

KeyedTweens::KeyedTweens(std::chrono::milliseconds duration, std::optional<double> rest, QObject *parent)
    : QObject(parent), m_durationMs(duration.count()), m_rest(rest) {
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, &KeyedTweens::tick);
}

double KeyedTweens::Run::at(const QDateTime &now, qint64 durationMs) const {
    const double t =
        durationMs > 0 ? std::clamp(double(start.msecsTo(now)) / double(durationMs), 0.0, 1.0) : 1.0;
    return from + (to - from) * t;
}

bool KeyedTweens::Run::runs(const QDateTime &now, qint64 durationMs) const {
    return from != to && start.msecsTo(now) < durationMs;
}

double KeyedTweens::value(const QString &key, double target) {
    auto it = m_runs.find(key);
    if (it == m_runs.end()) {
        if (!m_rest || target == *m_rest) {
            if (!m_rest) {
                m_runs.insert(key, Run{.from = target, .to = target, .start = {}});
                ++m_revision;
            }
            return target;
        }
        it = m_runs.insert(key, Run{.from = *m_rest, .to = *m_rest, .start = {}});
        ++m_revision;
    }
    const QDateTime now = AnimationClock::instance().now();
    if (it->to != target) {
        // Turned round 50 ms into a 200 ms run from 0 to 1, it starts at 0.25 and takes the full
        // 200 ms back.
        const double from = it->start.isValid() ? it->at(now, m_durationMs) : it->to;
        *it = Run{.from = from, .to = target, .start = now};
        m_running.insert(key);
        ++m_revision;
        const QDateTime end = now.addMSecs(m_durationMs);
        if (!m_runsUntil.isValid() || end > m_runsUntil) m_runsUntil = end;
        if (!m_frames.isActive()) m_frames.start();
    }
    const double shown = it->start.isValid() ? it->at(now, m_durationMs) : it->to;
    // The shown value is read before this, as erasing invalidates the iterator.
    if (m_rest && target == *m_rest && !it->runs(now, m_durationMs)) {
        m_runs.erase(it);
        ++m_revision;
    }
    return shown;
}

bool KeyedTweens::isRunning() const {
    return m_runsUntil.isValid() && AnimationClock::instance().now() < m_runsUntil;
}

void KeyedTweens::clear() {
    ++m_revision;
    m_runsUntil = {};
    m_runs.clear();
    m_running.clear();
    m_frames.stop();
}

void KeyedTweens::tick() {
    const QDateTime now = AnimationClock::instance().now();
    // A copy, because the loop removes keys and a slot may call value() or clear().
    const QSet<QString> running = m_running;
    for (const QString &key : running) {
        const auto it = m_runs.constFind(key);
        // Removed before the signal, so a run the slot starts for the same key stays listed.
        if (it == m_runs.cend() || !it->runs(now, m_durationMs)) m_running.remove(key);
        emit frame(key);
    }
    if (m_running.isEmpty()) m_frames.stop();
}
