/*
 * Scrolls the page around a database view during a drag, one step per clock tick. follow() stores
 * the pointer as a point in the viewport, works out a speed from it and starts the tick. step()
 * scrolls, tells the view where the still pointer now lies over it, works out the speed anew and
 * asks for the next tick. A speed of 0 means stopped, which is how step() notices a stop() made
 * inside the scroll callback.
 */
#include "features/knowledge_base/presentation/database/db_page_auto_scroll.h"

#include "core/clock/clock.h"
#include "shared/widgets/kit_widget.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

std::optional<DbPageScroller> DbPageScroller::enclosing(QWidget *from) {
    for (QWidget *w = from ? from->parentWidget() : nullptr; w; w = w->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(w);
        if (!area) continue;
        QPointer<QScrollBar> bar = area->verticalScrollBar();
        return DbPageScroller{.viewport = area->viewport(), .scrollBy = [bar](double delta) -> double {
                                  if (!bar) return 0;
                                  const int before = bar->value();
                                  // Whole steps away from zero, so a slow speed still moves.
                                  bar->setValue(before +
                                                int(delta > 0 ? std::ceil(delta) : std::floor(delta)));
                                  // The bar clamps to its range, so this is the distance really
                                  // moved: from 95 with a maximum of 100, a delta of 12 answers 5
                                  // and the next call 0, which makes step() stop.
                                  return bar->value() - before;
                              }};
    }
    return std::nullopt;
}

DbPageAutoScroll::DbPageAutoScroll(Clock &clock, KitWidget *view, std::function<void(QPointF)> onScrolled)
    : QObject(view), m_clock(clock), m_view(view), m_onScrolled(std::move(onScrolled)) {}

std::optional<DbPageScroller> DbPageAutoScroll::page() const {
    if (m_page && m_page->viewport && m_page->scrollBy) return m_page;
    // A page that was set but has lost its viewport means no scrolling, with no fallback to the
    // area around the view.
    if (m_page) return std::nullopt;
    return DbPageScroller::enclosing(m_view);
}

// Pixels per tick, negative for up. At a scale of 1, a viewport 800 high and y at 770 give (770 -
// 740) / 60 = 0.5 and so 12 pixels; from 800 on the clamp holds it at 24.
double DbPageAutoScroll::velocityAt(QPointF inViewport, QWidget *viewport) const {
    const double zone = m_view->px(kEdgeZone);
    const double y = inViewport.y();
    const double h = viewport->height();
    // Scrolling on once the view's edge is in sight would only carry the view away.
    const double top = m_view->mapTo(viewport, QPointF(0, 0)).y();
    const double bottom = top + m_view->height();
    // The bottom zone first: in a very low window a point in both zones scrolls down.
    if (y > h - zone && bottom > h)
        return m_view->px(kMaxStep) * std::clamp((y - (h - zone)) / zone, 0.0, 1.0);
    if (y < zone && top < 0) return -m_view->px(kMaxStep) * std::clamp((zone - y) / zone, 0.0, 1.0);
    return 0;
}

void DbPageAutoScroll::follow(QPointF pointInView) {
    const auto target = page();
    if (!target) return stop();
    m_inViewport = m_view->mapTo(target->viewport.data(), pointInView);
    m_velocity = velocityAt(m_inViewport, target->viewport);
    if (m_velocity == 0) return stop();
    if (!m_tick.isActive()) m_tick = m_clock.singleShot(kTick, this, [this] { step(); });
}

void DbPageAutoScroll::stop() {
    m_tick.cancel();
    m_velocity = 0;
}

void DbPageAutoScroll::step() {
    m_tick = Subscription();
    const auto target = page();
    if (!target || m_velocity == 0) return stop();
    if (target->scrollBy(m_velocity) == 0) return stop();
    // The pointer rests; the view moved under it.
    if (m_onScrolled) m_onScrolled(m_view->mapFrom(target->viewport.data(), m_inViewport));
    // The view may have ended the drag meanwhile.
    if (m_velocity == 0) return;
    m_velocity = velocityAt(m_inViewport, target->viewport);
    if (m_velocity == 0) return stop();
    m_tick = m_clock.singleShot(kTick, this, [this] { step(); });
}
