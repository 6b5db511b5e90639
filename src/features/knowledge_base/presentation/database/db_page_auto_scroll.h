#pragma once

#include "core/async/subscription.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class KitWidget;
class QWidget;

// The page around a database block: a database view never scrolls vertically itself.
struct DbPageScroller {
    // The visible part of the page, an ancestor of the block: the edge zones lie in it.
    QPointer<QWidget> viewport;
    // Moves the page `delta` pixels further down (negative: up); answers how far it went.
    std::function<double(double delta)> scrollBy;

    // The nearest scroll area around `from`; none outside one.
    static std::optional<DbPageScroller> enclosing(QWidget *from);
};

// While a row or card is dragged in a database view, the page scrolls when the pointer nears the
// top or bottom of its viewport and keeps going while the pointer rests there, faster the deeper
// it is in the zone, until the view's own edge comes into sight. After every step the view hears
// where the still pointer now lies over it, so its drop place follows the rows moving under it.
class DbPageAutoScroll final : public QObject {
public:
    static constexpr double kEdgeZone = 60;
    static constexpr double kMaxStep = 24;
    static constexpr std::chrono::milliseconds kTick{16};

    DbPageAutoScroll(Clock &clock, KitWidget *view, std::function<void(QPointF pointInView)> onScrolled);

    // None: the nearest scroll area around the view, looked up at each step.
    void setPage(std::optional<DbPageScroller> page) { m_page = std::move(page); }
    // The dragged pointer is at `pointInView`: start, speed up, slow down or stop.
    void follow(QPointF pointInView);
    void stop();
    bool isRunning() const { return m_velocity != 0; }

private:
    std::optional<DbPageScroller> page() const;
    double velocityAt(QPointF inViewport, QWidget *viewport) const;
    void step();

    Clock &m_clock;
    KitWidget *m_view;
    std::function<void(QPointF)> m_onScrolled;
    std::optional<DbPageScroller> m_page;
    QPointF m_inViewport;
    double m_velocity = 0;
    Subscription m_tick;
};
