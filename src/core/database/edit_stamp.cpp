#include "core/database/edit_stamp.h"

#include "core/utils/calendar_day.h"

namespace EditStamp {

QDateTime justAfter(const QDateTime &stamp) {
    if (stamp.timeSpec() != Qt::LocalTime) return stamp.addMSecs(1);
    // Readers compare a wall-clock time as read in their own zone; a step on the instant would
    // turn the wall clock back where clocks go back.
    const QDateTime wall = QDateTime(stamp.date(), stamp.time(), Qt::UTC).addMSecs(1);
    return localDateTime(wall.date(), wall.time());
}

QDateTime after(const QDateTime &now, const QDateTime &stored) {
    if (!stored.isValid() || stored < now) return now;
    return justAfter(stored);
}

QDateTime after(const QDateTime &now, const std::optional<QDateTime> &stored) {
    return stored ? after(now, *stored) : now;
}

} // namespace EditStamp
