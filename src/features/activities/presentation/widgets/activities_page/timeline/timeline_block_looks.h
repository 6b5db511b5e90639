#pragma once

#include "shared/widgets/timeline/block/timeline_pill_card.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

// The animated looks of the horizontal timeline's blocks, by block key, sampled from the
// animation clock while painting: the pill's decoration and checkbox (150 / 200 ms), the parent
// toggle's cross-fade (180 ms) and the dragged block's opacity (150 ms). Only blocks away from
// their resting look keep an entry, so a long timeline costs nothing at rest. While anything
// runs, `frame` names each moving block once per frame so the host repaints just that block.
class TimelineBlockLooks final : public QObject {
    Q_OBJECT
public:
    explicit TimelineBlockLooks(QObject *parent = nullptr);

    // The look to paint now for a pill heading to `target`; `rest` is its look without hover,
    // relation or selection. A target seen for the first time runs from `rest`.
    TimelinePillCard::Look pillLook(const QString &key, const TimelinePillCard::Look &target,
                                    const TimelinePillCard::Look &rest);
    // The toggle's share of the chevron (1) against the badge (0).
    double toggleExpanded(const QString &blockKey, bool expanded);
    // Starts the toggle's cross-fade from what it shows; called when its parent folds or unfolds.
    void startToggle(const QString &blockKey, bool expanded);
    // The block's opacity: 0.85 while dragged, 1 otherwise.
    double opacity(const QString &key, bool dragged);

    bool isAnimating() const { return !m_running.isEmpty(); }
    static constexpr double kDraggedOpacity = 0.85;

signals:
    void frame(const QString &key);

private:
    struct Scalar {
        double from = 0;
        double to = 0;
        QDateTime start;
        qint64 durationMs = 0;
        double at(const QDateTime &now) const;
        bool runs(const QDateTime &now) const;
    };

    void run(const QString &key);
    void tick();
    QDateTime now() const;

    QHash<QString, TimelinePillAnimation> m_pills;
    QHash<QString, TimelinePillCard::Look> m_pillTargets;
    QHash<QString, Scalar> m_toggles;
    QHash<QString, Scalar> m_opacities;
    QSet<QString> m_running;
    QTimer m_frames;
};
