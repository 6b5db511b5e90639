#include "features/activities/domain/series/time_anchor.h"

#include "core/utils/calendar_day.h"

namespace TimeAnchor {

QDateTime anchorToDate(QTime time, QDate date) {
    return atTimeOfDay(date, time);
}

} // namespace TimeAnchor
