#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/presentation/controllers/drag_auto_scroller.h"
#include "features/activities/presentation/controllers/drag_values.h"
#include "features/activities/presentation/controllers/timeline_mutation_controller.h"
#include "features/activities/presentation/utils/timeline_block_geometry.h"

#include <QHash>
#include <QPointF>
#include <QSet>

#include <memory>

// What the horizontal timeline lends its drag and selection.
class TimelineDragHost : public TimelineMutationHost {
public:
    // The horizontal scroll position; none while nothing is attached.
    virtual std::optional<ScrollPosition> horizontalPosition() const = 0;
    virtual void jumpHorizontal(double offset) = 0;
    // A screen x in the timeline's own coordinates.
    virtual double toLocalX(double globalX) const = 0;
    virtual int daysBefore() const = 0;
    virtual int daysAfter() const = 0;
    virtual QDate baseDay() const = 0;
    // The selection or the drag state changed: blocks redraw their selected and dragged look.
    virtual void selectionChanged() = 0;
};

enum class TimelineDragMode { none, move, resizeLeft, resizeRight };

// Selecting blocks with a marquee, dragging one block to move it or change its start or end,
// and dragging a selection of several as a group. While the pointer moves only the observable
// values change; the release snaps to 15 minutes and commits through the mutation controller.
// Escape clears the selection and still reaches the focused control. UI thread.
class TimelineDragSelection final : public QObject {
    Q_OBJECT
public:
    TimelineDragSelection(TimelineDragHost &host, ActivitiesBloc &bloc, TimelineMutationController &mutations,
                          const Clock &clock, QObject *parent = nullptr);
    ~TimelineDragSelection() override;

    // The blocks per day offset in lane order, as the timeline grouped them.
    void setLanesByDay(QHash<int, QList<Activity>> lanes);
    const QSet<QString> &selectedBlockKeys() const { return m_selected; }
    void clearBlockSelection();

    void onMarqueeStart(QPointF origin);
    void onMarqueeUpdate(QPointF point);
    void onMarqueeEnd();

    // `left` and `width` are the block's geometry; `localX` where inside the block the press was.
    // Only the primary button drags.
    void onBlockDragStart(const Activity &activity, double left, double width, double localX, int dayOffset,
                          Qt::MouseButton button = Qt::LeftButton);
    void onBlockDragUpdate(double dx, double globalX);
    void onBlockDragEnd(const Activity &activity, int dayOffset);

    const std::optional<Activity> &dragActivity() const { return m_dragActivity; }
    std::optional<int> dragDayOffset() const { return m_dragDayOffset; }
    TimelineDragMode dragMode() const { return m_dragMode; }
    bool isDragging() const { return m_dragging; }
    bool isGroupDrag() const { return m_groupDrag; }
    ObservableReal &dragLeft() { return m_dragLeft; }
    ObservableReal &dragWidth() { return m_dragWidth; }
    ObservableReal &groupDragDx() { return m_groupDragDx; }
    ObservableRect &marqueeRect() { return m_marqueeRect; }
    DragAutoScroller &autoScroller();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double scrollOffset() const;
    double canvasDx(double dx) const;
    void applyCanvasDx(double canvasDx);
    void commitGroupMove(const TimeShift &shift, const QSet<QString> &keys);

    TimelineDragHost &m_host;
    ActivitiesBloc &m_bloc;
    TimelineMutationController &m_mutations;
    const Clock &m_clock;

    QHash<int, QList<Activity>> m_lanesByDay;
    // The blocks placed for the marquee, with the `daysBefore` they were placed for.
    QList<TimelineBlockGeometry::PlacedBlock> m_placed;
    std::optional<int> m_placedFor;
    QSet<QString> m_selected;
    std::optional<QPointF> m_marqueeOrigin;
    std::optional<Activity> m_dragActivity;
    std::optional<int> m_dragDayOffset;
    TimelineDragMode m_dragMode = TimelineDragMode::none;
    bool m_dragging = false;
    bool m_groupDrag = false;
    double m_dragStartLeft = 0;
    double m_dragStartWidth = 0;
    double m_dragStartScroll = 0;
    double m_lastDragDx = 0;
    ObservableReal m_dragLeft;
    ObservableReal m_dragWidth;
    ObservableReal m_groupDragDx;
    ObservableRect m_marqueeRect;
    std::unique_ptr<DragAutoScroller> m_autoScroller;
};
