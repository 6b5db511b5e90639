#pragma once

// Stand-ins for shared pieces that are being built elsewhere at the same time, with their final
// names and signatures, so that their users build against them now.

#include <QDate>
#include <QDateTime>

namespace TimelineMetrics {

inline constexpr double kDayWidth = 1200.0;
inline constexpr double kHourWidth = 50.0;

// The local date and time at content x of a horizontal timeline whose x = 0 is 00:00 of the day
// `daysBefore` calendar days before `baseDay`, snapped to 15 minutes within its hour.
QDateTime dateTimeAt(QDate baseDay, int daysBefore, double x);

} // namespace TimelineMetrics
