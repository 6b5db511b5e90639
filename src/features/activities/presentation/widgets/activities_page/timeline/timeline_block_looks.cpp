/*
 * Holds the running animations of timeline blocks by key and hands out their momentary values when
 * asked. pillLook and opacity start a run when the wanted end state differs from the stored one,
 * startToggle starts the toggle's fade, and entries that have come to rest are dropped while
 * sampling. Meanwhile a timer emits frame for each running key, so the host can paint and sample
 * again.
 */
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_block_looks.h"

#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"

#include <algorithm>

namespace {

constexpr qint64 kToggleFadeMs = 180;
constexpr qint64 kDragFadeMs = 150;

} // namespace

TimelineBlockLooks::TimelineBlockLooks(QObject *parent) : QObject(parent) {
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, &TimelineBlockLooks::tick);
}

QDateTime TimelineBlockLooks::now() const {
    return AnimationClock::instance().now();
}

double TimelineBlockLooks::Scalar::at(const QDateTime &now) const {
    const double t =
        durationMs > 0 ? std::clamp(double(start.msecsTo(now)) / double(durationMs), 0.0, 1.0) : 1.0;
    return from + (to - from) * t;
}

bool TimelineBlockLooks::Scalar::runs(const QDateTime &now) const {
    return start.msecsTo(now) < durationMs && from != to;
}

TimelinePillCard::Look TimelineBlockLooks::pillLook(const QString &key, const TimelinePillCard::Look &target,
                                                    const TimelinePillCard::Look &rest) {
    auto it = m_pills.find(key);
    const QDateTime t = now();
    if (it == m_pills.end()) {
        if (target == rest) return target;
        it = m_pills.insert(key, {});
        it->setTarget(rest, t);
    }
    // value() returns a default Look for an unknown key, which could equal the target, hence the
    // extra contains().
    if (m_pillTargets.value(key) != target || !m_pillTargets.contains(key)) {
        it->setTarget(target, t);
        m_pillTargets.insert(key, target);
        run(key);
    }
    if (it->isRunning(t)) return it->lookAt(t);
    if (target == rest) {
        m_pills.erase(it);
        m_pillTargets.remove(key);
    }
    return target;
}

double TimelineBlockLooks::toggleExpanded(const QString &blockKey, bool expanded) {
    const auto it = m_toggles.constFind(blockKey);
    if (it == m_toggles.cend()) return expanded ? 1 : 0;
    const QDateTime t = now();
    // A stored fade towards the other state is dropped, and the wanted state shows at once.
    if (it->to != (expanded ? 1 : 0)) {
        m_toggles.erase(it);
        return expanded ? 1 : 0;
    }
    const double value = it->at(t);
    if (!it->runs(t)) m_toggles.erase(it);
    return value;
}

void TimelineBlockLooks::startToggle(const QString &blockKey, bool expanded) {
    const QDateTime t = now();
    const double target = expanded ? 1 : 0;
    const auto it = m_toggles.constFind(blockKey);
    // Turning round midway starts from the value shown, for example 0.5 after 90 ms; with no fade
    // stored it starts from the opposite end.
    const double from = it != m_toggles.cend() ? it->at(t) : 1 - target;
    m_toggles.insert(blockKey, Scalar{.from = from, .to = target, .start = t, .durationMs = kToggleFadeMs});
    run(blockKey);
}

double TimelineBlockLooks::opacity(const QString &key, bool dragged) {
    const double target = dragged ? kDraggedOpacity : 1;
    auto it = m_opacities.find(key);
    if (it == m_opacities.end()) {
        if (!dragged) return 1;
        // Begins as a fade from 1 to 1, which the check below turns towards kDraggedOpacity. The
        // entry stays while dragged, so the release can fade back.
        it = m_opacities.insert(key, Scalar{.from = 1, .to = 1, .start = now(), .durationMs = kDragFadeMs});
    }
    const QDateTime t = now();
    if (it->to != target) {
        *it = Scalar{.from = it->at(t), .to = target, .start = t, .durationMs = kDragFadeMs};
        run(key);
    }
    const double value = it->at(t);
    if (!it->runs(t) && !dragged) m_opacities.erase(it);
    return value;
}

void TimelineBlockLooks::run(const QString &key) {
    m_running.insert(key);
    if (!m_frames.isActive()) m_frames.start();
}

void TimelineBlockLooks::tick() {
    const QDateTime t = now();
    // Each key gets one more frame after its last run ends, so its end look is painted.
    const QSet<QString> running = m_running;
    for (const QString &key : running) {
        const auto pill = m_pills.constFind(key);
        const auto toggle = m_toggles.constFind(key);
        const auto fade = m_opacities.constFind(key);
        const bool runs = (pill != m_pills.cend() && pill->isRunning(t)) ||
                          (toggle != m_toggles.cend() && toggle->runs(t)) ||
                          (fade != m_opacities.cend() && fade->runs(t));
        // Removed before the signal, so a run that a slot starts for this key is not lost.
        if (!runs) m_running.remove(key);
        emit frame(key);
    }
    if (m_running.isEmpty()) m_frames.stop();
}
