/*
 * Scrolls in a chain of single timed steps. A start stores the rectangle and takes the first step
 * at once; each step that moves a bar schedules the next, so the chain ends by itself when nothing
 * moves. `m_tick` is both the timer and the sign that scrolling is under way.
 */
#include "shared/widgets/scroll/edge_auto_scroller.h"

#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

EdgeAutoScroller::EdgeAutoScroller(QAbstractScrollArea *area, double velocityScalar, QObject *parent)
    : QObject(parent), m_area(area), m_velocityScalar(velocityScalar) {}

// Negative means up or left: a rectangle 30 above the viewport's top gives y = -30. One that
// crosses both opposite edges follows the top or left.
QPointF EdgeAutoScroller::overreach() const {
    if (!m_area) return {};
    const QWidget *viewport = m_area->viewport();
    const QRectF port(viewport->mapToGlobal(QPointF(0, 0)), QSizeF(viewport->size()));
    QPointF by;
    if (m_dragRect.top() < port.top())
        by.setY(m_dragRect.top() - port.top());
    else if (m_dragRect.bottom() > port.bottom())
        by.setY(m_dragRect.bottom() - port.bottom());
    if (m_dragRect.left() < port.left())
        by.setX(m_dragRect.left() - port.left());
    else if (m_dragRect.right() > port.right())
        by.setX(m_dragRect.right() - port.right());
    return by;
}

void EdgeAutoScroller::startAutoScrollIfNecessary(const QRectF &dragRect) {
    m_dragRect = dragRect;
    // While a step is pending only the rectangle is replaced, and that step reads it. Stepping
    // here too would tie the speed to how often the drag reports.
    if (m_tick.isActive() || overreach().isNull()) return;
    step();
}

void EdgeAutoScroller::step() {
    m_tick.cancel();
    if (!m_area) return;
    const QPointF by = overreach();
    bool moved = false;
    const auto move = [&moved](QScrollBar *bar, double delta) {
        if (!bar || delta == 0) return;
        const int before = bar->value();
        // Rounds away from zero, so an overreach of 0.3 still moves the bar by 1.
        bar->setValue(before + int(delta > 0 ? std::ceil(delta) : std::floor(delta)));
        // The bar clamps to its range, so an unchanged value means it is at its end.
        moved |= bar->value() != before;
    };
    move(m_area->verticalScrollBar(), by.y());
    move(m_area->horizontalScrollBar(), by.x());
    if (!moved) return;
    // The scalar is steps per second and must be above zero: 50 gives 20 ms.
    const auto period = std::chrono::milliseconds(qRound(1000 / m_velocityScalar));
    m_tick = AnimationClock::instance().singleShot(period, this, [this] { step(); });
}

void EdgeAutoScroller::stop() {
    m_tick.cancel();
}
