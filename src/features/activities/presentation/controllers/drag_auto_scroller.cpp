/*
 * Scrolls a view step by step while a dragged pointer stays near one of its edges. Each pointer
 * move is turned into a direction, which starts, keeps or stops a timer, and each timeout moves
 * the offset by one step. The scroll position is asked for anew every time.
 */
#include "features/activities/presentation/controllers/drag_auto_scroller.h"

#include <algorithm>

DragAutoScroller::DragAutoScroller(PositionSource getPosition, std::function<void(double)> jumpTo,
                                   std::function<void()> onScrolled, double edgeZone, double step,
                                   QObject *parent)
    : QObject(parent), m_getPosition(std::move(getPosition)), m_jumpTo(std::move(jumpTo)),
      m_onScrolled(std::move(onScrolled)), m_edgeZone(edgeZone), m_step(step) {
    m_timer.setInterval(kTickMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DragAutoScroller::tick);
}

void DragAutoScroller::update(double pointer, double viewportExtent) {
    if (!m_getPosition()) {
        stop();
        return;
    }
    // The start edge is tested first: in a viewport of 100 px with zones of 80 px, a pointer at 50
    // scrolls towards the start.
    if (pointer < m_edgeZone) {
        run(-1);
    } else if (pointer > viewportExtent - m_edgeZone) {
        run(+1);
    } else {
        stop();
    }
}

void DragAutoScroller::run(int direction) {
    // Restarting within the same zone would delay the next step on every pointer move.
    if (m_timer.isActive() && m_direction == direction) return;
    m_direction = direction;
    m_timer.start();
}

void DragAutoScroller::stop() {
    m_timer.stop();
    m_direction = 0;
}

void DragAutoScroller::tick() {
    const std::optional<ScrollPosition> position = m_getPosition();
    // Without bounds there is nothing to clamp to, so the timer stops; a later update near an edge
    // starts it again.
    if (!position || !position->minimum || !position->maximum) {
        stop();
        return;
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. From 990 with a step of 14 and a maximum of 1000 the target is 1000.
    const double target = std::clamp(position->offset + m_direction * m_step, *position->minimum,
                                     std::max(*position->minimum, *position->maximum));
    // At a limit the timer keeps running without a jump, so scrolling resumes if the bounds grow.
    if (target == position->offset) return;
    m_jumpTo(target);
    if (m_onScrolled) m_onScrolled();
}
