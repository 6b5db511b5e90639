#pragma once

#include "core/async/subscription.h"
#include "shared/animations/animation_controller.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

// Takes a gesture only when it is clearly sideways, so a diagonal one stays with the list's
// vertical scrolling. Distances are logical pixels.
class BiasedHorizontalDragRecognizer {
public:
    // A new gesture starts from nothing.
    void addAllowedPointer();
    void handleEvent(QPointF delta);
    bool hasSufficientGlobalDistanceToAccept(double dragDistance) const;
    QPointF accumulated() const { return m_accumulated; }

private:
    QPointF m_accumulated;
};

// The swipe of one card: the offset the child is drawn at, the tinted background behind it and
// the spring back. The owner (a painted row) feeds it the gesture, in logical pixels, and repaints
// on `changed`. A swipe completes once when it ends at least the threshold away, either way;
// the card always springs back. On the desktop a swipe is a primary-button drag or a sideways
// wheel or touchpad gesture, which ends on its end phase or after 150 ms without events.
class SwipeToCompleteCard final : public QObject {
    Q_OBJECT
public:
    static constexpr double kMinThreshold = 80;
    static constexpr double kMaxThreshold = 200;
    // One notch of a wheel without pixel deltas moves the card this far.
    static constexpr double kWheelNotch = 40;

    SwipeToCompleteCard(QColor accent, std::function<void()> onCompleted, QObject *parent = nullptr);

    static double thresholdFor(double availableWidth);

    void setAccent(QColor accent) { m_accent = std::move(accent); }
    void setOnCompleted(std::function<void()> onCompleted) { m_onCompleted = std::move(onCompleted); }
    void setWidth(double availableWidth) { m_threshold = thresholdFor(availableWidth); }
    double threshold() const { return m_threshold; }
    // Sampled from the spring while it runs, so a frame drawn between its ticks is current.
    double offset() const;
    bool isDragging() const { return m_dragging; }
    bool isSpringingBack() const { return m_spring.isRunning(); }
    bool isWheeling() const { return m_wheeling; }
    bool isIdle() const { return m_offset == 0 && !m_dragging && !m_wheeling && !m_tracking; }

    // A pointer went down on the card.
    void pointerDown();
    // Movement since the last event; answers whether the swipe has the gesture.
    bool pointerMove(QPointF delta, double dragDistance);
    void pointerUp();
    void cancel();

    // A wheel or touchpad step; answers whether the swipe took it. `pixelDelta` wins when set;
    // `ended` is the gesture's end phase.
    bool wheel(QPointF pixelDelta, QPoint angleDelta, bool ended);

    // The tint and the symbol behind the child, inside `card`, at an interface scale.
    void paintBackground(QPainter &painter, const QRectF &card, double scale) const;

signals:
    void changed();

private:
    void startDrag();
    void moveBy(double dx);
    void endDrag();
    void springBack();

    QColor m_accent;
    std::function<void()> m_onCompleted;
    BiasedHorizontalDragRecognizer m_recognizer;
    double m_threshold = kMinThreshold;
    double m_offset = 0;
    double m_springFrom = 0;
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_wheeling = false;
    AnimationController m_spring;
    Subscription m_wheelSilence;
};

// The swipes of a painted list, by row key: one is made on a row's first swipe and let go once it
// rests, so a list of thousands holds only the few that move.
using SwipeCards = QHash<QString, SwipeToCompleteCard *>;

// The row's swipe, made on first use as a child of `owner`; `onChanged` runs on every change.
SwipeToCompleteCard &obtainSwipe(SwipeCards &cards, const QString &key, QObject *owner, QColor accent,
                                 std::function<void()> onCompleted, std::function<void()> onChanged);

// Lets go of resting swipes whose rows the list no longer shows.
void dropRestingSwipes(SwipeCards &cards, const std::function<bool(const QString &key)> &isListed);
