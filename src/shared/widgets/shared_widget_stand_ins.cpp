#include "shared/widgets/shared_widget_stand_ins.h"

#include <algorithm>
#include <cmath>

namespace TimelineMetrics {

QDateTime dateTimeAt(QDate baseDay, int daysBefore, double x) {
    const double dayIndex = std::floor(x / kDayWidth);
    const double hours = (x - dayIndex * kDayWidth) / kHourWidth;
    const int hour = std::clamp(int(std::floor(hours)), 0, 23);
    // The last 7.5 minutes of an hour stay in that hour.
    const int minute = std::clamp(int(std::round((hours - hour) * 60.0 / 15.0)) * 15, 0, 59);
    return QDateTime(baseDay.addDays(qint64(dayIndex) - daysBefore), QTime(hour, minute));
}

} // namespace TimelineMetrics
