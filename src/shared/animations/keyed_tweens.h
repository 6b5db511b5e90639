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
};
