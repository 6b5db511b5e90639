/*
 * Derives what is left, the completed share and the counts by type from a day's two lists, afresh
 * on each call. The lists are taken as given: completed is expected to be a part of planned.
 */
#include "features/activities/domain/statistics/day_stats.h"

#include <QSet>

#include <algorithm>

namespace {

int countOfType(const QList<Activity> &activities, ActivityType type) {
    return static_cast<int>(
        std::ranges::count_if(activities, [type](const Activity &a) { return a.type() == type; }));
}

} // namespace

DayStats::DayStats(QDate date, QList<Activity> planned, QList<Activity> completed)
    : m_date(date), m_planned(std::move(planned)), m_completed(std::move(completed)) {}

QList<Activity> DayStats::remaining() const {
    QSet<QString> completedIds;
    for (const Activity &a : m_completed)
        completedIds.insert(a.id());
    QList<Activity> result;
    for (const Activity &a : m_planned) {
        // Matching goes by id, so one completed entry removes every planned one that shares its
        // id.
        if (!completedIds.contains(a.id())) result.append(a);
    }
    return result;
}

// Compares sizes only, and a day with nothing planned is not complete.
bool DayStats::isComplete() const {
    return !m_planned.isEmpty() && m_planned.size() == m_completed.size();
}

double DayStats::fraction() const {
    if (m_planned.isEmpty()) return 0.0;
    return static_cast<double>(m_completed.size()) / static_cast<double>(m_planned.size());
}

int DayStats::plannedOf(ActivityType type) const {
    return countOfType(m_planned, type);
}

int DayStats::completedOf(ActivityType type) const {
    return countOfType(m_completed, type);
}
