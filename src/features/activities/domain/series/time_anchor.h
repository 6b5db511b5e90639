#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace TimeAnchor {

// Local date-time on `date` at the hour and minute of `time`, seconds zero.
QDateTime anchorToDate(QTime time, QDate date);

} // namespace TimeAnchor
