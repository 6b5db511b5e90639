#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

// The scroll position of a scrollable along its axis, in logical pixels.
struct ScrollPosition {
    double offset = 0;
    // Missing while the scrollable has no content extent yet.
    std::optional<double> minimum;
    std::optional<double> maximum;
    double viewportExtent = 0;
};

// Scrolls a view while a dragged item rests near one of its edges: `step` px every 16 ms while
// the pointer is within `edgeZone` px of an edge (or beyond it). UI thread; the owner stops it
// at the end of each drag.
class DragAutoScroller final : public QObject {
    Q_OBJECT
public:
    using PositionSource = std::function<std::optional<ScrollPosition>()>;

    DragAutoScroller(PositionSource getPosition, std::function<void(double)> jumpTo,
                     std::function<void()> onScrolled, double edgeZone = 80, double step = 14,
                     QObject *parent = nullptr);

    static constexpr int kTickMs = 16;

    // `pointer` along the scroll axis in the viewport's own coordinates.
    void update(double pointer, double viewportExtent);
    void stop();

    // -1 towards the start, +1 towards the end, 0 idle.
    int direction() const { return m_direction; }
    bool isRunning() const { return m_timer.isActive(); }
    const QTimer &timer() const { return m_timer; }
    // One step of the running timer.
    void tick();

private:
    void run(int direction);

    PositionSource m_getPosition;
    std::function<void(double)> m_jumpTo;
    std::function<void()> m_onScrolled;
    double m_edgeZone;
    double m_step;
    QTimer m_timer;
    int m_direction = 0;
};
