#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

// Values of the parts of one painted widget, by key, that run linearly towards the target the
// painter asks for over one duration, from wherever they are, sampled from the animation clock.
// With a resting value a key that is absent sits at rest and is forgotten once it settles there
// again, so only parts away from rest cost anything; without one, a key seen for the first time
// starts at its target. While anything runs, `frame` names each moving key once per frame (and
// once more when it settles) so the owner repaints just that part.
class KeyedTweens final : public QObject {
    Q_OBJECT
public:
    KeyedTweens(std::chrono::milliseconds duration, std::optional<double> rest, QObject *parent = nullptr);

    // The value to paint now; a target other than the last one starts a run from the current value.
    double value(const QString &key, double target);
    void clear();
    // Changes with every change to the keys. While it stays and nothing runs, `value` answers any
    // key the target it was last asked for: a painter of thousands of keys may keep that answer
    // and skip the lookups.
    quint64 revision() const { return m_revision; }
    // Whether a run is still under way on the animation clock.
    bool isRunning() const;

signals:
    void frame(const QString &key);

private:
    struct Run {
        double from = 0;
        double to = 0;
        QDateTime start;
        double at(const QDateTime &now, qint64 durationMs) const;
        bool runs(const QDateTime &now, qint64 durationMs) const;
    };

    void tick();

    qint64 m_durationMs;
    std::optional<double> m_rest;
    QHash<QString, Run> m_runs;
    QSet<QString> m_running;
    QTimer m_frames;
    quint64 m_revision = 0;
    // When the last run started ends.
    QDateTime m_runsUntil;
};
