#pragma once

#include "core/async/subscription.h"

#include <QAbstractScrollArea>
#include <QObject>
#include <QPointer>
#include <QRectF>

// Scrolls a scroll area while a dragged rectangle lies across an edge of its viewport: every
// 1000 / `velocityScalar` ms by as far as the rectangle reaches past the edge, until the
// rectangle is back inside, the area can go no further, or `stop` is called.
class EdgeAutoScroller final : public QObject {
    Q_OBJECT
public:
    EdgeAutoScroller(QAbstractScrollArea *area, double velocityScalar, QObject *parent = nullptr);

    QAbstractScrollArea *area() const { return m_area; }
    // The dragged rectangle in global coordinates.
    void startAutoScrollIfNecessary(const QRectF &dragRect);
    void stop();
    bool isScrolling() const { return m_tick.isActive(); }

private:
    void step();
    // How far to scroll on each axis for the current rectangle.
    QPointF overreach() const;

    QPointer<QAbstractScrollArea> m_area;
    double m_velocityScalar;
    QRectF m_dragRect;
    Subscription m_tick;
};
