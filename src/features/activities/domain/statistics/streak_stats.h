#pragma once

#include "features/activities/domain/entities/activity.h"

// Current and best run of completed occurrences of one recurring activity, in occurrences.
class StreakStats {
public:
    StreakStats(Activity activity, int current, int best)
        : m_activity(std::move(activity)), m_current(current), m_best(best) {}

    const Activity &activity() const { return m_activity; }
    int current() const { return m_current; }
    int best() const { return m_best; }

    bool operator==(const StreakStats &) const = default;

private:
    Activity m_activity;
    int m_current;
    int m_best;
};
