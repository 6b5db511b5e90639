#include "features/activities/domain/series/time_anchor.h"

namespace TimeAnchor {

QDateTime anchorToDate(QTime time, QDate date) {
    const QTime minute(time.hour(), time.minute());
    QDateTime anchored(date, minute);
    if (anchored.isValid()) return anchored;
    // The clock skips this time on this day, and Qt then gives an invalid value. Read it with the
    // offset before the skip instead, which lands as far past the skip as a wall clock would.
    const int offsetBefore = QDateTime(date.addDays(-1), QTime(12, 0)).offsetFromUtc();
    return QDateTime(date, minute, Qt::OffsetFromUTC, offsetBefore).toLocalTime();
}

} // namespace TimeAnchor
