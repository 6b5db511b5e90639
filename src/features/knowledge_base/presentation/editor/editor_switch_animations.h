#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

class AnimationController;

// The two-state parts of the editor's painting that animate when they switch (a toggle's triangle
// turning, a column divider's line appearing), by key. Each switch runs linearly between 0 and 1
// over one duration on the animation clock, from wherever the part stands; a part that is not
// running stands at its state, so only a switch animates, never a first paint. Each frame names
// its key, so the owner repaints just that part.
class EditorSwitchAnimations final : public QObject {
    Q_OBJECT
public:
    explicit EditorSwitchAnimations(std::chrono::milliseconds duration, QObject *parent = nullptr);

    // The part switched to `on`: it runs there from where it stands (from the other end at rest).
    void switchTo(const QString &key, bool on);
    // What to paint now for a part whose state is `on`: 1 fully on, 0 fully off.
    double value(const QString &key, bool on) const;
    bool isRunning(const QString &key) const { return m_runs.contains(key); }
    QStringList runningKeys() const { return m_runs.keys(); }

signals:
    void frame(const QString &key);

private:
    std::chrono::milliseconds m_duration;
    QHash<QString, AnimationController *> m_runs;
};
