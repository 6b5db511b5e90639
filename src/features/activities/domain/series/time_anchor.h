#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace TimeAnchor {

// Local date-time on `date` at the hour and minute of `time`, seconds zero.
QDateTime anchorToDate(QTime time, QDate date);

// The end at `endTime` of what starts at `startTime` on `day`, by the wall clock: an end earlier
// on the clock than the start runs past midnight onto the next day, unless `overnight` is false
// (an end date of its own says where it ends). A start that a clock change carries past the
// skipped hour takes its end along when the end would otherwise fall before it.
QDateTime endAfterStart(QDate day, QTime startTime, QTime endTime, bool overnight = true);

} // namespace TimeAnchor
