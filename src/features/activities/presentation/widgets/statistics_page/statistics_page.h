#pragma once

#include "core/async/lifetime.h"

#include "features/activities/domain/statistics/activity_stats_index.h"
#include "features/activities/domain/statistics/range_stats.h"
#include "features/activities/domain/statistics/streak_stats.h"
#include "shared/widgets/kit_widget.h"

#include <QDate>
#include <QHash>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class ActivitiesBloc;
class CircleIconButton;
class Clock;
class DaySummaryCard;
class MonthCalendar;
class QScrollArea;
class QThreadPool;
class QVBoxLayout;
class StatisticsCubit;
class StatsSection;
class StreaksList;
class WeeklyBarChart;
class YearHeatmap;

// The statistics of the activities: the selected day, the seven days ending on it, its month,
// the last year as a heat map and the streaks. Reads the activities holder and writes nothing.
// The year and the streaks are worked out after the first paint and again only when the lists
// change; the charts start growing once the page has finished coming in.
class StatisticsPage final : public KitWidget {
    Q_OBJECT
public:
    // `workers` is the pool the statistics are worked out on (the shared one when none is given);
    // it outlives the page.
    StatisticsPage(ActivitiesBloc &bloc, const Clock &clock, std::optional<QDate> initialDay,
                   QWidget *parent = nullptr, QThreadPool *workers = nullptr);
    ~StatisticsPage() override;

    StatisticsCubit &cubit() const { return *m_cubit; }
    bool isPlaying() const { return m_play; }
    bool hasStatistics() const { return m_index != nullptr; }
    // Results taken, and computations handed to the worker (a result may be dropped for a newer).
    int recomputeCount() const { return m_recomputes; }
    int computationsStarted() const { return m_computationsStarted; }
    bool isTwoColumns() const { return m_twoColumns; }
    bool isLoading() const;
    QDate yearStart() const { return m_yearStart; }
    const QList<StreakStats> &streaks() const { return m_streaks; }
    // The section titles top to bottom, column by column.
    QStringList sectionOrder() const;

    CircleIconButton *backButton() const { return m_back; }
    DaySummaryCard *dayCard() const { return m_dayCard; }
    WeeklyBarChart *weekChart() const { return m_week; }
    MonthCalendar *monthCalendar() const { return m_month; }
    YearHeatmap *yearHeatmap() const { return m_heatmap; }
    StreaksList *streaksList() const { return m_streaksList; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void environmentChanged() override;

private:
    void onActivities();
    QCoro::Task<> recompute();
    std::optional<QColor> dayColor(QDate day);
    void showSelection();
    void arrange();
    void placeChrome();
    void fillBackground();
    void waitForEntrance();
    void startPlay();
    void maybePop();
    QWidget *routePage();

    ActivitiesBloc &m_bloc;
    const Clock &m_clock;
    QThreadPool *m_workers;
    StatisticsCubit *m_cubit;
    CircleIconButton *m_back;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QVBoxLayout *m_left = nullptr;
    QVBoxLayout *m_right = nullptr;
    StatsSection *m_daySection;
    StatsSection *m_weekSection;
    StatsSection *m_monthSection;
    StatsSection *m_yearSection;
    StatsSection *m_streakSection;
    QWidget *m_monthFrame;
    DaySummaryCard *m_dayCard;
    WeeklyBarChart *m_week;
    MonthCalendar *m_month;
    YearHeatmap *m_heatmap;
    StreaksList *m_streaksList;
    QTimer m_spinner;
    double m_spin = 0;

    QList<Activity> m_activities;
    QList<ActivityException> m_exceptions;
    std::shared_ptr<const ActivityStatsIndex> m_index;
    RangeStats m_year{{}};
    QDate m_yearStart;
    QList<StreakStats> m_streaks;
    bool m_play = false;
    bool m_playArranged = false;
    // The first computation is asked for by the first paint, once: later paints leave it be.
    bool m_firstComputationAsked = false;
    // A computation is under way; new lists meanwhile start another even before the first result.
    bool m_computing = false;
    bool m_twoColumns = false;
    std::optional<WindowSizeClass> m_arrangedFor;
    bool m_arrangedWithStreaks = false;
    int m_recomputes = 0;
    int m_computationsStarted = 0;
    Lifetime m_lifetime;
    // Raised by every recompute; an older result that arrives late is dropped.
    int m_generation = 0;
    // (completed, planned) of the month the calendar shows, worked out once per month.
    QDate m_countedMonth;
    QHash<QDate, std::pair<int, int>> m_monthCounts;
};
