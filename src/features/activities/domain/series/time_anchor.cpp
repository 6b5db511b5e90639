#include "features/activities/domain/series/time_anchor.h"

namespace TimeAnchor {

QDateTime anchorToDate(QTime time, QDate date) {
    return QDateTime(date, QTime(time.hour(), time.minute()));
}

} // namespace TimeAnchor
