/*
 * Words a reminder lead time in minutes, coarsely for the picker's rows and exactly for the form's
 * field.
 */
#include "features/activities/presentation/widgets/activity_detail_page/reminder_labels.h"

#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"

namespace ReminderLabels {

// Built on the first call and kept for the whole run, so the reference stays valid.
const QList<std::optional<int>> &pickerOptions() {
    static const QList<std::optional<int>> options{std::nullopt, 0, 5, 10, 15, 30, 60, 120, 1440};
    return options;
}

QString pickerLabel(std::optional<int> minutes, const ActivityDetailTexts &texts) {
    if (!minutes) return texts.noNotification;
    const int n = *minutes;
    if (n <= 0) return texts.atStartTime;
    if (n < 60) return texts.minutesBefore(n);
    if (n == 60) return texts.oneHourBefore;
    if (n >= 1440) return texts.oneDayBefore;
    // Whole hours only, rounded down: 120 gives 2, and 90 gives 1.
    return texts.hoursBefore(n / 60);
}

QString fieldLabel(std::optional<int> minutes, const ActivityDetailTexts &texts) {
    if (!minutes) return texts.noNotification;
    const int n = *minutes;
    if (n <= 0) return texts.atStartTime;
    if (n < 60) return texts.minutesBefore(n);
    // 90 splits into 1 and 30. Days are not used here, so 1440 reads as 24 hours.
    const int hours = n / 60;
    const int rest = n % 60;
    if (rest == 0) return texts.hoursBefore(hours);
    return texts.hoursMinutesBefore(hours, rest);
}

} // namespace ReminderLabels
