#pragma once

#include "core/async/latest_worker_answer.h"
#include "features/activities/domain/statistics/activity_stats_index.h"
#include "shared/animations/animation_controller.h"
#include "shared/widgets/overlays/overlay_entry.h"

#include <QDate>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QRectF>

#include <memory>
#include <optional>

class CalendarPickerPill;
class DayStatsPanel;
class MonthCalendar;
class QScrollArea;

// The floating card of the date pill: a month calendar coloured by each day's completion, and the
// statistics of the picked day. Picked days move the page at once; the card stays until a click
// beside it, Escape or the statistics button.
class CalendarPickerCard final : public OverlayEntry {
    Q_OBJECT
public:
    static constexpr double kWidth = 296;
    static constexpr double kMargin = 8;

    struct Placement {
        double left = 0;
        double top = 0;
        double maxHeight = 0;
        // Where the card grows from along its top edge: -1 its left end, 1 its right end.
        double originX = 0;
    };
    // `pill` in the overlay's coordinates; all values in logical pixels.
    static Placement cardPlacement(QRectF pill, QSizeF overlay, double gap);

    struct DayCounts {
        int completed = 0;
        int planned = 0;
    };

    // On the overlay host of the pill's window.
    static CalendarPickerCard *open(CalendarPickerPill *pill);
    ~CalendarPickerCard() override;

    // The pill's day, data or options changed.
    void hostChanged();
    void close();
    // Gone at once, for a pill that leaves the screen.
    void dismissNow();

    // The day the card shows: the one picked in it, else the pill's.
    QDate targetDay() const;
    MonthCalendar *calendar() const { return m_calendar; }
    DayStatsPanel *stats() const { return m_stats; }
    QRectF cardRect() const { return m_card; }
    int indexBuilds() const { return m_indexBuilds; }
    // Whether the index of the data is being built on a worker (the card shows the data before, or
    // on its first open the calendar without colours and no statistics yet).
    bool isPreparing() const { return m_preparation.isPending(); }
    // Whether the counts of a month stepped to are being worked out on a worker (its days are
    // shown without colours until then).
    bool isCountingMonth() const { return m_monthCounting.isPending(); }
    // The counts the calendar's colours are drawn from; none for a day not worked out.
    std::optional<DayCounts> dayCounts(QDate day) const;

signals:
    // Emitted once the card has closed for the statistics button; the pill opens the page.
    void statisticsRequested(QDate day);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    explicit CalendarPickerCard(CalendarPickerPill *pill);

    void relayout();
    void rebuildIndex();
    void adoptIndex(QList<Activity> activities, QList<ActivityException> exceptions,
                    std::shared_ptr<const ActivityStatsIndex> index, QHash<QDate, DayCounts> dayCounts = {},
                    QHash<QDate, DayStats> days = {});
    void countMonth(QDate anyDay);
    void showDay();
    void pickDay(QDate day);
    void goToday();
    void openStatistics();
    void animate();

    QPointer<CalendarPickerPill> m_pill;
    std::optional<QDate> m_pickedDay;
    std::shared_ptr<const ActivityStatsIndex> m_index;
    QList<Activity> m_indexedActivities;
    QList<ActivityException> m_indexedExceptions;
    // The calendar's colours: each day's counts, a month at a time as the calendar shows them.
    QHash<QDate, DayCounts> m_dayCounts;
    // Large data's days of the month shown, worked out on a worker with its colours.
    QHash<QDate, DayStats> m_days;
    int m_indexBuilds = 0;
    LatestWorkerAnswer m_preparation;
    LatestWorkerAnswer m_monthCounting;
    QDate m_countingMonth;
    QList<Activity> m_preparingActivities;
    QList<ActivityException> m_preparingExceptions;
    QRectF m_card;
    Placement m_placement;
    AnimationController m_anim;
    QWidget *m_panel = nullptr;
    QScrollArea *m_scroll = nullptr;
    MonthCalendar *m_calendar = nullptr;
    DayStatsPanel *m_stats = nullptr;
    // While the card grows or shrinks it is drawn from a picture of its content.
    QPixmap m_snapshot;
    bool m_closing = false;
    std::optional<QDate> m_statisticsDay;
};
