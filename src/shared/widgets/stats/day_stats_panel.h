#pragma once

#include "core/async/latest_worker_answer.h"
#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/domain/statistics/activity_stats_index.h"
#include "features/activities/domain/statistics/day_stats.h"
#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <QDate>
#include <QList>
#include <QRectF>

#include <array>
#include <memory>
#include <optional>

class CompletionRing;

// How one day is going: a completion ring with the counts, a line of done over planned, a chip
// per activity type, the completed activities and, if asked, the remaining ones. The day's
// statistics are worked out only when the day or the data change; a host that already holds an
// index of the same data passes it and saves the build. Without one, large new data is indexed
// on a worker while the day shown before stays.
class DayStatsPanel final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        // Rows per list before the "+N" line.
        int maxItems = 8;
        bool showRemaining = true;
        double ringSize = 60;
        // Shows the "Full statistics" button, which emits `fullStatisticsRequested`.
        bool showFullStatistics = false;
    };

    explicit DayStatsPanel(QWidget *parent = nullptr);
    explicit DayStatsPanel(Options options, QWidget *parent = nullptr);

    // From this many activities on, new data without an index is indexed on a worker; below it
    // the work is shorter than the trip there and back.
    static constexpr qsizetype kWorkerThreshold = 2000;

    // Lists are taken by identity: hosts pass new lists whenever the data change, so the same
    // shared lists with the same day and index compute nothing.
    void setDay(QDate day, QList<Activity> activities, QList<ActivityException> exceptions,
                std::shared_ptr<const ActivityStatsIndex> index = {});
    // The same with the day's statistics already worked out from `index` (by a host that asked a
    // worker for them), so that nothing is read here.
    void setDay(DayStats stats, QList<Activity> activities, QList<ActivityException> exceptions,
                std::shared_ptr<const ActivityStatsIndex> index);
    void setOptions(Options options);
    void setMaxItems(int maxItems);
    void setRingSize(double ringSize);
    // False holds the ring at 0; turning true fills it.
    void setAnimate(bool animate);

    const std::optional<DayStats> &stats() const { return m_stats; }
    int completedCount() const { return m_stats ? int(m_stats->completed().size()) : 0; }
    int plannedCount() const { return m_stats ? int(m_stats->planned().size()) : 0; }
    int computations() const { return m_computations; }
    // Whether new data is being indexed on a worker (what is shown is of the data before).
    bool isPreparing() const { return m_preparation.isPending(); }
    CompletionRing *ring() const { return m_ring; }
    // The texts shown, top to bottom and left to right.
    QStringList texts() const;
    // Empty while the button is not shown.
    QRectF fullStatisticsRect() const { return m_layout.button; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void fullStatisticsRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;

private:
    // One painted piece: a text with an optional mark before it (an icon or a dot).
    struct Line {
        QRectF rect;
        QString text;
        TextStyle style;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        std::optional<AppIcon> icon;
        QRectF markRect;
        QColor markColor;
        bool dot = false;
    };
    struct Layout {
        QList<Line> lines;
        QRectF ring;
        QRectF button;
        double height = 0;
    };

    // Takes the new inputs; false when they are those held already.
    bool adopt(QDate day, QList<Activity> activities, QList<ActivityException> exceptions,
               std::shared_ptr<const ActivityStatsIndex> index, bool &newLists);
    void recompute();
    void showStats(DayStats stats);
    void countTypes();
    void prepareInWorker();
    Layout layoutFor(double width) const;
    void relayout();
    void syncRing();

    Options m_options;
    QDate m_day;
    QList<Activity> m_activities;
    QList<ActivityException> m_exceptions;
    std::shared_ptr<const ActivityStatsIndex> m_index;
    std::optional<DayStats> m_stats;
    // Built once the same lists are asked about a second day.
    std::shared_ptr<const ActivityStatsIndex> m_ownIndex;
    bool m_listsAsked = false;
    LatestWorkerAnswer m_preparation;
    int m_computations = 0;
    bool m_animate = true;
    bool m_buttonPressed = false;
    CompletionRing *m_ring;
    Layout m_layout;
    // The width `m_layout` was made for; -1 before the first.
    int m_layoutWidth = -1;
    // The last height asked for another width, until the next layout: layouts ask the same
    // widths many times, and each answer lays out the whole panel.
    mutable int m_askedWidth = -1;
    mutable int m_askedHeight = 0;
    // Planned and completed per type (habit, task, event), counted once per day shown.
    struct TypeCounts {
        int planned = 0;
        int completed = 0;
    };
    std::array<TypeCounts, 3> m_typeCounts{};
};
