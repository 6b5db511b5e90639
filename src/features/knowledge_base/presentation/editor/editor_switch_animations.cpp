/*
 * Runs one animation per key between 0 (off) and 1 (on), and keeps it just while it moves; a key
 * without a run reads as its settled state.
 */
#include "features/knowledge_base/presentation/editor/editor_switch_animations.h"

#include "shared/animations/animation_controller.h"

EditorSwitchAnimations::EditorSwitchAnimations(std::chrono::milliseconds duration, QObject *parent)
    : QObject(parent), m_duration(duration) {}

void EditorSwitchAnimations::switchTo(const QString &key, bool on) {
    AnimationController *run = m_runs.value(key);
    if (!run) {
        run = new AnimationController(m_duration, this);
        // Starts at the opposite end: switching on begins at 0 and runs forward to 1.
        run->setValue(on ? 0.0 : 1.0);
        connect(run, &AnimationController::ticked, this, [this, key] { emit frame(key); });
        connect(run, &AnimationController::finished, this, [this, key, run] {
            // Settled: the part stands at its state again and costs nothing.
            if (m_runs.value(key) != run) return;
            m_runs.remove(key);
            run->deleteLater();
        });
        m_runs.insert(key, run);
    } else if (run->isReversing() != on) {
        // Already heading the requested way. A run going the other way turns round from its
        // present value instead.
        return;
    }
    if (on) {
        run->forward(false);
    } else {
        run->reverse();
    }
}

double EditorSwitchAnimations::value(const QString &key, bool on) const {
    const AnimationController *run = m_runs.value(key);
    return run ? run->value() : (on ? 1.0 : 0.0);
}
