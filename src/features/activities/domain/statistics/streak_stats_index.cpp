#include "features/activities/domain/statistics/streak_stats_index.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_recurrence.h"

#include <algorithm>
#include <optional>

namespace StreakStatsIndex {
namespace {

// One activity's view of the index, with its day sets looked up once instead of per day.
class SeriesDays {
public:
    SeriesDays(const ActivityStatsIndex &index, const Activity &activity)
        : m_activity(activity), m_start(calendarDay(*activity.dueDate())),
          m_deleted(index.deletedDaysBySeries().value(activity.seriesId())),
          m_completed(index.completedDaysByActivity().value(activity.id())) {}

    bool isLive(QDate day) const {
        return ActivityRecurrence::occursOnDay(m_activity, day) &&
               !m_deleted.contains(ActivityStatsIndex::dayKey(day));
    }

    bool isCompleted(QDate day) const { return m_completed.contains(ActivityStatsIndex::dayKey(day)); }

    std::optional<QDate> lastLiveOnOrBefore(QDate day) const {
        for (int i = 0; i < kScanLimitDays; ++i) {
            const QDate candidate = day.addDays(-i);
            if (candidate < m_start) break;
            if (isLive(candidate)) return candidate;
        }
        return std::nullopt;
    }

    // Whether `day` is the first live occurrence after `previous`, within the scan limit. Stops at
    // `day` itself: nothing later can change the answer.
    bool isNextLiveAfter(QDate previous, QDate day) const {
        for (int i = 1; i <= kScanLimitDays; ++i) {
            const QDate candidate = previous.addDays(i);
            if (candidate > day) return false;
            if (isLive(candidate)) return candidate == day;
        }
        return false;
    }

    int currentStreak(QDate today) const {
        std::optional<QDate> occurrence = lastLiveOnOrBefore(today);
        if (!occurrence) return 0;
        // Today's occurrence still open does not break the streak.
        if (*occurrence == today && !isCompleted(today)) occurrence = lastLiveOnOrBefore(today.addDays(-1));
        int count = 0;
        while (occurrence && isCompleted(*occurrence)) {
            ++count;
            occurrence = lastLiveOnOrBefore(occurrence->addDays(-1));
        }
        return count;
    }

    // From the activity's own completed dates only: the index's fallback to the last completion
    // would count a day that the list no longer holds.
    int bestStreak(QDate today) const {
        QList<QDate> days;
        days.reserve(m_activity.completedDates().size());
        for (const QDateTime &date : m_activity.completedDates()) {
            const QDate day = calendarDay(date);
            if (day <= today && isLive(day)) days.append(day);
        }
        std::ranges::sort(days);
        days.erase(std::unique(days.begin(), days.end()), days.end());
        if (days.isEmpty()) return 0;

        int best = 1;
        int run = 1;
        for (qsizetype i = 1; i < days.size(); ++i) {
            run = isNextLiveAfter(days[i - 1], days[i]) ? run + 1 : 1;
            best = std::max(best, run);
        }
        return best;
    }

private:
    const Activity &m_activity;
    QDate m_start;
    ActivityStatsIndex::DayKeys m_deleted;
    ActivityStatsIndex::DayKeys m_completed;
};

} // namespace

QList<StreakStats> streaks(const ActivityStatsIndex &index, QDate today) {
    QList<StreakStats> result;
    for (const Activity &a : index.activities()) {
        if (!a.isRecurring() || a.status() == ActivityStatus::completed || !a.dueDate()) continue;
        const SeriesDays days(index, a);
        result.append(StreakStats(a, days.currentStreak(today), days.bestStreak(today)));
    }
    std::ranges::stable_sort(result, [](const StreakStats &a, const StreakStats &b) {
        if (a.best() != b.best()) return a.best() > b.best();
        return a.current() > b.current();
    });
    return result;
}

} // namespace StreakStatsIndex
