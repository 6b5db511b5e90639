/*
 * Keeps one controller per key, created on first use, owned by this object and steered only when
 * the wanted direction changes.
 */
#include "shared/animations/keyed_fades.h"

#include "shared/animations/animation_controller.h"

#include <QSet>

KeyedFades::KeyedFades(std::chrono::milliseconds duration, QObject *parent)
    : QObject(parent), m_duration(duration) {}

void KeyedFades::setTarget(const QString &key, bool on) {
    AnimationController *fade = m_fades.value(key);
    if (!fade) {
        fade = new AnimationController(m_duration, this);
        connect(fade, &AnimationController::ticked, this, &KeyedFades::ticked);
        m_fades.insert(key, fade);
        fade->setValue(on ? 1.0 : 0.0);
        return;
    }
    // A running fade counts by its direction, a resting one by its value, so repeating a target on
    // every paint doesn't restart it.
    const bool heading = fade->isRunning() ? !fade->isReversing() : fade->value() >= 1.0;
    if (heading == on) return;
    if (on)
        fade->forward(false);
    else
        fade->reverse();
}

double KeyedFades::value(const QString &key) const {
    const AnimationController *fade = m_fades.value(key);
    return fade ? fade->value() : 0.0;
}

void KeyedFades::keepOnly(const QSet<QString> &keys) {
    for (auto it = m_fades.begin(); it != m_fades.end();) {
        if (keys.contains(it.key())) {
            ++it;
            continue;
        }
        // Deferred, since the call may come from within this fade's own tick.
        it.value()->deleteLater();
        it = m_fades.erase(it);
    }
}
