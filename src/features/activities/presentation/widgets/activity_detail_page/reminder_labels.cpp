#include "features/activities/presentation/widgets/activity_detail_page/reminder_labels.h"

#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"

namespace {

QString minutesBefore(int minutes, const ActivityDetailTexts &texts) {
    return texts.russian ? QStringLiteral("За %1 мин").arg(minutes)
                         : QStringLiteral("%1 min before").arg(minutes);
}

QString hoursBefore(int hours, const ActivityDetailTexts &texts) {
    return texts.russian ? QStringLiteral("За %1 ч").arg(hours) : QStringLiteral("%1 h before").arg(hours);
}

} // namespace

namespace ReminderLabels {

const QList<std::optional<int>> &pickerOptions() {
    static const QList<std::optional<int>> options{std::nullopt, 0, 5, 10, 15, 30, 60, 120, 1440};
    return options;
}

QString pickerLabel(std::optional<int> minutes, const ActivityDetailTexts &texts) {
    if (!minutes) return texts.noNotification;
    const int n = *minutes;
    if (n <= 0) return texts.atStartTime;
    if (n < 60) return minutesBefore(n, texts);
    if (n == 60) return texts.russian ? QStringLiteral("За 1 час") : QStringLiteral("1 hour before");
    if (n >= 1440) return texts.russian ? QStringLiteral("За 1 день") : QStringLiteral("1 day before");
    return hoursBefore(n / 60, texts);
}

QString fieldLabel(std::optional<int> minutes, const ActivityDetailTexts &texts) {
    if (!minutes) return texts.noNotification;
    const int n = *minutes;
    if (n <= 0) return texts.atStartTime;
    if (n < 60) return minutesBefore(n, texts);
    const int hours = n / 60;
    const int rest = n % 60;
    if (rest == 0) return hoursBefore(hours, texts);
    return texts.russian ? QStringLiteral("За %1 ч %2 мин").arg(hours).arg(rest)
                         : QStringLiteral("%1 h %2 min before").arg(hours).arg(rest);
}

} // namespace ReminderLabels
